#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// The expiry register's summary for the daily notification. The expiry register is not built
// yet, so there is nothing expired or expiring to tell and no summary is given.
class ExpiryRepository {
public:
    std::optional<QString> notificationBody(const QDateTime& now) const;
};

}  // namespace davo
