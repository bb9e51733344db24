#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// One entry of the saved-password vault, as the screens see it (secrets in plain text).
struct SavedPassword {
    QString id;  // UUID v4, also the box key
    QString label;
    std::optional<QString> username;
    QString value;
    std::optional<QString> note;
    QDateTime createdAt;

    // Throws RecordFormatError without a text "id"; missing texts read as described above,
    // a missing or unreadable "createdAt" as the time of reading.
    static SavedPassword fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};

}  // namespace davo
