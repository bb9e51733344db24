/*
 * Builds spreadsheet files in memory, byte by byte, for both the old binary format and the zipped
 * XML one. For xls, small record writers are joined into a workbook stream, which compoundFile
 * then wraps in sectors with their allocation tables. For xlsx, XML parts are packed by libzip,
 * either from ready bytes or from a source that generates repeated text while the archive is
 * written. The two table functions run the whole path from a table of cells to a finished file.
 */
#include "support/spreadsheet_writers.h"

#include <zip.h>

#include <QtEndian>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace davo::testing {

QByteArray le16(quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray le64(double v) {
    quint64 bits;
    // Copies the bit pattern of the double; a cast to quint64 would convert the number and lose
    // its fraction.
    std::memcpy(&bits, &v, sizeof bits);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}

QByteArray biffRecord(quint16 type, const QByteArray& body) {
    // A record is its type, the body length and the body, so an empty one such as eofRecord takes
    // four bytes. The length field has 16 bits, so a body must stay below 65536 bytes.
    return le16(type) + le16(quint16(body.size())) + body;
}

QByteArray bofRecord(quint16 substream) {
    return biffRecord(0x0809, le16(0x0600) + le16(substream) + le16(0) + le16(0) + le32(0) + le32(0));
}

QByteArray eofRecord() {
    return biffRecord(0x000A, {});
}

namespace {
QByteArray cellHead(quint16 row, quint16 col) {
    return le16(row) + le16(col) + le16(15);
}

bool fitsLatin1(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 0xFF) return false;
    return true;
}

// Character count, option byte and characters.
QByteArray unicodeString(const QString& text, bool forceWide = false) {
    // The count is in UTF-16 units, not bytes. "ab" becomes 02 00, 00, 61 62 in the narrow form
    // and 02 00, 01, 61 00 62 00 in the wide one. One character above 0xFF makes the whole string
    // wide.
    const bool wide = forceWide || !fitsLatin1(text);
    QByteArray out = le16(quint16(text.size()));
    out.append(char(wide ? 1 : 0));
    for (QChar c : text) {
        if (wide)
            out += le16(c.unicode());
        else
            out.append(char(c.unicode()));
    }
    return out;
}
}  // namespace

QByteArray numberRecord(quint16 row, quint16 col, double value) {
    return biffRecord(0x0203, cellHead(row, col) + le64(value));
}

QByteArray rkRecord(quint16 row, quint16 col, quint32 rk) {
    return biffRecord(0x027E, cellHead(row, col) + le32(rk));
}

QByteArray mulrkRecord(quint16 row, quint16 firstCol, const QList<quint32>& rks) {
    QByteArray body = le16(row) + le16(firstCol);
    for (quint32 rk : rks) body += le16(15) + le32(rk);
    // The record closes with its last column: three values from column 2 on end with 4. The list
    // must hold at least one value, or the last column would lie before the first.
    body += le16(quint16(firstCol + rks.size() - 1));
    return biffRecord(0x00BD, body);
}

QByteArray labelRecord(quint16 row, quint16 col, const QString& text) {
    // Forced wide, so even plain Latin text is written with two bytes a character here.
    return biffRecord(0x0204, cellHead(row, col) + unicodeString(text, true));
}

QByteArray labelSstRecord(quint16 row, quint16 col, quint32 index) {
    return biffRecord(0x00FD, cellHead(row, col) + le32(index));
}

QByteArray boolErrRecord(quint16 row, quint16 col, quint8 value, bool isError) {
    QByteArray body = cellHead(row, col);
    body.append(char(value));
    // The flag tells how the byte before it is read: 1 for an error code, 0 for a boolean.
    body.append(char(isError ? 1 : 0));
    return biffRecord(0x0205, body);
}

QByteArray formulaNumberRecord(quint16 row, quint16 col, double value) {
    // The closing zero is the length of the formula's tokens: the cell carries a cached result and
    // no expression.
    return biffRecord(0x0006, cellHead(row, col) + le64(value) + le16(0) + le32(0) + le16(0));
}

QByteArray formulaStringRecord(quint16 row, quint16 col) {
    QByteArray result(8, '\0');
    // FF FF in the top two bytes marks the result as something other than a number, and the zero
    // first byte says it is text. The text itself belongs in a stringRecord placed right after
    // this one.
    result[6] = char(0xFF);
    result[7] = char(0xFF);
    return biffRecord(0x0006, cellHead(row, col) + result + le16(0) + le32(0) + le16(0));
}

QByteArray stringRecord(const QString& text) {
    return biffRecord(0x0207, unicodeString(text));
}

QByteArray sstRecords(const QStringList& strings) {
    constexpr int kMaxBody = 8224;
    QByteArray out;
    QByteArray body = le32(quint32(strings.size())) + le32(quint32(strings.size()));
    quint16 type = 0x00FC;
    for (const QString& s : strings) {
        const QByteArray item = unicodeString(s);
        // A record is closed before a string that would take it past the limit, so no string is
        // split between records. Strings of 997 Latin characters take 1000 bytes each: after the 8
        // bytes of counts eight of them fit (8008), and the ninth opens a continuation record.
        if (body.size() + item.size() > kMaxBody) {
            out += biffRecord(type, body);
            type = 0x003C;
            body.clear();
        }
        body += item;
    }
    out += biffRecord(type, body);
    return out;
}

QByteArray workbookStream(const QList<BiffSheet>& sheets, const QByteArray& globalsExtra) {
    QList<QByteArray> sheetBytes;
    for (const BiffSheet& s : sheets)
        sheetBytes << bofRecord(s.type == 2 ? 0x0020 : 0x0010) + s.records + eofRecord();
    auto boundSheet = [](quint32 offset, const BiffSheet& s) {
        QByteArray body = le32(offset);
        body.append(char(0));
        body.append(char(s.type));
        // Name length and option byte are one byte each, and option 0 means one byte per
        // character, so sheet names have to be short and within Latin-1.
        body.append(char(s.name.size()));
        body.append(char(0));
        body += s.name.toLatin1();
        return biffRecord(0x0085, body);
    };
    // The globals part holds the position of every sheet, so its size must be known first. The
    // offset field has a fixed width, which lets boundSheet be measured with 0. With one sheet
    // named "A" and no extra records that is 20 + 13 + 4 = 37, and the sheet begins at byte 37.
    qint64 globalsSize = bofRecord(5).size() + globalsExtra.size() + eofRecord().size();
    for (const BiffSheet& s : sheets) globalsSize += boundSheet(0, s).size();
    QByteArray out = bofRecord(5) + globalsExtra;
    qint64 offset = globalsSize;
    for (int i = 0; i < sheets.size(); ++i) {
        out += boundSheet(quint32(offset), sheets[i]);
        offset += sheetBytes[i].size();
    }
    out += eofRecord();
    for (const QByteArray& b : sheetBytes) out += b;
    return out;
}

QByteArray compoundFile(const QByteArray& stream, const CompoundOptions& o) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
    constexpr qint64 kSector = 512;
    auto sectorsFor = [](qint64 bytes) { return (bytes + kSector - 1) / kSector; };

    const bool mini = stream.size() < o.miniCutoff;
    QByteArray miniStream, miniFat;
    if (mini) {
        miniStream = stream;
        // Small streams live in 64-byte mini sectors with a chain table of their own. 100 bytes
        // are padded to 128, giving two mini sectors and the table {1, end}. The padded stream
        // then takes the place of the data in ordinary sectors.
        miniStream.append(QByteArray((64 - miniStream.size() % 64) % 64, '\0'));
        const quint32 n = quint32(miniStream.size() / 64);
        for (quint32 i = 0; i < n; ++i) miniFat += le32(i + 1 == n ? kEnd : i + 1);
    }
    const QByteArray& data = mini ? miniStream : stream;
    const qint64 dataSectors = sectorsFor(data.size());
    const qint64 miniFatSectors = sectorsFor(miniFat.size());
    const qint64 dirSectors = 1;
    qint64 fatSectors = 1, difatSectors = 0;
    // The allocation table also lists its own sectors and those of its overflow list, so the sizes
    // are repeated until they agree. 1000 data sectors and one for the directory first give 1002
    // entries, which need 8 table sectors; with those the total is 1009, and 8 still suffice. An
    // overflow sector lists 127 table sectors, as its last entry links to the next one.
    for (;;) {
        const qint64 total = dataSectors + miniFatSectors + dirSectors + difatSectors + fatSectors;
        const qint64 needFat = sectorsFor(total * 4);
        const qint64 needDifat = std::max<qint64>(0, (needFat - o.headerFatSlots + 126) / 127);
        if (needFat == fatSectors && needDifat == difatSectors) break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Sector order in the file: data, mini table, directory, overflow list, allocation table.
    // These numbers must match the places where the parts are put into the body below.
    const quint32 firstMiniFat = quint32(dataSectors);
    const quint32 dirSector = quint32(dataSectors + miniFatSectors);
    const quint32 firstDifat = dirSector + 1;
    const quint32 firstFat = firstDifat + quint32(difatSectors);
    const qint64 total = firstFat + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors * 128), kFree);
    auto chainUp = [&](quint32 from, qint64 count) {
        // Sectors of a part lie side by side, so each entry names the next: three from 5 on give
        // 6, 7, end. A count of zero writes nothing.
        for (qint64 i = 0; i < count; ++i) fat[from + i] = i + 1 == count ? kEnd : quint32(from + i + 1);
    };
    chainUp(0, dataSectors);
    chainUp(firstMiniFat, miniFatSectors);
    fat[dirSector] = kEnd;
    for (qint64 i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifSect;
    for (qint64 i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSect;

    QByteArray header(512, '\0');
    auto put = [](QByteArray& b, qint64 at, const QByteArray& v) { b.replace(at, v.size(), v); };
    put(header, 0, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // The 9 and 6 are sector sizes as powers of two, 512 and 64, and must agree with kSector and
    // the mini sector padding above.
    put(header, 24, le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6));
    put(header, 44, le32(quint32(fatSectors)) + le32(dirSector));
    put(header, 56,
        le32(o.miniCutoff) + le32(mini ? firstMiniFat : kEnd) + le32(quint32(miniFatSectors)) +
            le32(difatSectors ? firstDifat : kEnd) + le32(quint32(difatSectors)));
    QList<quint32> fatList;
    for (qint64 i = 0; i < fatSectors; ++i) fatList << firstFat + quint32(i);
    // The header has room for 109 table sectors, but only the first headerFatSlots are filled. A
    // low setting thus pushes the rest into overflow sectors even in a small file.
    for (int i = 0; i < 109; ++i)
        put(header, 76 + 4 * i, le32(i < o.headerFatSlots && i < fatList.size() ? fatList[i] : kFree));

    // Sector 0 begins after the 512-byte header, so positions in the body are simply sector number
    // times 512.
    QByteArray body(total * kSector, '\0');
    put(body, 0, data);
    put(body, firstMiniFat * kSector, miniFat);
    // directory: root, the stream, two unused entries
    auto entry = [](const QString& name, quint8 type, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i) e.replace(2 * i, 2, le16(name[i].unicode()));
        // The length is in bytes and counts a closing zero: "Root Entry" gives 22. The field
        // before it has 64 bytes, so a name can have at most 31 characters.
        e.replace(64, 2, le16(quint16((name.size() + 1) * 2)));
        e[66] = char(type);
        e[67] = 1;
        // Neither entry has siblings. The root (type 5) names entry 1 as its child, which is the
        // stream when the root is written.
        e.replace(68, 12, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(type == 5 ? 1 : 0xFFFFFFFF));
        e.replace(116, 8, le32(start) + le32(size));
        return e;
    };
    QByteArray dir;
    // The root's start and size describe the mini stream, if there is one. Without the root the
    // stream itself becomes entry 0.
    if (o.withRoot)
        dir += entry(QStringLiteral("Root Entry"), 5, mini ? 0 : kEnd, quint32(mini ? miniStream.size() : 0));
    dir += entry(o.streamName, 2, 0, quint32(stream.size()));
    dir.append(QByteArray(512 - dir.size(), '\0'));
    put(body, dirSector * kSector, dir);
    // Continues in the list where the header stopped; unused places in the last overflow sector
    // are marked free.
    qint64 slot = o.headerFatSlots;
    for (qint64 d = 0; d < difatSectors; ++d) {
        QByteArray sector;
        for (int i = 0; i < 127; ++i) sector += le32(slot < fatList.size() ? fatList[slot++] : kFree);
        sector += le32(d + 1 < difatSectors ? firstDifat + quint32(d + 1) : kEnd);
        put(body, (firstDifat + d) * kSector, sector);
    }
    QByteArray fatBytes;
    fatBytes.reserve(qsizetype(fat.size() * 4));
    for (quint32 v : fat) fatBytes += le32(v);
    put(body, firstFat * kSector, fatBytes);
    return header + body;
}

QByteArray xlsFromTable(const CellTable& table) {
    QStringList strings;
    QHash<QString, quint32> index;
    QByteArray cells;
    for (int r = 0; r < table.size(); ++r) {
        for (int c = 0; c < table[r].size(); ++c) {
            const QVariant& v = table[r][c];
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                // Equal strings share one table entry, numbered by first appearance, and the cells
                // keep only that number. Invalid values write no cell, and other types are stored
                // as numbers.
                auto it = index.find(s);
                if (it == index.end()) {
                    it = index.insert(s, quint32(strings.size()));
                    strings << s;
                }
                cells += labelSstRecord(quint16(r), quint16(c), *it);
            } else if (v.isValid()) {
                cells += numberRecord(quint16(r), quint16(c), v.toDouble());
            }
        }
    }
    return compoundFile(workbookStream({BiffSheet{cells}}, sstRecords(strings)));
}

QByteArray zipOf(const QList<QPair<QString, QByteArray>>& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("zip");
    // zip_close gives up the archive's hold on the source; this extra reference keeps the finished
    // bytes readable until zip_source_free below.
    zip_source_keep(src);
    // libzip reads the entries when the archive is closed; the copies live until then.
    std::vector<QByteArray> copies;
    copies.reserve(size_t(entries.size()));
    for (const auto& [name, bytes] : entries) {
        copies.push_back(bytes);
        zip_source_t* s =
            zip_source_buffer(z, copies.back().constData(), zip_uint64_t(copies.back().size()), 0);
        zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
    zip_source_open(src);
    // The finished size is found by seeking to the end, then the source is rewound to be read in
    // one go.
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    QByteArray out(size, '\0');
    zip_source_read(src, out.data(), zip_uint64_t(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

namespace {

// Stands for a long text without holding it in memory: only the distinct pieces and a read
// position are kept.
struct RepeatedSource {
    QList<QPair<QByteArray, qint64>> pieces;  // text, times
    qint64 offset = 0;                        // within the whole content

    qint64 size() const {
        qint64 n = 0;
        for (const auto& [text, times] : pieces) n += text.size() * times;
        return n;
    }
    // Copies up to `length` bytes of the content from `offset` on.
    qint64 read(char* out, qint64 length) {
        qint64 done = 0;
        qint64 start = 0;  // of the piece looked at
        for (const auto& [text, times] : pieces) {
            const qint64 span = text.size() * times;
            // With the pieces {"ab", 3} and {"c", 1}, a read of 10 from offset 3 copies "b", "ab"
            // and "c" and returns 4. A piece with empty text or zero times has no span, so the
            // loop is not entered and the remainder never divides by zero.
            while (done < length && offset < start + span) {
                const qint64 at = (offset - start) % text.size();
                const qint64 n = std::min<qint64>(length - done, text.size() - at);
                std::memcpy(out + done, text.constData() + at, size_t(n));
                done += n;
                offset += n;
            }
            start += span;
        }
        return done;
    }
};

zip_int64_t repeatedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* source = static_cast<RepeatedSource*>(state);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Each opening starts the content from the beginning again.
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return source->read(static_cast<char*>(data), qint64(length));
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Tells libzip the uncompressed size before anything has been read.
            st->size = zip_uint64_t(source->size());
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR:
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            // libzip sends this when it lets go of the source, which ends the life of the object
            // that zipOfPieces allocated.
            delete source;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Seeking is not among the supported commands, so the content is read from front to
            // back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace

QByteArray zipOfPieces(const QString& name, const QList<QPair<QByteArray, qint64>>& pieces) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    if (!z) throw std::runtime_error("zip");
    zip_source_keep(src);
    auto* content = new RepeatedSource{pieces};
    zip_source_t* s = zip_source_function(z, repeatedCallback, content);
    zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // The content is generated and compressed during this call, through repeatedCallback; only the
    // packed archive is held in full.
    zip_close(z);
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    QByteArray out(size, '\0');
    zip_source_read(src, out.data(), zip_uint64_t(size));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

QByteArray zipOfRepeated(const QString& name, const QByteArray& head, const QByteArray& unit, qint64 count,
                         const QByteArray& tail) {
    return zipOfPieces(name, {{head, 1}, {unit, count}, {tail, 1}});
}

QByteArray worksheetXml(const QByteArray& sheetData) {
    // The cell markup goes in as given, so text in it must already be escaped.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

QByteArray sharedStringsXml(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           items + "</sst>";
}

namespace {
QByteArray columnName(int c) {
    QByteArray name;
    // Letters count from 1 with no zero digit, hence the shift by one. Column 26 starts as 27: 26
    // % 26 gives "A" and leaves 1, which gives another "A", so the name is "AA". Column 25 is "Z".
    for (++c; c > 0; c = (c - 1) / 26) name.prepend(char('A' + (c - 1) % 26));
    return name;
}
}  // namespace

QByteArray xlsxFromTable(const CellTable& table) {
    QHash<QString, int> index;
    QByteArray items;
    QByteArray data;
    for (int r = 0; r < table.size(); ++r) {
        data += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < table[r].size(); ++c) {
            const QVariant& v = table[r][c];
            // Empty cells are left out; the ones after them keep their place because every cell
            // carries its own reference.
            if (!v.isValid()) continue;
            const QByteArray ref = columnName(c) + QByteArray::number(r + 1);
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                auto it = index.find(s);
                if (it == index.end()) {
                    // The size is taken before the insertion, so the first string gets 0 and the
                    // numbers match the order of the entries in items.
                    it = index.insert(s, index.size());
                    items += "<si><t>" + s.toHtmlEscaped().toUtf8() + "</t></si>";
                }
                data += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(*it) + "</v></c>";
            } else {
                // 17 significant digits are enough to read back exactly the same double; 0.1 is
                // written as 0.10000000000000001.
                data += "<c r=\"" + ref + "\"><v>" + QByteArray::number(v.toDouble(), 'g', 17) + "</v></c>";
            }
        }
        data += "</row>";
    }
    // The archive holds just these two parts, with no workbook or content types part, so it suits
    // a reader that opens them by these paths.
    return zipOf({{QStringLiteral("xl/sharedStrings.xml"), sharedStringsXml(items)},
                  {QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml(data)}});
}

}  // namespace davo::testing
