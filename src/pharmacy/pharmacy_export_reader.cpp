/*
 * Recognises a pharmacy report by its column headings and turns the rows below them into typed
 * rows. Bytes are sorted into old Excel, new Excel or CSV, and findHeader looks for a known
 * heading among the first ten rows. RowTyper then maps columns to fields once and converts the
 * rows one by one. New Excel and CSV files are typed while they are being read; old Excel files
 * and ready tables go through parseBotanikRows. The routes share RowTyper and the same cell
 * readers, so a change to a field or number rule there reaches them all. Failures leave as
 * PharmacyImportException with a message for the user.
 */
#include "pharmacy/pharmacy_export_reader.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/stored_number.h"
#include "utils/csv_decoder.h"
#include "utils/csv_rows.h"
#include "utils/tr_number.h"
#include "utils/xls_book.h"
#include "utils/xlsx_book.h"

namespace davo {

namespace {

// These messages hold Turkish letters as UTF-8 bytes, so they are turned into text with
// QString::fromUtf8 where they are thrown.
const char* const kUnsupported = "Bu dosya türü desteklenmiyor. Excel (.xls, .xlsx) ya da CSV seçin.";
const char* const kUnknown =
    "Dosya tanınamadı. Botanik'ten alınan stok, ürün, satış toplamı, giriş faturası ya da fatura listesi "
    "raporlarından biri olmalı.";
// Used when findHeader returns a match without a kind: the report is recognised, but its rows
// cannot be tied to a name.
const char* const kTotalsOnly =
    "Bu rapor toplamları veriyor ama firma/ürün adı sütunu yok; hangi satırın kime ait olduğu "
    "anlaşılamıyor. Raporu ad sütunu görünür halde yeniden alın.";

// Exports may carry title lines above the headings. SheetRowTyper and csvHead hold back this many
// rows before deciding, so all routes search the same depth.
constexpr int kHeaderSearchRows = 10;

// ASCII digits only. QChar::isDigit would also accept digits of other scripts, which the value
// arithmetic in digitsAt could not handle.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "2024-01": four digits, "-", two digits and nothing else.
bool isMonthHeader(QStringView key) {
    // The length is checked first, so the fixed positions read below exist.
    if (key.size() != 7 || key[4] != u'-') return false;
    for (int i : {0, 1, 2, 3, 5, 6})
        if (!isDigit(key[i])) return false;
    return true;
}

// Digits with optional "." or "," groups, nothing else: a count or total line of a list
// ("125", "1.234,50"), not a product.
bool isOnlyNumber(QStringView text) {
    // Requiring a digit at both ends lets the loop look one character ahead: a separator can never
    // be the last character, so text[i + 1] stays in range.
    if (text.isEmpty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) continue;
        // A separator must be followed by a digit, so "1.234,50" passes while "1..2" fails at the
        // first dot.
        if ((c == u'.' || c == u',') && isDigit(text[i + 1])) continue;
        return false;
    }
    return true;
}

// Leading digits of `text` from `at`: at least `min`, at most `max`; -1 when fewer.
int digitsAt(QStringView text, qsizetype& at, int min, int max) {
    // The callers ask for at most four digits, so the value cannot overflow. `at` stays behind the
    // digits read even when there were too few; the callers give up in that case.
    int value = 0;
    int count = 0;
    while (at < text.size() && count < max && isDigit(text[at])) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++count;
    }
    return count >= min ? value : -1;
}

// Steps over one separator and leaves `at` alone when there is none. With anyOfThree false only
// "-" counts, which is what isoDate asks for.
bool separatorAt(QStringView text, qsizetype& at, bool anyOfThree) {
    if (at >= text.size()) return false;
    const QChar c = text[at];
    if (c == u'-' || (anyOfThree && (c == u'.' || c == u'/'))) {
        ++at;
        return true;
    }
    return false;
}

// Local midnight of a day. Asking the time-zone rules costs a look at the zone file each time,
// and an export repeats the same few hundred days, so one import keeps what it asked.
thread_local QHash<qint64, QDateTime> midnights;

// Returns the start of the day, which is not 00:00 where a clock change skips midnight. The Julian
// day number is the key, so equal days share one entry.
QDateTime localMidnight(const QDate& date) {
    const qint64 day = date.toJulianDay();
    const auto it = midnights.constFind(day);
    if (it != midnights.cend()) return *it;
    // A bound on memory: dropping the whole cache costs only repeated lookups, as callers receive
    // copies and not references into it.
    if (midnights.size() > 100000) midnights.clear();
    return *midnights.insert(day, date.startOfDay());
}

// Day, month and year carried over like a calendar constructor: 31.02 is 2 March, month 13 is
// January of the next year, day 0 the last day of the month before.
std::optional<QDateTime> carriedDate(int year, int month, int day) {
    // Only the year must be valid by itself; month and day are offsets from 1 January. For
    // 31.02.2024, one month added gives 1 February, and 30 days more give 2 March.
    const QDate first(year, 1, 1);
    if (!first.isValid()) return std::nullopt;
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    if (!date.isValid()) return std::nullopt;
    return localMidnight(date);
}

// "05.01.2024", "5/1/2024", "05-01-2024", anything after the year ignored.
std::optional<QDateTime> trDate(QStringView text) {
    // A text such as "2024-01-05" fails here early: two digits are read as the day, and the next
    // character "2" is no separator. That lets dateOfText try this form before the ISO one.
    qsizetype at = 0;
    const int day = digitsAt(text, at, 1, 2);
    if (day < 0 || !separatorAt(text, at, true)) return std::nullopt;
    const int month = digitsAt(text, at, 1, 2);
    if (month < 0 || !separatorAt(text, at, true)) return std::nullopt;
    // Exactly four digits are needed, so a date with a two-digit year is not accepted.
    const int year = digitsAt(text, at, 4, 4);
    if (year < 0) return std::nullopt;
    return carriedDate(year, month, day);
}

// "2024-01-05", "2024-1-5", anything after the day ignored.
std::optional<QDateTime> isoDate(QStringView text) {
    // The year must come first with four digits and "-" between the parts, so a text has to fail
    // trDate before it gets here.
    qsizetype at = 0;
    const int year = digitsAt(text, at, 4, 4);
    if (year < 0 || !separatorAt(text, at, false)) return std::nullopt;
    const int month = digitsAt(text, at, 1, 2);
    if (month < 0 || !separatorAt(text, at, false)) return std::nullopt;
    const int day = digitsAt(text, at, 1, 2);
    if (day < 0) return std::nullopt;
    return carriedDate(year, month, day);
}

// Reads a spreadsheet day number, where 45296 is 5 January 2024. The bounds are exclusive and keep
// ordinary small or very large numbers from passing as dates. A fraction is the time of day and is
// dropped, so 45296.75 gives the same midnight; NaN fails both comparisons and gives none.
std::optional<QDateTime> serialDate(double value) {
    // As excelSerialToDate: calendar days from 30 December 1899.
    if (value > 20000 && value < 80000)
        return localMidnight(QDate(1899, 12, 30).addDays(qint64(std::floor(value))));
    return std::nullopt;
}

// ---- header search ---------------------------------------------------------------------------

struct HeaderMatch {
    // Index in the searched table; the data starts one row below it.
    int row = -1;
    std::optional<PharmacyDataKind> kind;  // none: the totals-without-names failure
    // One key per cell, empty ones included, so that an index in this list is also the column
    // number.
    QStringList keys;
};

// Tries the rows from the top and stops at the first that fits. A row is judged by its set of
// keys, so column order and additional columns do not matter.
std::optional<HeaderMatch> findHeader(const CellTable& table) {
    for (int i = 0; i < table.size() && i < kHeaderSearchRows; ++i) {
        QStringList keys;
        QSet<QString> set;
        for (const QVariant& cell : table.at(i)) {
            keys << normalizeHeader(cell);
            if (!keys.back().isEmpty()) set.insert(keys.back());
        }
        if (const auto kind = kindOf(set)) return HeaderMatch{i, kind, keys};
        // This is tested after kindOf, so a row that fits a full report is never taken for the
        // totals-only one. It also ends the search, and the caller can then give the more exact
        // message.
        if (set.contains(QStringLiteral("recsay")) && set.contains(QStringLiteral("netsattop")) &&
            !set.contains(QStringLiteral("barkod")))
            return HeaderMatch{i, std::nullopt, keys};
    }
    return std::nullopt;
}

// The table form of CSV reading. parseCsv follows the same delimiter choice without building the
// whole table, so the two must stay in step.
CellTable readCsv(const QByteArray& bytes) {
    QString text = decodeCsvText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype newline = text.indexOf(u'\n');
    // The delimiter is judged from the first line alone; without a line break the whole text
    // counts as that line.
    const QChar delimiter = csvDelimiterOf(QStringView(text).left(newline < 0 ? text.size() : newline));
    CellTable table = decodeCsv(text, delimiter);
    if (findHeader(table)) return table;
    // A title line above a comma header can carry more semicolons than commas (or none of
    // either); the other delimiter gets its chance before the file is called unknown.
    CellTable other = decodeCsv(text, delimiter == u',' ? QChar(u';') : QChar(u','));
    // When neither delimiter gives a header, the table of the first guess is returned and the
    // caller decides what that means.
    return findHeader(other) ? other : table;
}

// ---- cell readers ------------------------------------------------------------------------------

QString textOfNumber(double d) {
    // Whole numbers are written without exponent or decimals, so a barcode held as a double,
    // 8690000000001, keeps all its digits instead of becoming "8.690000000001e+12".
    if (std::isfinite(d) && d == std::round(d)) return QString::number(d, 'f', 0);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// `text` trimmed already.
double numOfText(QStringView text) {
    // Without a comma the text is passed on unchanged, dots included; dots are dropped only when a
    // comma shows the Turkish notation. Unreadable text counts as 0.
    if (!text.contains(u',')) return readFileDecimal(text).value_or(0);
    // Turkish notation ("1.234,56"): the dots group thousands and the comma is the point.
    QVarLengthArray<QChar, 64> plain;
    for (const QChar c : text) {
        // "1.234,56" becomes "1234.56" here. The buffer holds 64 characters before it needs the
        // heap, which spares an allocation for usual cell texts.
        if (c == u'.') continue;
        plain.append(c == u',' ? QChar(u'.') : c);
    }
    return readFileDecimal(QStringView(plain.constData(), plain.size())).value_or(0);
}

// `text` trimmed already.
std::optional<QDateTime> dateOfText(QStringView text) {
    // The order separates the forms: "45296" fails trDate after "45" and isoDate after "4529",
    // since no separator follows, and is then read as a day number.
    if (auto d = trDate(text)) return d;
    if (auto d = isoDate(text)) return d;
    if (const auto n = readFileDecimal(text)) return serialDate(*n);
    return std::nullopt;
}

// One cell as the column parsers read it: a text (a view into the row it came from), a double,
// or any other value, read through its QVariant.
struct CellRef {
    // Number is for doubles alone; integers, booleans and other values go under Other and through
    // textOf, numOf and dateOf.
    enum class Type : quint8 { Empty, Text, Number, Other };
    Type type = Type::Empty;
    // Borrowed characters: the row or reader buffer behind them must stay unchanged until the cell
    // has been read.
    QStringView text;
    double number = 0;
    const QVariant* other = nullptr;
};

// Wraps a cell without copying its text. The result points into `v`, so `v` must outlive it; a
// temporary must not be passed.
CellRef refOf(const QVariant& v) {
    CellRef ref;
    if (!v.isValid() || v.isNull()) return ref;
    if (v.typeId() == QMetaType::QString) {
        ref.type = CellRef::Type::Text;
        // Reading the QString inside the variant directly avoids the copy that toString() would
        // return; the type check above makes the cast valid.
        ref.text = *static_cast<const QString*>(v.constData());
    } else if (v.typeId() == QMetaType::Double) {
        ref.type = CellRef::Type::Number;
        ref.number = v.toDouble();
    } else {
        ref.type = CellRef::Type::Other;
        ref.other = &v;
    }
    return ref;
}

// Identical texts of one column share one copy: an export repeats its depots, products, dates
// and invoice numbers row after row, and a text costs more memory than the bytes it came from.
// A column whose texts hardly repeat stops collecting after a bound and only keeps its last.
class TextPool {
public:
    // Looks first at the last text of the column, then in the collected ones, and makes a new
    // string only when both fail. Thus a run of equal depots costs one comparison per row and one
    // allocation in all.
    QString get(QStringView text, int column) {
        if (text.isEmpty()) return {};
        // A negative column has no pool slot, so the text is simply copied.
        if (column < 0) return text.toString();
        if (size_t(column) >= columns_.size()) columns_.resize(size_t(column) + 1);
        Column& c = columns_[size_t(column)];
        if (c.last == text) return c.last;
        const auto it = c.seen.constFind(text);
        // The shared copy also becomes the last text, so that the next equal row takes the short
        // path.
        if (it != c.seen.cend()) return c.last = *it;
        c.last = text.toString();
        // The key views the value's characters, which stay where they are while it lives.
        if (c.seen.size() < kMaxPerColumn) c.seen.insert(QStringView(c.last), c.last);
        return c.last;
    }

private:
    // A bound per column of 32768 distinct texts. Once it is reached, texts already collected are
    // still found, while new ones are held only as `last`.
    static constexpr qsizetype kMaxPerColumn = 1 << 15;
    struct Column {
        QHash<QStringView, QString> seen;
        QString last;
    };
    std::vector<Column> columns_;
};

// ---- column parsing --------------------------------------------------------------------------

class Columns {
public:
    // Maps each heading to its position. Blank headings are skipped, and when a heading occurs
    // twice the leftmost column wins.
    explicit Columns(const QStringList& keys) {
        for (int i = 0; i < keys.size(); ++i)
            if (!keys.at(i).isEmpty() && !map_.contains(keys.at(i))) map_.insert(keys.at(i), i);
    }
    // Position of `key`, else of `alternative`; -1 when neither is a column.
    int at(const char* key, const char* alternative = nullptr) const {
        // A null key stands for a field the report kind does not have; the resulting -1 makes
        // cell() deliver an empty cell.
        if (!key) return -1;
        const int i = map_.value(QLatin1String(key), -1);
        if (i >= 0 || !alternative) return i;
        return map_.value(QLatin1String(alternative), -1);
    }

private:
    QHash<QString, int> map_;
};

// Turns the rows below a header into the typed rows of its kind, one row at a time, whatever
// they were read from.
class RowTyper {
public:
    // Resolves the headings once, so that typing a row needs no lookup by name. `out` is held by
    // reference and must outlive this object; its rows are appended to, not replaced.
    RowTyper(PharmacyDataKind kind, const QStringList& keys, ParsedPharmacyFile& out)
        : kind_(kind), keys_(keys), out_(out) {
        midnights.clear();  // the time zone may have changed since the last import
        out_.kind = kind;
        const Columns c(keys);
        using K = PharmacyDataKind;
        switch (kind) {
            case K::Products:
            case K::Stock:
                // The order of this list is the contract with addProduct: slot 0 is the barcode,
                // slot 1 the name, and so on to slot 9, the stock. The second name in a pair is
                // used only if the first is missing.
                setColumns(c, {{"barkod"},
                               {"urunadi"},
                               {"firma"},
                               {"uruntipi", "uruntip"},
                               {"etiketfiyati", "fiyati"},
                               {"kdv"},
                               {"etkin", "etkinmad"},
                               {"atc"},
                               {"kategori"},
                               {"stok"}});
                break;
            case K::SalesAll:
            case K::SalesRx:
            case K::SalesRetail: {
                const bool all = kind == K::SalesAll;
                const bool rx = kind == K::SalesRx;
                // The three sales reports share addSale, but their headings differ in meaning:
                // "satistoplami" is the gross column in SalesAll and SalesRetail, yet the net
                // column in SalesRx. Only SalesAll has firm and type columns; the other two leave
                // those fields empty.
                setColumns(c, {{"barkod"},
                               {"urunadi"},
                               {all ? "firmaadi" : nullptr},
                               {all ? "uruntipadi" : nullptr},
                               {all  ? "satissayisi"
                                : rx ? "recsayisi"
                                     : "topsat"},
                               {all ? "satadettop" : "topadet"},
                               {all  ? "satistoplami"
                                : rx ? "sattoplami"
                                     : "satistoplami"},
                               {all  ? "netsatistop"
                                : rx ? "satistoplami"
                                     : "netsattop"},
                               {all  ? "maliyet"
                                : rx ? "maliyettoplami"
                                     : "maliyet"},
                               {all  ? "kar"
                                : rx ? "kartoplami"
                                     : "kartl"}});
                break;
            }
            case K::Purchases:
                // Slots as addPurchase reads them. Here the name comes before the barcode, unlike
                // in the product and sales lists.
                setColumns(c, {{"urunadi"},
                               {"barkod"},
                               {"fattar"},
                               {"depoadi"},
                               {"fatno"},
                               {"adet"},
                               {"mf"},
                               {"etiketfiy"},
                               {"alistutari"},
                               {"kdvoran"},
                               {"vadetar"}});
                break;
            case K::Invoices:
                // Slots as addInvoice reads them, from the invoice number in slot 0 to the total
                // in slot 8.
                setColumns(c, {{"faturano"},
                               {"faturatarihi"},
                               {"ilgilitip"},
                               {"ilgiliadi"},
                               {"etikettutari"},
                               {"mftutari"},
                               {"kdvsiztutar"},
                               {"kdvtutar"},
                               {"toplamtutar"}});
                break;
            case K::DepotMonthly:
                // The months are columns of their own, as many as the report spans, so their
                // positions are gathered in a list rather than in fixed slots.
                for (int i = 0; i < keys.size(); ++i)
                    if (isMonthHeader(keys.at(i))) months_ << i;
                setColumns(c, {{"depoadi"}});
                break;
            default:
                // The remaining kinds share FactRow, so they differ only in which columns feed its
                // general fields.
                setFactColumns(c);
                break;
        }
    }

    // Room for about `rows` typed rows, so the list does not grow by copying itself.
    void reserve(qsizetype rows) {
        using K = PharmacyDataKind;
        switch (kind_) {
            case K::Products:
            case K::Stock:
                out_.products.reserve(rows);
                break;
            case K::SalesAll:
            case K::SalesRx:
            case K::SalesRetail:
                out_.sales.reserve(rows);
                break;
            case K::Purchases:
                out_.purchases.reserve(rows);
                break;
            case K::Invoices:
                out_.invoices.reserve(rows);
                break;
            case K::DepotMonthly:
                // One depot line yields a row per non-zero month, so the line count says little
                // about the size of the result.
                break;
            default:
                out_.facts.reserve(rows);
                break;
        }
    }

    // Types one row and appends what it yields, possibly nothing. The cells are borrowed for this
    // call only: the fields that are kept are copied, and the pointer must not be used after the
    // caller refills its buffer.
    void add(const CellRef* cells, qsizetype count) {
        cells_ = cells;
        count_ = count;
        using K = PharmacyDataKind;
        switch (kind_) {
            case K::Products:
            case K::Stock:
                addProduct();
                break;
            case K::SalesAll:
            case K::SalesRx:
            case K::SalesRetail:
                addSale();
                break;
            case K::Purchases:
                addPurchase();
                break;
            case K::Invoices:
                addInvoice();
                break;
            case K::DepotMonthly:
                addDepotMonths();
                break;
            default:
                addFact();
                break;
        }
    }

private:
    // A null `key` marks a slot the report kind does not fill.
    struct Key {
        const char* key;
        const char* alternative = nullptr;
    };

    // Fills the slots in list order. A list may have at most eleven entries, the size of col_;
    // slots beyond a shorter list keep their -1.
    void setColumns(const Columns& c, std::initializer_list<Key> keys) {
        int i = 0;
        for (const Key& k : keys) col_[i++] = c.at(k.key, k.alternative);
    }

    void setFactColumns(const Columns& c) {
        using K = PharmacyDataKind;
        // Columns of text1..text3 and num1..num4; none is a constant "" or 0.
        switch (kind_) {
            case K::SalesMonthly:
                // Slots 0 to 2 become text1 to text3 and slots 3 to 6 become num1 to num4, so here
                // num1 is "adet" and num4 is "islem".
                setColumns(c, {{"ay"}, {"kanal"}, {"barkod"}, {"adet"}, {"net"}, {"maliyet"}, {"islem"}});
                break;
            case K::SalesDaily:
                setColumns(c, {{"tarih"}, {"kanal"}, {nullptr}, {"islem"}, {"tutar"}, {"nakit"}, {"kart"}});
                break;
            case K::SalesHourly:
                // The third text has no column of its own: addFact joins the "gun" and "saat"
                // columns for it, which is why they are kept apart in day_ and hour_.
                setColumns(c, {{"yil"}, {"kanal"}, {nullptr}, {"islem"}, {"tutar"}, {nullptr}, {nullptr}});
                day_ = c.at("gun");
                hour_ = c.at("saat");
                break;
            case K::Transfers:
                setColumns(c, {{"ay"}, {"yon"}, {"barkod"}, {"adet"}, {"tutar"}, {nullptr}, {nullptr}});
                break;
            case K::OutInvoices:
                setColumns(c, {{"ay"}, {"ilgili"}, {"barkod"}, {"adet"}, {"tutar"}, {"gecis"}, {nullptr}});
                break;
            case K::Inventory:
                setColumns(
                    c,
                    {{"tarih"}, {"envanter"}, {"barkod"}, {"adet"}, {"birimmaliyet"}, {nullptr}, {nullptr}});
                break;
            case K::Expiry:
                setColumns(c, {{"miad"}, {nullptr}, {"barkod"}, {"adet"}, {nullptr}, {nullptr}, {nullptr}});
                break;
            case K::Credit:
                setColumns(
                    c,
                    {{"ay"}, {nullptr}, {nullptr}, {"verilen"}, {"tahsil"}, {"verilenfis"}, {"tahsilfis"}});
                break;
            default:
                break;
        }
    }

    // A missing column and a row shorter than the header both give an empty cell, so the readers
    // below need no range checks. The empty cell is static because a reference to it is returned.
    const CellRef& cell(int column) const {
        static const CellRef empty;
        return column >= 0 && column < count_ ? cells_[column] : empty;
    }

    // The cell's trimmed text from the pool. Numbers are written by textOfNumber, so a barcode
    // reads the same whether the file stored it as a number or as plain digits.
    QString text(int column) {
        const CellRef& c = cell(column);
        switch (c.type) {
            case CellRef::Type::Empty:
                return {};
            case CellRef::Type::Text:
                return pool_.get(c.text.trimmed(), column);
            case CellRef::Type::Number:
                return pool_.get(textOfNumber(c.number), column);
            case CellRef::Type::Other:
                break;
        }
        return pool_.get(textOf(*c.other), column);
    }

    // Tells a blank cell from one that holds 0, which num() cannot do. It builds no pooled string,
    // so testing a cell does not fill the pool.
    bool noText(int column) const {
        const CellRef& c = cell(column);
        switch (c.type) {
            case CellRef::Type::Empty:
                return true;
            case CellRef::Type::Text:
                return c.text.trimmed().isEmpty();
            case CellRef::Type::Number:
                return false;
            case CellRef::Type::Other:
                break;
        }
        return textOf(*c.other).isEmpty();
    }

    // Blank and unreadable cells count as 0; a caller that must know the difference asks noText
    // first.
    double num(int column) const {
        const CellRef& c = cell(column);
        switch (c.type) {
            case CellRef::Type::Empty:
                return 0;
            case CellRef::Type::Text:
                return numOfText(c.text.trimmed());
            case CellRef::Type::Number:
                return c.number;
            case CellRef::Type::Other:
                break;
        }
        return numOf(*c.other);
    }

    // None when the cell is blank or fits no date form; the caller decides whether the row can do
    // without.
    std::optional<QDateTime> date(int column) const {
        const CellRef& c = cell(column);
        switch (c.type) {
            case CellRef::Type::Empty:
                return std::nullopt;
            case CellRef::Type::Text:
                return dateOfText(c.text.trimmed());
            case CellRef::Type::Number:
                return serialDate(c.number);
            case CellRef::Type::Other:
                break;
        }
        return dateOf(*c.other);
    }

    void addProduct() {
        ProductRow r;
        r.name = text(col_[1]);
        // A product must have a name; it is checked before the other fields are converted.
        if (r.name.isEmpty()) return;
        r.barcode = text(col_[0]);
        // A number as a name is refused only when the barcode is missing too: a closing line "125"
        // is dropped, while a product with a barcode and the name "125" stays.
        if (r.barcode.isEmpty() && isOnlyNumber(r.name)) return;
        r.firm = text(col_[2]);
        r.type = text(col_[3]);
        r.labelPrice = num(col_[4]);
        r.vatRate = num(col_[5]);
        r.activeIngredient = text(col_[6]);
        r.atc = text(col_[7]);
        r.category = text(col_[8]);
        // Stock is set only when the cell has content, so a blank cell or a report without that
        // column stays distinct from a stated stock of 0.
        if (col_[9] >= 0 && !noText(col_[9])) r.stock = num(col_[9]);
        out_.products.append(std::move(r));
    }

    void addSale() {
        SaleRow r;
        r.barcode = text(col_[0]);
        r.name = text(col_[1]);
        // Either barcode or name is enough to identify a sale; a line with neither is skipped.
        if (r.barcode.isEmpty() && r.name.isEmpty()) return;
        r.firm = text(col_[2]);
        r.type = text(col_[3]);
        r.saleCount = num(col_[4]);
        r.units = num(col_[5]);
        r.gross = num(col_[6]);
        r.net = num(col_[7]);
        r.cost = num(col_[8]);
        r.profit = num(col_[9]);
        out_.sales.append(std::move(r));
    }

    void addPurchase() {
        PurchaseRow r;
        r.name = text(col_[0]);
        r.barcode = text(col_[1]);
        if (r.name.isEmpty() && r.barcode.isEmpty()) return;
        const std::optional<QDateTime> when = date(col_[2]);
        // A purchase without a readable invoice date is left out, as the row's date field has to
        // be filled.
        if (!when) return;
        r.date = *when;
        r.depot = text(col_[3]);
        r.invoiceNo = text(col_[4]);
        r.units = num(col_[5]);
        r.freeUnits = num(col_[6]);
        r.labelPrice = num(col_[7]);
        r.purchasePrice = num(col_[8]);
        r.vatRate = num(col_[9]);
        // The due date is optional: an unreadable one leaves the field empty and keeps the row.
        r.dueDate = date(col_[10]);
        out_.purchases.append(std::move(r));
    }

    void addInvoice() {
        InvoiceRow r;
        r.invoiceNo = text(col_[0]);
        // Number and date are both required here, which also drops blank lines and closing lines
        // that lack either.
        if (r.invoiceNo.isEmpty()) return;
        const std::optional<QDateTime> when = date(col_[1]);
        if (!when) return;
        r.date = *when;
        r.partyType = text(col_[2]);
        r.party = text(col_[3]);
        r.labelTotal = num(col_[4]);
        r.freeGoodsTotal = num(col_[5]);
        r.netTotal = num(col_[6]);
        r.vatTotal = num(col_[7]);
        r.total = num(col_[8]);
        out_.invoices.append(std::move(r));
    }

    // Turns a wide line into several narrow rows. With the headings "depoadi", "2024-01",
    // "2024-02" and the cells A, 100, 0, one row comes out: A, "2024-01", 100.
    void addDepotMonths() {
        const QString name = text(col_[0]);
        if (name.isEmpty()) return;
        for (const int m : months_) {
            // A line may end before the last month column; the months it lacks give no row.
            if (count_ <= m) continue;
            const double amount = num(m);
            if (amount != 0) out_.depotMonths.append(DepotMonthRow{name, keys_.at(m), amount});
        }
    }

    void addFact() {
        bool blank = true;
        // Looks at the cells of the whole row, not just the mapped ones, and stops at the first
        // with content.
        for (int i = 0; i < count_ && blank; ++i) blank = noText(i);
        if (blank) return;
        FactRow r;
        r.text1 = text(col_[0]);
        // The first text is the month, date, year or expiry column, depending on the kind, and a
        // row without it is not kept.
        if (r.text1.isEmpty()) return;
        r.text2 = text(col_[1]);
        if (kind_ == PharmacyDataKind::SalesHourly) {
            const QString joined = text(day_) + u'-' + text(hour_);
            // The joined text, such as "3-14", belongs to no single column, so it is pooled under
            // an index one past the last heading and does not mix with the texts of a real column.
            r.text3 = pool_.get(joined, int(keys_.size()));
        } else {
            r.text3 = text(col_[2]);
        }
        r.num1 = num(col_[3]);
        r.num2 = num(col_[4]);
        r.num3 = num(col_[5]);
        r.num4 = num(col_[6]);
        out_.facts.append(std::move(r));
    }

    PharmacyDataKind kind_;
    // A copy of the headings, as addDepotMonths needs the month texts after the constructor's
    // argument may be gone.
    QStringList keys_;
    ParsedPharmacyFile& out_;
    TextPool pool_;
    // Column numbers by slot; what a slot means depends on kind_. -1 reads as an empty cell.
    int col_[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    QList<int> months_;
    int day_ = -1;
    int hour_ = -1;
    const CellRef* cells_ = nullptr;
    qsizetype count_ = 0;
};

// ---- reading CSV straight into typed rows ------------------------------------------------------

// The first rows of a CSV file as a table (texts only), and where the row after each begins.
struct CsvHead {
    CellTable rows;
    // Parallel to `rows`: ends[i] is where row i + 1 begins, so seeking to the header's entry
    // lands on the first data row.
    QList<qsizetype> ends;
};

// Reads from the first row with `delimiter`.
CsvHead csvHead(CsvRowReader& reader, QChar delimiter) {
    // May be called again with another delimiter, as it goes back to the start each time. The
    // fields are copied to strings because the table must outlive the reader's current row.
    CsvHead head;
    reader.setDelimiter(delimiter);
    reader.seek(0);
    while (head.rows.size() < kHeaderSearchRows && reader.next()) {
        CellRow row;
        row.reserve(reader.fieldCount());
        for (qsizetype i = 0; i < reader.fieldCount(); ++i) row.append(reader.field(i).toString());
        head.rows.append(std::move(row));
        head.ends.append(reader.position());
    }
    return head;
}

ParsedPharmacyFile parseCsv(const QByteArray& bytes) {
    CsvRowReader reader(bytes);
    // The first guess comes from the first line alone, which may be a title and not the header.
    QChar delimiter = csvDelimiterOf(reader.firstLine());
    CsvHead head = csvHead(reader, delimiter);
    std::optional<HeaderMatch> header = findHeader(head.rows);
    if (!header) {
        // As readCsv: the other delimiter gets its chance before the file is called unknown.
        const QChar other = delimiter == u',' ? QChar(u';') : QChar(u',');
        CsvHead second = csvHead(reader, other);
        if ((header = findHeader(second.rows))) {
            delimiter = other;
            // Delimiter and head are replaced together: the row ends belong to the split that
            // found the header, and the seek below relies on them.
            head = std::move(second);
        }
    }
    if (!header) throw PharmacyImportException(QString::fromUtf8(kUnknown));
    if (!header->kind) throw PharmacyImportException(QString::fromUtf8(kTotalsOnly));

    ParsedPharmacyFile file;
    RowTyper typer(*header->kind, header->keys, file);
    reader.setDelimiter(delimiter);
    reader.seek(head.ends.at(header->row));
    // The number of lines left serves as an estimate of the row count, not as a limit.
    typer.reserve(reader.linesFrom(reader.position()));
    QVarLengthArray<CellRef, 32> cells;
    while (reader.next()) {
        cells.resize(reader.fieldCount());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // CSV has no cell types, so even a blank field is Text; the readers trim it and treat
            // it as empty.
            cells[i].type = CellRef::Type::Text;
            // The view is used up by typer.add before the reader moves to the next row.
            cells[i].text = reader.field(i);
        }
        typer.add(cells.constData(), cells.size());
    }
    return file;
}

// ---- reading sheet rows straight into typed rows -----------------------------------------------

// The typed rows of one sheet handed over row by row, as parseBotanikRows gives them for the
// whole table: the first rows wait for the header, the rows below it are typed as they come.
class SheetRowTyper {
public:
    // Takes over the row's contents while the header is still being sought; later rows are only
    // read, so the caller must not count on finding its row unchanged.
    void add(CellRow& row) {
        ++rows_;
        if (typer_) {
            type(row);
        } else if (!decided_) {
            head_.append(std::move(row));
            // The tenth row triggers the decision, so at most ten rows are held however long the
            // sheet is.
            if (head_.size() == kHeaderSearchRows) decide();
        }
        // Without a header the rest of the sheet is only read to its end, so that a reader's
        // failure further down still wins over "unknown file".
    }
    bool empty() const { return rows_ == 0; }
    ParsedPharmacyFile finish() {
        // A sheet with fewer than ten rows has not been decided yet; without this step a short
        // report would end as unknown.
        if (!decided_) decide();
        if (!header_) throw PharmacyImportException(QString::fromUtf8(kUnknown));
        if (!header_->kind) throw PharmacyImportException(QString::fromUtf8(kTotalsOnly));
        // Moves the result out, so finish() is the last call on an object.
        return std::move(file_);
    }

private:
    void decide() {
        decided_ = true;
        header_ = findHeader(head_);
        if (header_ && header_->kind) {
            // The typer keeps a reference to file_, so this object must stay where it is once the
            // header has been found.
            typer_.emplace(*header_->kind, header_->keys, file_);
            // The waiting rows under the header are typed first, which keeps the order of the
            // sheet.
            for (qsizetype i = header_->row + 1; i < head_.size(); ++i) type(head_[i]);
        }
        head_.clear();
    }
    void type(const CellRow& row) {
        cells_.resize(row.size());
        for (qsizetype j = 0; j < row.size(); ++j) cells_[j] = refOf(row.at(j));
        typer_->add(cells_.constData(), cells_.size());
    }

    qsizetype rows_ = 0;
    CellTable head_;
    bool decided_ = false;
    std::optional<HeaderMatch> header_;
    ParsedPharmacyFile file_;
    std::optional<RowTyper> typer_;
    QVarLengthArray<CellRef, 32> cells_;
};

// The first worksheet with any row, as readPharmacyTable picks it.
ParsedPharmacyFile parseXlsx(const QByteArray& bytes) {
    try {
        const XlsxBook book = XlsxBook::read(bytes);
        for (const QString& sheet : book.sheetNames()) {
            SheetRowTyper typer;
            book.readRows(sheet, [&typer](CellRow& row) { typer.add(row); });
            // The first sheet with rows settles the outcome: if it has no known header, finish()
            // throws and later sheets are not tried.
            if (!typer.empty()) return typer.finish();
        }
        // With no rows in any sheet, an unused typer is finished so that the usual "unknown file"
        // exception is thrown.
        return SheetRowTyper().finish();
    } catch (const XlsxException& e) {
        throw PharmacyImportException(e.message());
    }
}

// Goes by the extension or by the "PK" that starts a ZIP archive, the container of .xlsx, so a
// renamed workbook is still recognised. `lowerName` must be in lower case already.
bool isXlsxFile(const QByteArray& bytes, const QString& lowerName) {
    return lowerName.endsWith(QLatin1String(".xlsx")) || (bytes.size() > 2 && bytes.startsWith("PK"));
}

bool isCsvFile(const QString& lowerName) {
    return lowerName.endsWith(QLatin1String(".csv")) || lowerName.endsWith(QLatin1String(".txt"));
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

CellTable readPharmacyTable(const QByteArray& bytes, const QString& fileName) {
    const QString name = fileName.toLower();
    // Content goes before the name: an old Excel file is recognised by its bytes even when it is
    // called .xlsx or .csv.
    if (looksLikeXls(bytes)) {
        try {
            return XlsBook::readFirstRows(bytes);
        } catch (const XlsException& e) {
            throw PharmacyImportException(e.message());
        }
    }
    if (isXlsxFile(bytes, name)) {
        try {
            const XlsxBook book = XlsxBook::read(bytes);
            for (const QString& sheet : book.sheetNames()) {
                CellTable rows = book.rows(sheet);
                if (!rows.isEmpty()) return rows;
            }
            // A workbook without rows gives an empty table here, whereas readPharmacyFile reports
            // it as an unknown file.
            return {};
        } catch (const XlsxException& e) {
            throw PharmacyImportException(e.message());
        }
    }
    if (isCsvFile(name)) return readCsv(bytes);
    throw PharmacyImportException(QString::fromUtf8(kUnsupported));
}

// Tests the formats in the same order as readPharmacyTable, so both take a file for the same type.
// Only the old Excel format still builds the whole table first.
ParsedPharmacyFile readPharmacyFile(const QByteArray& bytes, const QString& fileName) {
    const QString name = fileName.toLower();
    if (looksLikeXls(bytes)) return parseBotanikRows(readPharmacyTable(bytes, fileName));
    if (isXlsxFile(bytes, name)) return parseXlsx(bytes);
    if (isCsvFile(name)) return parseCsv(bytes);
    throw PharmacyImportException(QString::fromUtf8(kUnsupported));
}

// Finds the header and hands the rows beneath it to parseKindRows; title rows above it are
// ignored.
ParsedPharmacyFile parseBotanikRows(const CellTable& table) {
    const std::optional<HeaderMatch> header = findHeader(table);
    if (!header) throw PharmacyImportException(QString::fromUtf8(kUnknown));
    if (!header->kind) throw PharmacyImportException(QString::fromUtf8(kTotalsOnly));
    return parseKindRows(*header->kind, header->keys, table, header->row + 1);
}

// Reduces a heading to a plain key of a-z, 0-9 and "-": "Ürün Adı" and "URUN ADI" both become
// "urunadi". The hyphen is kept because isMonthHeader needs it in "2024-01".
QString normalizeHeader(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull()) return {};
    const QString raw = cell.typeId() == QMetaType::QString ? cell.toString() : textOf(cell);
    QString out;
    out.reserve(raw.size());
    for (const QChar ch : raw) {
        char16_t c = ch.unicode();
        // The Turkish i letters are settled before lowering, so that dotted and dotless forms give
        // the same "i" and do not depend on general case rules.
        if (c == u'İ' || c == u'I' || c == u'ı') {
            out += u'i';
            continue;
        }
        c = QChar::toLower(c);
        switch (c) {
            case u'ş':
                c = u's';
                break;
            case u'ğ':
                c = u'g';
                break;
            case u'ü':
            case u'û':
                c = u'u';
                break;
            case u'ö':
                c = u'o';
                break;
            case u'ç':
                c = u'c';
                break;
            case u'â':
                c = u'a';
                break;
            case u'î':
                c = u'i';
                break;
            default:
                break;
        }
        // Spaces, dots and other signs are dropped, as are letters not mapped above.
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-') out += QChar(c);
    }
    return out;
}

// Returns the first rule whose keys are all present, so the order is part of the logic: a purchase
// list also has "depoadi" and must be tested before DepotMonthly, and Stock comes before the
// broader Products.
std::optional<PharmacyDataKind> kindOf(const QSet<QString>& keys) {
    using K = PharmacyDataKind;
    struct Rule {
        K kind;
        std::initializer_list<const char*> keys;
    };
    static const Rule rules[] = {
        {K::SalesMonthly, {"ay", "kanal", "net", "maliyet"}},
        {K::SalesDaily, {"tarih", "kanal", "nakit", "kart"}},
        {K::SalesHourly, {"yil", "gun", "saat", "kanal"}},
        {K::Transfers, {"ay", "yon", "barkod"}},
        {K::OutInvoices, {"ay", "ilgili", "barkod"}},
        {K::Inventory, {"envanter", "birimmaliyet"}},
        {K::Expiry, {"miad", "barkod", "adet"}},
        {K::Credit, {"ay", "verilen", "tahsil"}},
        {K::Purchases, {"depoadi", "fatno", "alistutari"}},
        {K::Invoices, {"faturano", "toplamtutar", "ilgiliadi"}},
        {K::DepotMonthly, {"depoadi"}},
        {K::SalesAll, {"barkod", "satissayisi", "netsatistop"}},
        {K::SalesRx, {"barkod", "recsayisi", "maliyettoplami"}},
        {K::SalesRetail, {"barkod", "topsat", "netsattop"}},
        {K::Stock, {"barkod", "etiketfiyati", "stok"}},
        {K::Products, {"barkod", "fiyati", "urunadi"}},
    };
    for (const Rule& rule : rules) {
        const bool all = std::all_of(rule.keys.begin(), rule.keys.end(),
                                     [&](const char* k) { return keys.contains(QLatin1String(k)); });
        if (!all) continue;
        // "depoadi" alone is too common to identify a report, so at least one month column is
        // needed as well; without it the later rules still get their turn.
        if (rule.kind == K::DepotMonthly &&
            std::none_of(keys.begin(), keys.end(), [](const QString& k) { return isMonthHeader(k); }))
            continue;
        return rule.kind;
    }
    return std::nullopt;
}

// Types the rows from `from` on with headings already known. A negative start counts as 0, and one
// past the end gives a file without rows.
ParsedPharmacyFile parseKindRows(PharmacyDataKind kind, const QStringList& headerKeys, const CellTable& rows,
                                 qsizetype from) {
    ParsedPharmacyFile file;
    RowTyper typer(kind, headerKeys, file);
    QVarLengthArray<CellRef, 32> cells;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < rows.size(); ++i) {
        const CellRow& row = rows.at(i);
        cells.resize(row.size());
        for (qsizetype j = 0; j < row.size(); ++j) cells[j] = refOf(row.at(j));
        typer.add(cells.constData(), cells.size());
    }
    return file;
}

QString textOf(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull()) return {};
    // Doubles and floats avoid QVariant's own text form, so whole numbers come out without an
    // exponent, as they do for a CellRef number.
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Float)
        return textOfNumber(cell.toDouble());
    return cell.toString().trimmed();
}

double numOf(const QVariant& cell) {
    // Stored numbers are taken as they are; only a QString is parsed, and a value of another type
    // counts as 0.
    if (isStoredNumber(cell)) return cell.toDouble();
    if (cell.typeId() != QMetaType::QString) return 0;
    return numOfText(QStringView(*static_cast<const QString*>(cell.constData())).trimmed());
}

std::optional<QDateTime> dateOf(const QVariant& cell) {
    // A number can only be a date as a day number; texts go through the same three forms as in
    // dateOfText.
    if (isStoredNumber(cell)) return serialDate(cell.toDouble());
    if (cell.typeId() != QMetaType::QString) return std::nullopt;
    return dateOfText(QStringView(*static_cast<const QString*>(cell.constData())).trimmed());
}

}  // namespace davo
