#pragma once

#include <QByteArray>
#include <optional>

namespace davo {

// The key of the open saved-password vault. It lives only in this process's memory and is never
// written anywhere; forgetting it locks the vault.
class VaultSession {
public:
    static std::optional<QByteArray> key();
    static bool isOpen();
    static void open(const QByteArray& key);
    // Overwrites the held bytes before letting them go.
    static void lock();
};

}  // namespace davo
