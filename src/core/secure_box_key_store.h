#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace davo {

// The personal-box key in the platform's secure storage, as Base64 text. Storage failures are
// passed on.
class SecureBoxKeyStore {
public:
    static const QString kEntryName;
    static std::optional<QByteArray> read();
    static void write(const QByteArray& key);
};

}  // namespace davo
