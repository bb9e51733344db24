/*
 * Classifies a box file by its first frame alone, without decrypting anything. The length prefix
 * is checked against the file size, then the stored checksum is compared with a plain one and, if
 * a key is given, with one seeded from that key.
 */
#include "data/box_file_probe.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <QFile>
#include <QtEndian>

namespace davo {

namespace {
quint32 crc(quint32 start, const QByteArray& bytes, qsizetype length) {
    return static_cast<quint32>(
        crc32(start, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(length)));
}

quint32 keyChecksum(const QByteArray& key) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()), digest);
    return static_cast<quint32>(crc32(0, digest, SHA256_DIGEST_LENGTH));
}
}  // namespace

BoxFileState probeBoxFile(const QString& path, const std::optional<QByteArray>& key) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) return BoxFileState::Empty;
    if (!file.open(QIODevice::ReadOnly)) return BoxFileState::Unreadable;
    const QByteArray head = file.read(4);
    if (head.size() < 4) return BoxFileState::Unreadable;
    const quint32 length = qFromLittleEndian<quint32>(head.constData());
    // The length counts its own four bytes and the four of the checksum, hence the minimum of 8.
    // With length 20, 16 more bytes are read and the checksum covers the first 16.
    if (length < 8 || length > static_cast<quint64>(file.size())) return BoxFileState::Unreadable;
    const QByteArray frame = head + file.read(length - 4);
    if (frame.size() != static_cast<qsizetype>(length)) return BoxFileState::Unreadable;
    const quint32 stored = qFromLittleEndian<quint32>(frame.constData() + length - 4);
    if (crc(0, frame, length - 4) == stored) return BoxFileState::Plain;
    // A wrong key and a damaged frame both end as Unreadable.
    if (key && crc(keyChecksum(*key), frame, length - 4) == stored) return BoxFileState::Encrypted;
    return BoxFileState::Unreadable;
}

}  // namespace davo
