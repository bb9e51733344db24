#pragma once

#include <QString>
#include <optional>

#include "datapacks/data_pack_auto_update.h"
#include "datapacks/remote_notice_service.h"

namespace davo {

// Which data-pack card the home screen shows: none without a newer pack; while an automatic
// update installs only the busy card; with an update held back the question; else the offer.
enum class DataPackCard { none, busy, ask, update };
DataPackCard dataPackCardFor(const std::optional<QString>& availableVersion, bool installing,
                             const std::optional<PendingDataPackUpdate>& pending);

// "1,0" for 1048576 bytes: megabytes with one decimal and a decimal comma.
QString downloadMegabytes(qint64 bytes);

// The text of the band about the program's version; an unsupported version wins over a newer one.
QString appUpdateText(const AppUpdateNotice& notice);

}  // namespace davo
