/*
 * Turns tables of unknown layout into invoices. CSV text is cleaned, its delimiter settled and its
 * cells decoded; a workbook is taken sheet by sheet; both end in readRows(), which finds the
 * header, maps its columns and reads the rows below. Header texts are normalised before they are
 * compared, so case, blanks and Turkish letters do not matter. A row that cannot be used is left
 * out without an error, and only the workbook reader throws by itself.
 */
#include "sgk/sgk_invoice_list.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "utils/csv_decoder.h"
#include "utils/iso_date_time.h"
#include "utils/text_pattern.h"
#include "utils/tr_number.h"
#include "utils/xlsx_book.h"

namespace davo {

namespace {

// The field is held by reference, which works because the names in SgkListField are static and
// outlive the table.
struct Synonyms {
    const QString& field;
    std::array<const char*, 4> names;  // normalised; unused slots are null
};

// The order decides when one header could mean two fields.
const std::array<Synonyms, 8>& synonymTable() {
    static const std::array<Synonyms, 8> table{{
        {SgkListField::invoiceNo, {"faturano", "faturanumarasi", "belgeno", nullptr}},
        {SgkListField::fileNo, {"dosyano", "dokumno", nullptr, nullptr}},
        {SgkListField::period, {"donem", "faturadonemi", nullptr, nullptr}},
        {SgkListField::date, {"faturatarihi", "tarih", "duzenlemetarihi", nullptr}},
        {SgkListField::total, {"toplamodenecektutar", "toplamtutar", "odenecektutar", "tutar"}},
        {SgkListField::group, {"grup", "faturaturu", "aciklama", "recetegrubu"}},
        {SgkListField::count, {"recetesayisi", "adet", "recetadedi", nullptr}},
        {SgkListField::ettn, {"ettn", nullptr, nullptr, nullptr}},
    }};
    return table;
}

constexpr int kHeaderRows = 10;
constexpr int kScoredLines = 10;

QString cellText(const QVariant& cell) {
    return cell.isValid() && !cell.isNull() ? cell.toString() : QString();
}

// Columns are walked from the left and fields tried within each, so position decides and not the
// order of a field's names. With "Tutar" in column 2 and "Toplam Ödenecek Tutar" in column 5, the
// total is read from column 2.
SgkHeaderMap headerOf(const QStringList& cells) {
    SgkHeaderMap map;
    for (int column = 0; column < cells.size(); ++column) {
        const QString key = normalizeSgkHeader(cells[column]);
        if (key.isEmpty()) continue;
        for (const Synonyms& s : synonymTable()) {
            // A field that has its column is passed over, so a later column cannot displace it but
            // may still serve another field.
            if (map.contains(s.field)) continue;
            const bool matches = std::any_of(s.names.begin(), s.names.end(), [&key](const char* name) {
                // Matching the beginning lets a header carry a suffix: "Tutar (TL)" becomes
                // "tutartl" and is found by "tutar". The null test guards the unused slots.
                return name && key.startsWith(QLatin1String(name));
            });
            if (matches) {
                map.insert(s.field, column);
                break;
            }
        }
    }
    return map;
}

// How a workbook's stored number is written: "1234.5", "-12", "1.5E3".
bool isStoredNumber(const QString& text) {
    static const QRegularExpression number =
        compileTextPattern(QStringLiteral("^-?\\d+(\\.\\d+)?([eE][-+]?\\d+)?$"));
    return number.match(text).hasMatch();
}

// Tells readRows() whether a total in plain stored form may be accepted, which holds for workbook
// cells only.
enum class CellSource { text, workbook };

QList<ParsedInvoice> readRows(const CellTable& table, CellSource source) {
    QList<ParsedInvoice> out;
    // A table needs a header and at least one row under it.
    if (table.size() < 2) return out;
    int headerRow = -1;
    SgkHeaderMap header;
    for (int i = 0; i < std::min<qsizetype>(kHeaderRows, table.size()); ++i) {
        header = mapSgkCsvHeader(table[i]);
        // Both columns are required, so title lines above the header are passed over. The loop
        // stops at once because `header` is overwritten on every turn and must stay that of the
        // found row.
        if (header.contains(SgkListField::invoiceNo) && header.contains(SgkListField::total)) {
            headerRow = i;
            break;
        }
    }
    if (headerRow < 0) return out;
    for (qsizetype r = headerRow + 1; r < table.size(); ++r) {
        const CellRow& row = table[r];
        // A field without a column and a row too short to reach it both read as empty text, so the
        // code below tests for emptiness alone.
        const auto cell = [&](const QString& field) {
            const int column = header.value(field, -1);
            if (column < 0 || column >= row.size()) return QString();
            return cellText(row[column]).trimmed();
        };
        const QString invoiceNo = cell(SgkListField::invoiceNo);
        if (invoiceNo.isEmpty()) continue;
        const QString totalText = cell(SgkListField::total);
        // The Turkish reading goes first; the stored form is tried only when that gives nothing.
        std::optional<double> total = parseTrAmount(totalText);
        // A workbook keeps a number cell in its plain stored form, "1234.5", which is no Turkish
        // amount but can mean nothing else.
        if (!total && source == CellSource::workbook && isStoredNumber(totalText))
            total = readFileDecimal(totalText);
        // Written as a negation so that a total that is not a number is dropped along with zero
        // and negative ones.
        if (!total || !(*total > 0)) continue;

        ParsedInvoice p;
        p.fromList = true;
        p.invoiceNo = invoiceNo;
        if (const QString ettn = cell(SgkListField::ettn); !ettn.isEmpty()) p.ettn = ettn;
        if (const QString fileNo = cell(SgkListField::fileNo); !fileNo.isEmpty()) p.fileNo = fileNo;
        // The date has to be read before the period, which falls back on it.
        p.invoiceDate = parseFlexibleDate(cell(SgkListField::date));
        p.period = sgkListPeriod(cell(SgkListField::period), p.invoiceDate);
        p.groupText = cell(SgkListField::group);
        bool ok = false;
        const int count = cell(SgkListField::count).toInt(&ok);
        // An unreadable or empty count becomes 0, which sameSgkInvoice() and toSgkInvoice() take
        // as a count the list does not carry.
        p.prescriptionCount = ok ? count : 0;
        p.totalPayable = *total;
        out.append(std::move(p));
    }
    return out;
}

// Each occurrence scores 1, and a line with the same count as the last line that had any scores 2
// more. Three lines with 3 semicolons each give 9 + 4 = 13; commas in the amounts of the last two,
// one per line, give 2 + 2 = 4, so ";" wins. Text with none of the candidates gets the comma.
QChar detectDelimiter(const QString& text) {
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    QChar best = u',';
    int bestScore = -1;
    for (const QChar candidate : {QChar(u','), QChar(u';'), QChar(u'\t'), QChar(u'|')}) {
        if (!text.contains(candidate)) continue;
        int score = 0;
        int lastCount = 0;
        for (qsizetype i = 0; i < std::min<qsizetype>(kScoredLines, lines.size()); ++i) {
            const int n = int(lines[i].count(candidate));
            score += n;
            if (n > 0) {
                if (n == lastCount) score += 2;
                lastCount = n;
            }
        }
        // Ties keep the candidate tried first.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

}  // namespace

QString normalizeSgkHeader(const QString& text) {
    static const QRegularExpression other = compileTextPattern(QStringLiteral("[^a-z0-9]"));
    QString s = text.toLower();
    s.replace(u'ı', u'i');
    s.replace(u'ğ', u'g');
    s.replace(u'ü', u'u');
    s.replace(u'ş', u's');
    s.replace(u'ö', u'o');
    s.replace(u'ç', u'c');
    // Removal comes last: before the folding it would delete "ö" outright and turn "ödenecek" into
    // "denecek", which no name matches.
    return s.remove(other);
}

SgkHeaderMap mapSgkCsvHeader(const QStringList& row) {
    return headerOf(row);
}

SgkHeaderMap mapSgkCsvHeader(const CellRow& row) {
    QStringList cells;
    cells.reserve(row.size());
    for (const QVariant& cell : row) cells << cellText(cell);
    return headerOf(cells);
}

QList<ParsedInvoice> parseSgkRows(const CellTable& table) {
    return readRows(table, CellSource::text);
}

QList<ParsedInvoice> parseSgkCsv(const QString& input) {
    QString text = input;
    // Line ends are unified first, so no carriage return stays behind in the last cell of a line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The mark has to go before the "sep=" test, which looks at the very start of the text.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    if (text.isEmpty()) return {};
    if (text.startsWith(QLatin1String("sep="))) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        if (lineEnd >= 0) {
            const QString named = text.mid(4, lineEnd - 4).trimmed();
            // For "sep=;" the text between "=" and the line end is ";", and only its first
            // character counts. When trimming leaves nothing, as for a tab, the delimiter is
            // guessed below with this line still in the text.
            if (!named.isEmpty()) return parseSgkRows(decodeCsv(text.mid(lineEnd + 1), named[0]));
        }
    }
    return parseSgkRows(decodeCsv(text, detectDelimiter(text)));
}

QList<ParsedInvoice> parseSgkXlsx(const QByteArray& bytes) {
    const XlsxBook book = XlsxBook::read(bytes);
    const QStringList sheets = book.sheetNames();
    if (sheets.isEmpty())
        throw XlsxException(
            QStringLiteral("Bu dosya bir Excel çalışma kitabı gibi görünmüyor (.xlsx bekleniyor)."));
    for (const QString& sheet : sheets) {
        QList<ParsedInvoice> found = readRows(book.rows(sheet), CellSource::workbook);
        // A sheet without a usable row is passed over, even if it has a header; once one yields
        // invoices, the others are not read. A workbook with no list in any sheet gives an empty
        // result, not an exception.
        if (!found.isEmpty()) return found;
    }
    return {};
}

std::optional<QString> sgkListPeriod(const QString& periodText, const std::optional<QDateTime>& date) {
    static const QRegularExpression yearMonth = compileTextPattern(QStringLiteral("(\\d{4})[-/.](\\d{1,2})"));
    const QRegularExpressionMatch m = yearMonth.match(periodText.trimmed());
    // The month is padded to two digits, so "2024/3" and "2024-03" give the same key. "03/2024"
    // does not match, as no month follows the year, and the date decides instead.
    if (m.hasMatch()) return m.captured(1) + u'-' + m.captured(2).rightJustified(2, u'0');
    if (!date) return std::nullopt;
    return QStringLiteral("%1-%2")
        .arg(date->date().year(), 4, 10, QLatin1Char('0'))
        .arg(date->date().month(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseFlexibleDate(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression dayMonthYear =
        compileTextPattern(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})"));
    const QRegularExpressionMatch m = dayMonthYear.match(text);
    // For 31.02.2024 the count starts at 1 January, goes one month on to 1 February and 30 days
    // further to 2 March 2024. The pattern is open at its end, so "05.03.2024 14:30" is accepted
    // and its time dropped.
    if (m.hasMatch()) {
        // Out-of-range days and months roll into the following month or year, as a calendar
        // built from its numbers does.
        const QDate day = QDate(m.captured(3).toInt(), 1, 1)
                              .addMonths(m.captured(2).toInt() - 1)
                              .addDays(m.captured(1).toInt() - 1);
        return QDateTime(day, QTime(0, 0));
    }
    // An ISO date begins with a four-digit year, so the pattern above cannot take it by mistake.
    return parseIsoDateTime(text);
}

}  // namespace davo
