#include "utils/csv_decoder.h"

#include <QStringDecoder>
#include <algorithm>

#include "utils/csv_tokenizer.h"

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
    // Rows of one export are as wide as each other: each row starts with room for the widest so far.
    struct Row {
        CellRow cells;
        QString field;
        bool anyText = false;

        bool fieldEmpty() const { return field.isEmpty(); }
        void append(const char16_t* from, const char16_t* to) {
            if (from == to) return;
            // Most fields are one plain run: made at their size in one go.
            if (field.isEmpty())
                field = QString(reinterpret_cast<const QChar*>(from), to - from);
            else
                field.append(reinterpret_cast<const QChar*>(from), to - from);
        }
        void appendQuote() { field.append(QChar(u'"')); }
        void endField() {
            if (!field.isEmpty()) anyText = true;
            cells.append(QVariant(std::move(field)));
            field = QString();
        }
    };

    CellTable rows;
    Row row;
    qsizetype width = 0;
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    while (p < end) {
        p = readCsvRow<CsvQuotedCrLf::keep>(p, end, char16_t(delimiter.unicode()), row);
        width = std::max(width, row.cells.size());
        if (row.anyText) rows.append(std::move(row.cells));
        row.cells = CellRow();
        row.cells.reserve(width);
        row.anyText = false;
    }
    return rows;
}

}  // namespace davo
