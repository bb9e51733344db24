/*
 * Derives 32-byte keys from passwords and uses them to encrypt and decrypt single text fields with
 * OpenSSL. A caller first gets a key from a password and a stored salt, directly or on a worker,
 * and then passes it to each call, as no key is kept here. Encryption packs nonce, ciphertext and
 * tag into one prefixed Base64 text, and decryption cuts it apart by the same fixed sizes. Stored
 * data that cannot be read ends in a VaultFormatException.
 */
#include "accounts/vault_crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QStringDecoder>
#include <memory>

#include "utils/run_heavy.h"

namespace davo {

namespace {
// Stored fields are recognized by this text alone; with another value, existing encrypted fields
// would pass through as plain text.
const QString kPrefix = QStringLiteral("enc1:");
// These sizes fix the stored layout: a 5-byte text takes 12 + 5 + 16 = 33 bytes, which is 44
// Base64 characters after the prefix.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kKeyBytes = 32;

const char* const kUndecryptable = "Şifre çözülemedi (yanlış anahtar veya bozuk veri).";

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The cipher looked up once: letting every call find it again by name costs more than
// decrypting a short record.
const EVP_CIPHER* aesGcm() {
    // The static is initialized once, even with several threads calling, and kept for the life of
    // the process. If the fetch fails, the built-in cipher object is used.
    static EVP_CIPHER* const fetched = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return fetched ? fetched : EVP_aes_256_gcm();
}

// The smart pointer frees the context on every way out, including the throws in the callers.
CipherCtx newCipher() {
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw std::runtime_error("Şifreleme başlatılamadı.");
    return ctx;
}

auto* bytes(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}
const auto* bytes(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// Holds its own copies of both inputs, so the worker does not depend on the caller's variables.
struct KeyRequest {
    QString password;
    QByteArray salt;
};
QByteArray deriveForVault(KeyRequest request) {
    return deriveVaultKey(request.password, request.salt, kVaultKeyIterations);
}
}  // namespace

QByteArray deriveVaultKey(const QString& password, const QByteArray& salt, int iterations) {
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    // A count below 1 is refused before OpenSSL is called; OpenSSL itself reports success as 1.
    if (iterations < 1 || PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()), bytes(salt),
                                            static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                            kKeyBytes, bytes(key)) != 1) {
        throw std::runtime_error("Anahtar türetilemedi.");
    }
    return key;
}

QFuture<QByteArray> deriveVaultKeyAsync(const QString& password, const QByteArray& salt) {
    return runHeavy(deriveForVault, KeyRequest{password, salt}, true);
}

QByteArray generateVaultSalt(int length) {
    // A negative length counts as 0 and gives an empty array without drawing random bytes.
    QByteArray out(qMax(0, length), Qt::Uninitialized);
    if (!out.isEmpty() && RAND_bytes(bytes(out), static_cast<int>(out.size())) != 1) {
        throw std::runtime_error("Güvenli rastgele sayı üretilemedi.");
    }
    return out;
}

QString vaultEncrypt(const QByteArray& key, const QString& text) {
    // This returns before the key is looked at, so an empty text passes with a key of any size.
    if (text.isEmpty()) return text;
    if (key.size() != kKeyBytes) throw std::invalid_argument("Kasa anahtarı 32 bayt olmalı.");
    // GCM must never use a nonce twice under one key, so each call draws a new one. The same text
    // therefore encrypts differently every time, and stored fields cannot be compared directly.
    const QByteArray nonce = generateVaultSalt(kNonceBytes);
    const QByteArray plain = text.toUtf8();
    QByteArray out = nonce;
    // GCM ciphertext is as long as the plaintext, so the final size is known here. The write
    // pointer is taken after the resize, which may move the buffer.
    out.resize(kNonceBytes + plain.size() + kTagBytes);
    unsigned char* cipherText = bytes(out) + kNonceBytes;

    CipherCtx ctx = newCipher();
    int len = 0;
    int total = 0;
    // The cipher is set first, then the nonce length, and only then key and nonce, because the
    // length must be known when the nonce is read. The chain stops at the first failure.
    bool ok =
        EVP_EncryptInit_ex(ctx.get(), aesGcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
        EVP_EncryptUpdate(ctx.get(), cipherText, &len, bytes(plain), static_cast<int>(plain.size())) == 1;
    total = len;
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipherText + total, &len) == 1;
    total += len;
    // The tag exists only after the final step and goes right behind the ciphertext.
    ok = ok && total == plain.size() &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipherText + total) == 1;
    if (!ok) throw std::runtime_error("Şifreleme başarısız oldu.");
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString vaultDecrypt(const QByteArray& key, const QString& text) {
    if (!isVaultEncrypted(text)) return text;
    const auto decoded = QByteArray::fromBase64Encoding(text.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Non-Latin-1 characters turn into "?" above, which the strict decoder refuses as well.
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok) {
        throw VaultFormatException("Şifreli veri okunamadı (geçersiz Base64).");
    }
    const QByteArray& data = decoded.decoded;
    // At least 12 + 16 = 28 bytes are required, which keeps the ciphertext size below from turning
    // negative.
    if (data.size() < kNonceBytes + kTagBytes) throw VaultFormatException("Şifreli veri çok kısa.");
    // A key of the wrong size is reported like a wrong key, where vaultEncrypt throws
    // std::invalid_argument.
    if (key.size() != kKeyBytes) throw VaultFormatException(kUndecryptable);

    const QByteArray nonce = data.left(kNonceBytes);
    const qsizetype cipherSize = data.size() - kNonceBytes - kTagBytes;
    QByteArray tag = data.right(kTagBytes);
    QByteArray plain(cipherSize, Qt::Uninitialized);
    CipherCtx ctx = newCipher();
    int len = 0;
    int total = 0;
    bool ok = EVP_DecryptInit_ex(ctx.get(), aesGcm(), nullptr, nullptr, nullptr) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceBytes, nullptr) == 1 &&
              EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, bytes(key), bytes(nonce)) == 1 &&
              EVP_DecryptUpdate(ctx.get(), bytes(plain), &len, bytes(data) + kNonceBytes,
                                static_cast<int>(cipherSize)) == 1;
    total = len;
    // The expected tag has to be set before the final step, which compares it.
    ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) == 1;
    // The tag is checked here; a wrong key or a changed byte ends in the same refusal.
    ok = ok && EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + total, &len) == 1;
    // The buffer already holds decrypted bytes before the tag is checked, so nothing may use them
    // above this point.
    if (!ok) throw VaultFormatException(kUndecryptable);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(plain);
    // The decoder converts only when its result becomes a QString, so the error flag means
    // something only after that.
    if (utf8.hasError()) throw VaultFormatException("Şifreli veri geçerli bir metin değil.");
    return result;
}

// Looks at the prefix only; a damaged field still counts as encrypted and is refused later by
// vaultDecrypt.
bool isVaultEncrypted(const QString& text) {
    return text.startsWith(kPrefix);
}

}  // namespace davo
