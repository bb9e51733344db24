#include "datapacks/pack_digest.h"

#include <openssl/evp.h>

#include "datapacks/data_pack_errors.h"

namespace davo {

namespace {

[[noreturn]] void digestFailed() {
    throw DataPackDecodeError(QStringLiteral("SHA-256 hesaplanamadı."));
}

QString hex(const unsigned char* digest, unsigned int length) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), static_cast<int>(length)).toHex());
}

}  // namespace

QString dataPackSha256(const QByteArray& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(),
                   nullptr) != 1)
        digestFailed();
    return hex(digest, length);
}

struct Sha256Stream::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256Stream::Sha256Stream() : context_(std::make_unique<Context>()) {
    if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) digestFailed();
}

Sha256Stream::~Sha256Stream() = default;

void Sha256Stream::add(const QByteArray& bytes) {
    if (EVP_DigestUpdate(context_->md, bytes.constData(), static_cast<size_t>(bytes.size())) != 1)
        digestFailed();
}

QString Sha256Stream::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->md, digest, &length) != 1) digestFailed();
    return hex(digest, length);
}

}  // namespace davo
