#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace davo {

// Lower-case hexadecimal SHA-256 of the bytes. A failure of the digest library is thrown as
// DataPackDecodeError.
QString dataPackSha256(const QByteArray& bytes);

// SHA-256 over bytes that arrive in pieces (a download), so the whole file is never held.
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void add(const QByteArray& bytes);
    // Lower-case hexadecimal digest of everything added; the stream is spent afterwards.
    QString finishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace davo
