/*
 * Enciphers staged backup data with OpenSSL's EVP interface and writes it behind its starting
 * counter. The writing constructor draws a random counter and hands it to the reading one, so both
 * set up the stream in one place. Reading back needs the same key, the stored counter and the
 * bytes in their original order.
 */
#include "backup/staging_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QFile>
#include <stdexcept>

namespace davo {

struct StagingCipher::Context {
    // May be null when allocation fails; the constructor of StagingCipher checks it, and
    // EVP_CIPHER_CTX_free accepts null.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~Context() { EVP_CIPHER_CTX_free(ctx); }
};

namespace {

QByteArray randomBytes(int count) {
    QByteArray out(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw std::runtime_error("Rastgele anahtar üretilemedi.");
    return out;
}

}  // namespace

QByteArray StagingCipher::newKey() {
    return randomBytes(32);
}

StagingCipher::StagingCipher(const QByteArray& key) : StagingCipher(key, randomBytes(kHeaderBytes)) {}

StagingCipher::StagingCipher(const QByteArray& key, const QByteArray& counter)
    : counter_(counter), context_(std::make_unique<Context>()) {
    if (key.size() != 32 || counter.size() != kHeaderBytes || !context_->ctx ||
        EVP_EncryptInit_ex(context_->ctx, EVP_aes_256_ctr(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(counter.constData())) != 1)
        throw std::runtime_error("Geçici yedek verisi şifrelenemedi.");
}

// Defined here because unique_ptr needs the complete Context to delete it, and the header only
// declares that type.
StagingCipher::~StagingCipher() = default;

void StagingCipher::apply(char* data, qsizetype size) {
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    while (size > 0) {
        // EVP_EncryptUpdate takes an int length, so larger buffers go in pieces of at most 1 GiB:
        // 2.5 GiB becomes 1, 1 and 0.5. The context carries the counter on, so the split does not
        // change the result.
        const int piece = static_cast<int>(std::min<qsizetype>(size, 1 << 30));
        int written = 0;
        if (EVP_EncryptUpdate(context_->ctx, bytes, &written, bytes, piece) != 1 || written != piece)
            throw std::runtime_error("Geçici yedek verisi şifrelenemedi.");
        bytes += piece;
        size -= piece;
    }
}

void writeStagedFile(const QString& path, const QByteArray& key, QByteArray bytes) {
    StagingCipher cipher(key);
    // Works on the by-value parameter, so the caller's bytes stay plain, and a cipher failure
    // comes before the file is opened and truncated.
    cipher.apply(bytes);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Belge yedeğe hazırlanamadı: %1").arg(out.errorString()).toStdString());
    // Set before the first write, so the permissions are narrowed while the file is still empty.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(cipher.counter()) != StagingCipher::kHeaderBytes || out.write(bytes) != bytes.size())
        throw std::runtime_error(
            QStringLiteral("Belge yedeğe hazırlanamadı: %1").arg(out.errorString()).toStdString());
}

}  // namespace davo
