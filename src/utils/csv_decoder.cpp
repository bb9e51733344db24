#include "utils/csv_decoder.h"

#include <QStringDecoder>
#include <algorithm>

namespace davo {

namespace {

// Windows-1254 bytes 0x80..0x9F, then the six places above 0x9F where it differs from Latin-1.
constexpr char16_t kHigh1254[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0xFFFD, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0xFFFD, 0x0178};

}  // namespace

char16_t windows1254Char(quint8 byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh1254[byte - 0x80];
    switch (byte) {
        case 0xD0:
            return 0x011E;  // Ğ
        case 0xDD:
            return 0x0130;  // İ
        case 0xDE:
            return 0x015E;  // Ş
        case 0xF0:
            return 0x011F;  // ğ
        case 0xFD:
            return 0x0131;  // ı
        case 0xFE:
            return 0x015F;  // ş
        default:
            return byte;
    }
}

QString decodeCsvText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    text.resize(bytes.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) out[i] = windows1254Char(quint8(bytes[i]));
    return text;
}

QChar csvDelimiterOf(QStringView firstLine) {
    return firstLine.count(u',') > firstLine.count(u';') ? QChar(u',') : QChar(u';');
}

CellTable decodeCsv(const QString& text, QChar delimiter) {
    CellTable rows;
    CellRow row;
    QString field;
    bool anyText = false;
    const char16_t delim = delimiter.unicode();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = p + text.size();

    // Rows of one export are as wide as each other: the next row starts with room for the last.
    qsizetype width = 0;
    auto endField = [&] {
        if (!field.isEmpty()) anyText = true;
        row.append(QVariant(std::move(field)));
        field = QString();
    };
    auto endRow = [&] {
        endField();
        width = std::max(width, row.size());
        if (anyText) rows.append(std::move(row));
        row = CellRow();
        row.reserve(width);
        anyText = false;
    };

    while (p < end) {
        const char16_t c = *p;
        if (c == u'"' && field.isEmpty()) {
            // Quoted field: up to the lone closing quote; whatever follows it before the next
            // delimiter is kept as written.
            ++p;
            const char16_t* start = p;
            for (;;) {
                while (p < end && *p != u'"') ++p;
                field.append(reinterpret_cast<const QChar*>(start), p - start);
                if (p >= end) break;
                if (p + 1 < end && p[1] == u'"') {
                    field.append(QChar(u'"'));
                    p += 2;
                    start = p;
                    continue;
                }
                ++p;
                break;
            }
            continue;
        }
        if (c == delim) {
            endField();
            ++p;
        } else if (c == u'\n' || c == u'\r') {
            endRow();
            if (c == u'\r' && p + 1 < end && p[1] == u'\n') ++p;
            ++p;
        } else {
            const char16_t* start = p;
            while (p < end && *p != delim && *p != u'\n' && *p != u'\r' && *p != u'"') ++p;
            if (p == start) ++p;  // a quote inside an unquoted field is kept as text
            // Most fields are one plain run: made at their size in one go.
            if (field.isEmpty())
                field = QString(reinterpret_cast<const QChar*>(start), p - start);
            else
                field.append(reinterpret_cast<const QChar*>(start), p - start);
        }
    }
    if (!row.isEmpty() || !field.isEmpty()) endRow();
    return rows;
}

}  // namespace davo
