#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace davo {

// SHA-256 over bytes that arrive in pieces, through OpenSSL: several times the speed of
// QCryptographicHash where the processor has SHA instructions, which counts for files of hundreds
// of megabytes. A failure of the library is thrown as std::runtime_error.
class Sha256Hash {
public:
    Sha256Hash();
    ~Sha256Hash();
    Sha256Hash(Sha256Hash&&) noexcept;
    Sha256Hash& operator=(Sha256Hash&&) noexcept;
    Sha256Hash(const Sha256Hash&) = delete;
    Sha256Hash& operator=(const Sha256Hash&) = delete;

    void add(QByteArrayView bytes);
    // The 32 bytes of the digest of everything added so far; more may be added afterwards.
    QByteArray result() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace davo
