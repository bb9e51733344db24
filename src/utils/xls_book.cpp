#include "utils/xls_book.h"

#include <QDate>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace davo {

namespace {

const char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr int kMaxDifatSectors = 100000;

const char* const kNotXls = "Dosya açılamadı; geçerli bir .xls değil.";
const char* const kNoWorkbook = "Dosyada Excel çalışma kitabı bulunamadı.";
const char* const kNoRoot = "Dosya bozuk görünüyor (kök giriş yok).";
const char* const kChainLoop = "Dosya bozuk görünüyor (sektör zinciri döngüde).";
const char* const kPassword = "Dosya parola korumalı; korumayı kaldırıp yeniden kaydedin.";
const char* const kSstShort = "Dosya bozuk görünüyor (dize tablosu eksik).";
const char* const kContainerBad = "Dosya bozuk görünüyor; .xls içeriği okunamadı.";
const char* const kRecordsBad = "Dosya bozuk görünüyor; sayfalar okunamadı.";
const char* const kTooBig = "Dosya çok büyük ya da bozuk; raporu daha kısa bir aralıkla yeniden alın.";

// A read outside the bytes; turned into the damaged-file message of the stage it happened in.
struct OutOfBounds {};

quint16 u16At(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 2 > b.size()) throw OutOfBounds{};
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32At(const QByteArray& b, qint64 at) {
    if (at < 0 || at + 4 > b.size()) throw OutOfBounds{};
    return qFromLittleEndian<quint32>(b.constData() + at);
}

double f64At(const char* p) {
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// ---- compound file -------------------------------------------------------------------------

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : bytes_(bytes) {
        const quint16 shift = u16At(bytes_, 30);
        const quint16 miniShift = u16At(bytes_, 32);
        if ((shift != 9 && shift != 12) || miniShift != 6) throw OutOfBounds{};
        sectorSize_ = qint64(1) << shift;
        miniSectorSize_ = qint64(1) << miniShift;
        // Sectors that begin inside the file; no honest count in the header can exceed it.
        fileSectors_ = std::max<qint64>(0, (bytes_.size() + sectorSize_ - 1) / sectorSize_ - 1);
        buildFat();
    }

    QByteArray workbookStream() {
        const quint32 firstDir = u32At(bytes_, 48);
        const quint32 cutoff = u32At(bytes_, 56);
        const quint32 firstMiniFat = u32At(bytes_, 60);
        const QByteArray dir = chain(firstDir, std::nullopt);

        std::optional<std::pair<quint32, quint32>> root;
        std::optional<std::pair<quint32, quint32>> workbook;
        bool fromWorkbookName = false;
        for (qint64 at = 0; at + 128 <= dir.size(); at += 128) {
            const quint16 nameBytes = u16At(dir, at + 64);
            if (nameBytes < 2 || nameBytes > 64) continue;
            QString name;
            for (int i = 0; i < (nameBytes - 2) / 2; ++i) name.append(QChar(u16At(dir, at + 2 * i)));
            const auto type = quint8(dir.at(at + 66));
            const quint32 start = u32At(dir, at + 116);
            const quint32 size = u32At(dir, at + 120);
            if (type == 5) {
                root = {start, size};
            } else if (type == 2 && name == QLatin1String("Workbook")) {
                workbook = {start, size};
                fromWorkbookName = true;
            } else if (type == 2 && name == QLatin1String("Book") && !fromWorkbookName && !workbook) {
                workbook = {start, size};
            }
        }
        if (!workbook) throw XlsException(QString::fromUtf8(kNoWorkbook));
        const auto [start, size] = *workbook;
        if (size >= cutoff) return chain(start, size);

        if (!root) throw XlsException(QString::fromUtf8(kNoRoot));
        const QByteArray ministream = chain(root->first, root->second);
        const QByteArray miniFat = chain(firstMiniFat, std::nullopt);
        QByteArray out;
        quint32 m = start;
        qint64 taken = 0;
        while (m != kEndOfChain && m != kFree && out.size() < qint64(size)) {
            if (qint64(m) * 4 + 4 > miniFat.size()) break;
            const qint64 from = qint64(m) * miniSectorSize_;
            if (from + miniSectorSize_ > ministream.size()) break;
            if (++taken > miniFat.size()) break;
            out.append(ministream.constData() + from, miniSectorSize_);
            m = u32At(miniFat, qint64(m) * 4);
        }
        out.truncate(size);
        return out;
    }

private:
    void buildFat() {
        const quint32 fatCount = u32At(bytes_, 44);
        const quint32 firstDifat = u32At(bytes_, 68);
        // A FAT sector is a sector of the file, so the list never needs to be longer than that.
        const qint64 wanted = std::min<qint64>(fatCount, fileSectors_);
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109 && qint64(fatSectors.size()) < wanted; ++i) {
            const quint32 s = u32At(bytes_, 76 + 4 * i);
            if (s != kFree) fatSectors.push_back(s);
        }
        quint32 difat = firstDifat;
        const qint64 perDifat = sectorSize_ / 4 - 1;
        qint64 followed = 0;
        while (difat != kEndOfChain && difat != kFree && qint64(fatSectors.size()) < wanted) {
            if (++followed > std::min<qint64>(kMaxDifatSectors, fileSectors_)) break;
            const qint64 base = sectorOffset(difat);
            for (qint64 i = 0; i < perDifat && qint64(fatSectors.size()) < wanted; ++i) {
                const quint32 s = u32At(bytes_, base + 4 * i);
                if (s != kFree) fatSectors.push_back(s);
            }
            difat = u32At(bytes_, base + 4 * perDifat);
        }
        const qint64 perSector = sectorSize_ / 4;
        fat_.resize(fatSectors.size() * perSector);
        size_t k = 0;
        for (const quint32 s : fatSectors) {
            const qint64 base = sectorOffset(s);
            if (base + sectorSize_ > bytes_.size()) throw OutOfBounds{};
            for (qint64 i = 0; i < perSector; ++i)
                fat_[k++] = qFromLittleEndian<quint32>(bytes_.constData() + base + 4 * i);
        }
    }

    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) * sectorSize_; }

    QByteArray chain(quint32 start, std::optional<quint32> size) const {
        QByteArray out;
        const qint64 cap = std::min<qint64>(qint64(fat_.size()), fileSectors_);
        qint64 steps = 0;
        quint32 s = start;
        while (s != kEndOfChain && s != kFree && s < fat_.size()) {
            if (++steps > cap) throw XlsException(QString::fromUtf8(kChainLoop));
            const qint64 from = sectorOffset(s);
            if (from >= bytes_.size()) break;
            out.append(bytes_.constData() + from, std::min(sectorSize_, bytes_.size() - from));
            if (size && out.size() >= qint64(*size)) break;
            s = fat_[s];
        }
        if (size && out.size() > qint64(*size)) out.truncate(*size);
        return out;
    }

    const QByteArray& bytes_;
    qint64 sectorSize_ = 512;
    qint64 miniSectorSize_ = 64;
    qint64 fileSectors_ = 0;
    std::vector<quint32> fat_;
};

// ---- BIFF records ---------------------------------------------------------------------------

// The shared-string table's bytes: the SST body followed by the bodies of its CONTINUE records.
class Chunked {
public:
    explicit Chunked(std::vector<std::pair<const char*, qint64>> chunks) : chunks_(std::move(chunks)) {}

    bool atEnd() {
        skipEmpty();
        return index_ >= chunks_.size();
    }
    quint8 u8() {
        skipEmpty();
        if (index_ >= chunks_.size()) throw XlsException(QString::fromUtf8(kSstShort));
        return quint8(chunks_[index_].first[pos_++]);
    }
    quint16 u16() {
        const quint16 lo = u8();
        return quint16(lo | (quint16(u8()) << 8));
    }
    quint32 u32() {
        const quint32 lo = u16();
        return lo | (quint32(u16()) << 16);
    }
    void skip(qint64 count) {
        while (count > 0) {
            skipEmpty();
            if (index_ >= chunks_.size()) return;
            const qint64 step = std::min(count, chunks_[index_].second - pos_);
            pos_ += step;
            count -= step;
        }
    }

    // Characters of one string; a chunk boundary inside them starts with a fresh option byte.
    QString chars(int count, bool wide) {
        QString text(count, QChar(0));
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        int read = 0;
        while (read < count) {
            if (index_ < chunks_.size() && pos_ >= chunks_[index_].second) {
                skipEmpty();
                if (index_ >= chunks_.size()) break;
                if (read > 0) {
                    wide = (quint8(chunks_[index_].first[pos_++]) & 1) != 0;
                    continue;
                }
            }
            if (index_ >= chunks_.size()) break;
            const qint64 avail = chunks_[index_].second - pos_;
            const char* p = chunks_[index_].first + pos_;
            if (wide && avail < 2) {
                pos_ += avail;  // half a character cannot be read
                continue;
            }
            const int n = int(std::min<qint64>(count - read, wide ? avail / 2 : avail));
            for (int i = 0; i < n; ++i)
                out[read + i] =
                    wide ? char16_t(quint8(p[2 * i]) | (quint8(p[2 * i + 1]) << 8)) : char16_t(quint8(p[i]));
            pos_ += wide ? 2 * n : n;
            read += n;
        }
        return text;
    }

private:
    void skipEmpty() {
        while (index_ < chunks_.size() && pos_ >= chunks_[index_].second) {
            ++index_;
            pos_ = 0;
        }
    }

    std::vector<std::pair<const char*, qint64>> chunks_;
    size_t index_ = 0;
    qint64 pos_ = 0;
};

QStringList readSst(Chunked& in) {
    QStringList strings;
    in.u32();  // total references, not needed
    const quint32 count = in.u32();
    for (quint32 i = 0; i < count && !in.atEnd(); ++i) {
        const quint16 length = in.u16();
        const quint8 options = in.u8();
        const quint16 runs = (options & 0x08) ? in.u16() : 0;
        const quint32 extended = (options & 0x04) ? in.u32() : 0;
        strings << in.chars(length, (options & 0x01) != 0);
        in.skip(qint64(runs) * 4 + extended);
    }
    return strings;
}

QString inlineString(const char* body, qint64 length) {
    if (length < 3) return {};
    const int count = quint8(body[0]) | (quint8(body[1]) << 8);
    const bool wide = (quint8(body[2]) & 1) != 0;
    const qint64 avail = length - 3;
    const int n = int(std::min<qint64>(count, wide ? avail / 2 : avail));
    const char* p = body + 3;
    QString text(n, QChar(0));
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < n; ++i)
        out[i] = wide ? char16_t(quint8(p[2 * i]) | (quint8(p[2 * i + 1]) << 8)) : char16_t(quint8(p[i]));
    return text;
}

double rkNumber(quint32 v) {
    double number;
    if (v & 0x02) {
        number = double(qint32(v) >> 2);
    } else {
        const quint64 bits = quint64(v & 0xFFFFFFFC) << 32;
        std::memcpy(&number, &bits, sizeof number);
    }
    if (v & 0x01) number /= 100.0;
    return number;
}

// Slots held by every sheet read so far, against the workbook's budget.
struct CellBudget {
    qint64 used = 0;
    qint64 max = 0;
    void take(qint64 slots) {
        used += slots;
        if (used > max) throw XlsException(QString::fromUtf8(kTooBig));
    }
};

class SheetBuilder {
public:
    explicit SheetBuilder(CellBudget& budget) : budget_(budget) {}
    void set(quint16 row, quint16 col, const QVariant& value) {
        if (col >= XlsBook::kMaxColumns) return;
        // Counted before growing, so the budget stops a crafted sheet before it is held.
        if (rows_.size() <= row) {
            budget_.take(row + 1 - rows_.size());
            rows_.resize(row + 1);
        }
        CellRow& r = rows_[row];
        if (r.size() <= col) {
            budget_.take(col + 1 - r.size());
            r.resize(col + 1);
        }
        r[col] = value;
    }
    CellTable take() { return std::move(rows_); }

private:
    CellBudget& budget_;
    CellTable rows_;
};

struct Record {
    quint16 type;
    const char* body;
    qint64 length;
};

// Walks records from an offset; stops at the first one that does not fit.
class RecordWalk {
public:
    RecordWalk(const QByteArray& stream, qint64 from) : s_(stream), pos_(from) {}
    bool next(Record& r) {
        if (pos_ < 0 || pos_ + 4 > s_.size()) return false;
        const quint16 type = qFromLittleEndian<quint16>(s_.constData() + pos_);
        const quint16 length = qFromLittleEndian<quint16>(s_.constData() + pos_ + 2);
        if (pos_ + 4 + length > s_.size()) return false;
        r = {type, s_.constData() + pos_ + 4, length};
        pos_ += 4 + length;
        return true;
    }
    bool peekType(quint16& type) const {
        if (pos_ < 0 || pos_ + 4 > s_.size()) return false;
        type = qFromLittleEndian<quint16>(s_.constData() + pos_);
        return true;
    }

private:
    const QByteArray& s_;
    qint64 pos_;
};

quint16 b16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}
quint32 b32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}

CellTable readSheet(const QByteArray& stream, qint64 offset, const QStringList& sst, CellBudget& budget) {
    SheetBuilder sheet(budget);
    RecordWalk walk(stream, offset);
    Record r{};
    int depth = 0;
    // The cell of a text formula whose STRING record is still to come; -1 when none.
    qint32 waitingRow = -1;
    quint16 waitingCol = 0;
    while (walk.next(r)) {
        if (r.type == 0x0809) {
            ++depth;
            continue;
        }
        if (r.type == 0x000A) {
            if (depth <= 1) break;
            --depth;
            continue;
        }
        if (r.type == 0x0207) {
            if (waitingRow >= 0) sheet.set(quint16(waitingRow), waitingCol, inlineString(r.body, r.length));
            waitingRow = -1;
            continue;
        }
        if (depth != 1 || r.length < 6) continue;
        const quint16 row = b16(r.body);
        const quint16 col = b16(r.body + 2);
        switch (r.type) {
            case 0x00FD:  // LABELSST
                if (r.length >= 10) {
                    const quint32 index = b32(r.body + 6);
                    sheet.set(row, col, index < quint32(sst.size()) ? QVariant(sst.at(index)) : QVariant());
                }
                break;
            case 0x0204:  // LABEL
                sheet.set(row, col, inlineString(r.body + 6, r.length - 6));
                break;
            case 0x0203:  // NUMBER
                if (r.length >= 14) sheet.set(row, col, f64At(r.body + 6));
                break;
            case 0x027E:  // RK
                if (r.length >= 10) sheet.set(row, col, rkNumber(b32(r.body + 6)));
                break;
            case 0x00BD:  // MULRK
                for (qint64 at = 4, c = col; at + 6 <= r.length - 2; at += 6, ++c) {
                    if (c > 0xFFFF) break;
                    sheet.set(row, quint16(c), rkNumber(b32(r.body + at + 2)));
                }
                break;
            case 0x0205:  // BOOLERR
                if (r.length >= 8 && r.body[7] == 0) sheet.set(row, col, quint8(r.body[6]) ? 1.0 : 0.0);
                break;
            case 0x0006:  // FORMULA
                if (r.length < 14) break;
                if (b16(r.body + 12) == 0xFFFF) {
                    const quint8 kind = quint8(r.body[6]);
                    if (kind == 0) {
                        waitingRow = row;
                        waitingCol = col;
                    } else if (kind == 1) {
                        sheet.set(row, col, quint8(r.body[8]) ? 1.0 : 0.0);
                    }
                } else {
                    sheet.set(row, col, f64At(r.body + 6));
                }
                break;
            default:
                break;
        }
    }
    return sheet.take();
}

QList<CellTable> readWorkbook(const QByteArray& stream, const XlsLimits& limits, bool firstWithRows) {
    QList<qint64> sheetOffsets;
    QStringList sst;
    RecordWalk walk(stream, 0);
    Record r{};
    while (walk.next(r)) {
        if (r.type == 0x002F) throw XlsException(QString::fromUtf8(kPassword));
        if (r.type == 0x000A) break;
        if (r.type == 0x0085 && r.length >= 6) {
            if (r.body[5] == 0) sheetOffsets << b32(r.body);
        } else if (r.type == 0x00FC) {
            std::vector<std::pair<const char*, qint64>> chunks{{r.body, r.length}};
            quint16 nextType = 0;
            while (walk.peekType(nextType) && nextType == 0x003C && walk.next(r))
                chunks.emplace_back(r.body, r.length);
            Chunked in(std::move(chunks));
            sst = readSst(in);
        }
    }
    QList<CellTable> sheets;
    QHash<qint64, qsizetype> readAt;  // offset -> the sheet read from it
    CellBudget budget{0, limits.maxCells};
    for (const qint64 offset : sheetOffsets) {
        const auto known = readAt.constFind(offset);
        if (known != readAt.constEnd()) {
            if (firstWithRows) continue;
            const CellTable same = sheets.at(*known);  // shares the rows, copies nothing
            sheets << same;
            continue;
        }
        CellTable rows = readSheet(stream, offset, sst, budget);
        if (firstWithRows) {
            if (!rows.isEmpty()) return {rows};
            rows.clear();
        }
        readAt.insert(offset, sheets.size());
        sheets << std::move(rows);
    }
    if (firstWithRows) return {};
    return sheets;
}

}  // namespace

bool looksLikeXls(const QByteArray& bytes) {
    return bytes.size() > 8 && std::memcmp(bytes.constData(), kSignature, 8) == 0;
}

QDateTime excelSerialToDate(double serial) {
    if (!std::isfinite(serial) || std::abs(serial) > 1e8) return {};
    return QDate(1899, 12, 30).addDays(qint64(std::floor(serial))).startOfDay();
}

namespace {

QList<CellTable> readXls(const QByteArray& bytes, const XlsLimits& limits, bool firstWithRows) {
    if (!looksLikeXls(bytes)) throw XlsException(QString::fromUtf8(kNotXls));
    QByteArray stream;
    try {
        CompoundFile file(bytes);
        stream = file.workbookStream();
    } catch (const XlsException&) {
        throw;
    } catch (...) {
        throw XlsException(QString::fromUtf8(kContainerBad));
    }
    try {
        return readWorkbook(stream, limits, firstWithRows);
    } catch (const XlsException&) {
        throw;
    } catch (...) {
        throw XlsException(QString::fromUtf8(kRecordsBad));
    }
}

}  // namespace

XlsBook XlsBook::read(const QByteArray& bytes, const XlsLimits& limits) {
    XlsBook book;
    book.sheets_ = readXls(bytes, limits, false);
    return book;
}

CellTable XlsBook::readFirstRows(const QByteArray& bytes, const XlsLimits& limits) {
    return readXls(bytes, limits, true).value(0);
}

CellTable XlsBook::firstRows() const {
    for (const CellTable& sheet : sheets_)
        if (!sheet.isEmpty()) return sheet;
    return {};
}

}  // namespace davo
