/*
 * Tells from the raw bytes of a box file whether it is plain, fits a given key or neither. A frame
 * is read as a little-endian 32-bit length that counts the whole frame, then a body, then a CRC-32
 * of everything before it in the last four bytes. probeBoxFile judges the first frame alone; when
 * that settles nothing, firstFrameTorn and findCheckingFrame help tell a cut-off write, damage and
 * a foreign key apart. Each call opens the file anew for reading and shares no state.
 */
#include "core/box_file_probe.h"

#include <QFile>
#include <QtEndian>
#include <span>

#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_aes_cipher.h"

namespace davo {

namespace {
std::span<const std::uint8_t> bytesOf(const QByteArray& bytes, qsizetype length) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(length)};
}
}  // namespace

BoxFileState probeBoxFile(const QString& path, const std::optional<QByteArray>& key) {
    QFile file(path);
    if (!file.exists() || file.size() == 0) return BoxFileState::Empty;
    if (!file.open(QIODevice::ReadOnly)) return BoxFileState::Unreadable;
    const QByteArray head = file.read(4);
    if (head.size() < 4) return BoxFileState::Unreadable;
    const quint32 length = qFromLittleEndian<quint32>(head.constData());
    // Eight bytes is the least a frame can take, four for the length and four for the checksum.
    // The check against the file size keeps a garbage length from asking for a huge read.
    if (length < 8 || length > static_cast<quint64>(file.size())) return BoxFileState::Unreadable;
    const QByteArray frame = head + file.read(length - 4);
    if (frame.size() != static_cast<qsizetype>(length)) return BoxFileState::Unreadable;

    const quint32 stored = qFromLittleEndian<quint32>(frame.constData() + length - 4);
    const auto covered = bytesOf(frame, length - 4);
    if (murv::Crc32::compute(covered) == stored) return BoxFileState::Plain;
    if (key && key->size() == 32) {
        const murv::MurvAesCipher cipher(bytesOf(*key, key->size()));
        if (murv::Crc32::compute(covered, cipher.keyCrc()) == stored) return BoxFileState::Encrypted;
    }
    return BoxFileState::Unreadable;
}

bool firstFrameTorn(const QString& path) {
    QFile file(path);
    if (file.size() == 0 || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4) return true;
    return qFromLittleEndian<quint32>(head.constData()) > static_cast<quint64>(file.size());
}

LaterFrame findCheckingFrame(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (key.size() != 32 || !file.open(QIODevice::ReadOnly)) return LaterFrame::None;
    constexpr qint64 kLookAt = 4 << 20;
    const QByteArray bytes = file.read(kLookAt);
    const murv::MurvAesCipher cipher(bytesOf(key, key.size()));
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    bool plain = false;
    // Moves on one byte at a time, because after damage nothing tells where the next frame starts.
    for (std::size_t at = 0; at + 8 <= size; ++at) {
        const quint32 length = qFromLittleEndian<quint32>(data + at);
        if (length < 8 || length > size - at) continue;
        const quint32 stored = qFromLittleEndian<quint32>(data + at + length - 4);
        if (murv::Crc32::compute(data + at, length - 4, cipher.keyCrc()) == stored)
            return LaterFrame::Encrypted;
        // Only remembered, since a frame further on that checks with the key outranks it.
        plain = plain || murv::Crc32::compute(data + at, length - 4, 0) == stored;
    }
    return plain ? LaterFrame::Plain : LaterFrame::None;
}

}  // namespace davo
