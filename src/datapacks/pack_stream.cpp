/*
 * Reads gzip data chunk by chunk and cuts bytes into lines, so a large pack need not be held
 * unpacked in memory. A source is a closure that keeps its own position and is read once, front to
 * back. gunzip wraps one source in another and pulls compressed chunks only when its output needs
 * them. The chunks can go to a LineSplitter, whose finish() must follow the last feed() or an
 * unterminated last line is lost. gzipBytes goes the other way, in a single step.
 */
#include "datapacks/pack_stream.h"

#include <zlib.h>

#include <QFile>

#include "datapacks/data_pack_errors.h"

namespace davo {

namespace {
constexpr qsizetype kChunk = 65536;
constexpr qsizetype kInflated = 262144;
}  // namespace

ByteChunkSource chunkedBytes(const QByteArray& bytes) {
    return [data = bytes.constData(), size = bytes.size(),
            at = qsizetype(0)]() mutable -> std::optional<QByteArray> {
        if (at >= size) return std::nullopt;
        // The last view is shorter: 150000 bytes come as 65536, 65536 and 18928.
        const qsizetype n = std::min(kChunk, size - at);
        QByteArray view = QByteArray::fromRawData(data + at, n);
        at += n;
        return view;
    };
}

ByteChunkSource fileChunks(const QString& path) {
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        throw DataPackDecodeError(QStringLiteral("Paket dosyası açılamadı: %1").arg(file->errorString()));
    return [file]() -> std::optional<QByteArray> {
        if (file->atEnd()) return std::nullopt;
        QByteArray chunk = file->read(kChunk);
        // An empty read may be an error or the end; the file's error state tells them apart, so a
        // failed read is not taken for a short pack.
        if (chunk.isEmpty() && file->error() != QFileDevice::NoError)
            throw DataPackDecodeError(QStringLiteral("Paket dosyası okunamadı: %1").arg(file->errorString()));
        if (chunk.isEmpty()) return std::nullopt;
        return chunk;
    };
}

namespace {

// zlib's inflate for gzip members (16 + MAX_WBITS), fed chunk by chunk.
class Inflater {
public:
    explicit Inflater(ByteChunkSource source) : source_(std::move(source)) {
        if (inflateInit2(&z_, 16 + MAX_WBITS) != Z_OK)
            throw DataPackDecodeError(QStringLiteral("gzip çözücü açılamadı."));
    }
    ~Inflater() { inflateEnd(&z_); }
    // The zlib state belongs to one z_stream; a copy would release it a second time.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Fills one output buffer, pulling as many input chunks as that takes. Chunks are full except
    // perhaps the last, and input left over stays in z_ for the next call.
    std::optional<QByteArray> next() {
        if (done_) return std::nullopt;
        QByteArray out(kInflated, Qt::Uninitialized);
        z_.next_out = reinterpret_cast<Bytef*>(out.data());
        z_.avail_out = static_cast<uInt>(out.size());
        while (z_.avail_out > 0) {
            if (z_.avail_in == 0) {
                std::optional<QByteArray> chunk = source_();
                if (!chunk) {
                    // The input may end only after a complete member, so an empty input is an
                    // error as well.
                    if (!betweenMembers_ || !sawMember_)
                        throw DataPackDecodeError(
                            QStringLiteral("gzip akışı eksik: dosya beklenenden önce bitti."));
                    done_ = true;
                    break;
                }
                // Kept in a member because next_in points into it, also across calls.
                input_ = std::move(*chunk);
                z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input_.constData()));
                z_.avail_in = static_cast<uInt>(input_.size());
                if (z_.avail_in == 0) continue;
            }
            // Reset only once more input is there, so the end of the file after a member does not
            // open a new one.
            if (betweenMembers_) {
                // Another member may follow the last one; nothing else may.
                if (inflateReset(&z_) != Z_OK)
                    throw DataPackDecodeError(QStringLiteral("gzip çözücü sıfırlanamadı."));
                betweenMembers_ = false;
            }
            const int rc = inflate(&z_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                betweenMembers_ = true;
                sawMember_ = true;
                continue;
            }
            // Without input zlib cannot go on; this is no damage, and the next round fetches a
            // chunk.
            if (rc == Z_BUF_ERROR && z_.avail_in == 0) continue;
            if (rc != Z_OK) {
                const QString detail = z_.msg ? QString::fromLatin1(z_.msg) : QString::number(rc);
                throw DataPackDecodeError(QStringLiteral("gzip akışı bozuk: %1").arg(detail));
            }
        }
        out.truncate(out.size() - z_.avail_out);
        // When the data ends exactly at a full buffer, the end is noticed only by the next call,
        // which must then give none and not an empty chunk.
        if (out.isEmpty() && done_) return std::nullopt;
        return out;
    }

private:
    ByteChunkSource source_;
    z_stream z_{};
    QByteArray input_;
    bool betweenMembers_ = false;
    bool sawMember_ = false;
    bool done_ = false;
};

}  // namespace

ByteChunkSource gunzip(ByteChunkSource compressed) {
    // Shared because std::function needs a copyable callable and Inflater is not; copies of the
    // source therefore share one position.
    auto inflater = std::make_shared<Inflater>(std::move(compressed));
    return [inflater]() { return inflater->next(); };
}

QByteArray gzipBytes(const QByteArray& bytes, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    QByteArray out;
    // Room for the worst case lets a single deflate() with Z_FINISH complete, so any result but
    // Z_STREAM_END counts as a failure.
    out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size()))) + 64);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    out.truncate(static_cast<qsizetype>(z.total_out));
    return out;
}

void LineSplitter::feed(const QByteArray& chunk, QList<QByteArray>& out) {
    const char* p = chunk.constData();
    const char* end = p + chunk.size();
    if (afterCr_ && p != end && *p == '\n') ++p;  // the LF of a CR LF split between chunks
    afterCr_ = false;
    const char* start = p;
    while (p != end) {
        const char c = *p;
        if (c != '\n' && c != '\r') {
            ++p;
            continue;
        }
        if (partial_.isEmpty()) {
            // Copies the bytes, so lines outlive the chunk, which may be a view. Empty lines are
            // given too.
            out.append(QByteArray(start, p - start));
        } else {
            partial_.append(start, p - start);
            out.append(std::move(partial_));
            partial_ = QByteArray();
        }
        ++p;
        // A CR ends the line at once and a following LF is skipped. "a\r" and then "\nb\n" give
        // "a" and "b"; without afterCr_ an empty line would come between them.
        if (c == '\r') {
            if (p == end)
                afterCr_ = true;
            else if (*p == '\n')
                ++p;
        }
        start = p;
    }
    if (start != end) partial_.append(start, end - start);
}

// Gives none when the input ended with a terminator, and leaves the splitter ready for new input.
std::optional<QByteArray> LineSplitter::finish() {
    afterCr_ = false;
    if (partial_.isEmpty()) return std::nullopt;
    QByteArray rest = std::move(partial_);
    partial_ = QByteArray();
    return rest;
}

}  // namespace davo
