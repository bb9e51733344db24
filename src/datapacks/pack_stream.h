#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace davo {

// A pull stream of byte chunks: each call gives the next chunk, none at the end. Reading a local
// file or memory is a plain synchronous step, so the stream is too.
using ByteChunkSource = std::function<std::optional<QByteArray>()>;

// Consecutive views of at most 65,536 bytes over bytes held in memory, without copying; the
// caller keeps `bytes` alive while the stream is read.
ByteChunkSource chunkedBytes(const QByteArray& bytes);

// The file in chunks of 65,536 bytes; DataPackDecodeError when it cannot be opened or read.
ByteChunkSource fileChunks(const QString& path);

// The decompressed content of a gzip stream (RFC 1952, members one after another), in chunks of
// at most 262,144 bytes. A damaged or truncated stream is a DataPackDecodeError.
ByteChunkSource gunzip(ByteChunkSource compressed);

// gzip of bytes held in memory (the pack writer and tests).
QByteArray gzipBytes(const QByteArray& bytes, int level = 6);

// Splits bytes into lines at LF, CR LF or CR, across chunk boundaries. Lines come without their
// terminator; a last line without one is given by finish().
class LineSplitter {
public:
    // Appends the complete lines of `chunk` to `out`.
    void feed(const QByteArray& chunk, QList<QByteArray>& out);
    // The unterminated rest, when there is one.
    std::optional<QByteArray> finish();

private:
    QByteArray partial_;
    bool afterCr_ = false;
};

}  // namespace davo
