#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <stdexcept>

namespace davo {

// A field that could not be decrypted; the message is shown to the user as it stands.
class VaultFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Single text fields of the vaults are stored as "enc1:" and the Base64 of
// nonce (12 bytes) | AES-256-GCM ciphertext | tag (16 bytes), with no associated data,
// under a 32-byte key derived from the vault's own lock password. Texts without the prefix are
// plain fields of an earlier version and pass through unchanged.

inline constexpr int kVaultKeyIterations = 200000;

// PBKDF2-HMAC-SHA256 of the password's UTF-8 bytes and the salt: 32 bytes.
QByteArray deriveVaultKey(const QString& password, const QByteArray& salt, int iterations);
// The same with the vault's iteration count, on a background worker; the UI thread stays free.
QFuture<QByteArray> deriveVaultKeyAsync(const QString& password, const QByteArray& salt);
// Bytes from the secure random source (16 for salts, 12 for nonces).
QByteArray generateVaultSalt(int length = 16);

// The encrypted field; the empty text stays empty. Throws std::invalid_argument unless the key
// has 32 bytes.
QString vaultEncrypt(const QByteArray& key, const QString& text);
// The plaintext; a text without the prefix comes back unchanged. Throws VaultFormatException.
QString vaultDecrypt(const QByteArray& key, const QString& text);
bool isVaultEncrypted(const QString& text);

}  // namespace davo
