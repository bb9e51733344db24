#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "datapacks/data_pack_installer.h"
#include "datapacks/data_pack_manifest.h"
#include "datapacks/data_pack_service.h"

namespace davo {

// What the data-pack screen shows, worked out apart from the widgets.

// Bytes as mebibytes with one decimal and " MB" ("0.5 MB", "12.0 MB"), a point as separator.
QString packSizeText(qint64 bytes);
// As packSizeText below 10,485,760 bytes, from there on without a decimal ("10 MB").
QString packMbText(qint64 bytes);
// "—" for none, else "05.03.2026 09:07".
QString packDateText(const std::optional<QDateTime>& at);
// The label of the installed pack's source ("bundled", "remote", "manual", anything else).
QString packSourceLabel(const std::optional<QString>& source);

// One extra pack's card.
struct ExtraPackCard {
    enum class State {
        locked,        // its root menu is not on the device and it has no content
        notInstalled,  // root present, nothing below it
        local,         // content below the root but no record: the device's own data
        installed,     // content and a record
    };
    State state = State::notInstalled;
    bool update = false;
    SubtreeSize size;
    // The dimmed line under the title.
    QString subtitle;
};

// Reads the pack's state from the service. `parentTitle` is the title of the pack that must be
// installed first, when there is one.
ExtraPackCard extraPackCard(const DataPackService& service, const DataPackExtra& extra,
                            const std::optional<QString>& parentTitle);

// "3/5 belge cihazda · kalanlar açılınca iner" and "Hepsini indir (1.2 MB)".
QString pendingDocumentsLine(const PendingDocuments& pending);
QString downloadAllLabel(const PendingDocuments& pending);

// The question before an extra pack is installed or updated.
struct ExtraInstallQuestion {
    QString title;
    QString text;
    QString confirm;
};
ExtraInstallQuestion extraInstallQuestion(const DataPackExtra& extra, bool update);

// "Veri paketi kuruldu: 12 içerik, 3 menü, 0 ilaç."
QString installedSnack(const DataPackInstallSummary& summary);

}  // namespace davo
