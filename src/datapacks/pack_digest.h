#pragma once

#include <QByteArray>
#include <QString>

namespace davo {

// Lower-case hexadecimal SHA-256 of the bytes (through Sha256Hash, which also digests a download
// piece by piece). A failure of the digest library is thrown as DataPackDecodeError.
QString dataPackSha256(const QByteArray& bytes);

}  // namespace davo
