/*
 * Wraps an OpenSSL digest context that is set up in the constructor, fed by add and read by
 * result; a step that OpenSSL reports as failed throws.
 */
#include "utils/sha256_hash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace davo {

namespace {

[[noreturn]] void failed() {
    throw std::runtime_error("SHA-256 hesaplanamadı.");
}

}  // namespace

struct Sha256Hash::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256Hash::Sha256Hash() : context_(std::make_unique<Context>()) {
    if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) failed();
}

// Defaulted here and not in the header, because unique_ptr can delete Context only where its type
// is complete.
Sha256Hash::~Sha256Hash() = default;
// A moved-from object holds no context and must be assigned to before it takes bytes or gives a
// result again.
Sha256Hash::Sha256Hash(Sha256Hash&&) noexcept = default;
Sha256Hash& Sha256Hash::operator=(Sha256Hash&&) noexcept = default;

void Sha256Hash::add(QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    if (EVP_DigestUpdate(context_->md, bytes.data(), static_cast<size_t>(bytes.size())) != 1) failed();
}

QByteArray Sha256Hash::result() const {
    // A copy finishes, so the running digest can go on.
    Context copy;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!copy.md || EVP_MD_CTX_copy_ex(copy.md, context_->md) != 1 ||
        EVP_DigestFinal_ex(copy.md, digest, &length) != 1)
        failed();
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}

}  // namespace davo
