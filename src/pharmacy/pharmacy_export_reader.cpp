#include "pharmacy/pharmacy_export_reader.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "core/stored_number.h"
#include "utils/csv_decoder.h"
#include "utils/tr_number.h"
#include "utils/xls_book.h"
#include "utils/xlsx_book.h"

namespace davo {

namespace {

const char* const kUnsupported = "Bu dosya türü desteklenmiyor. Excel (.xls, .xlsx) ya da CSV seçin.";
const char* const kUnknown =
    "Dosya tanınamadı. Botanik'ten alınan stok, ürün, satış toplamı, giriş faturası ya da fatura listesi "
    "raporlarından biri olmalı.";
const char* const kTotalsOnly =
    "Bu rapor toplamları veriyor ama firma/ürün adı sütunu yok; hangi satırın kime ait olduğu "
    "anlaşılamıyor. Raporu ad sütunu görünür halde yeniden alın.";

constexpr int kHeaderSearchRows = 10;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// "2024-01": four digits, "-", two digits and nothing else.
bool isMonthHeader(QStringView key) {
    if (key.size() != 7 || key[4] != u'-') return false;
    for (int i : {0, 1, 2, 3, 5, 6})
        if (!isDigit(key[i])) return false;
    return true;
}

// Digits with optional "." or "," groups, nothing else: a count or total line of a list
// ("125", "1.234,50"), not a product.
bool isOnlyNumber(QStringView text) {
    if (text.isEmpty() || !isDigit(text.front()) || !isDigit(text.back())) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) continue;
        if ((c == u'.' || c == u',') && isDigit(text[i + 1])) continue;
        return false;
    }
    return true;
}

// Leading digits of `text` from `at`: at least `min`, at most `max`; -1 when fewer.
int digitsAt(QStringView text, qsizetype& at, int min, int max) {
    int value = 0;
    int count = 0;
    while (at < text.size() && count < max && isDigit(text[at])) {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++count;
    }
    return count >= min ? value : -1;
}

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

QDateTime localMidnight(const QDate& date) {
    const qint64 day = date.toJulianDay();
    const auto it = midnights.constFind(day);
    if (it != midnights.cend()) return *it;
    if (midnights.size() > 100000) midnights.clear();
    return *midnights.insert(day, date.startOfDay());
}

// Day, month and year carried over like a calendar constructor: 31.02 is 2 March, month 13 is
// January of the next year, day 0 the last day of the month before.
std::optional<QDateTime> carriedDate(int year, int month, int day) {
    const QDate first(year, 1, 1);
    if (!first.isValid()) return std::nullopt;
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    if (!date.isValid()) return std::nullopt;
    return localMidnight(date);
}

// "05.01.2024", "5/1/2024", "05-01-2024", anything after the year ignored.
std::optional<QDateTime> trDate(QStringView text) {
    qsizetype at = 0;
    const int day = digitsAt(text, at, 1, 2);
    if (day < 0 || !separatorAt(text, at, true)) return std::nullopt;
    const int month = digitsAt(text, at, 1, 2);
    if (month < 0 || !separatorAt(text, at, true)) return std::nullopt;
    const int year = digitsAt(text, at, 4, 4);
    if (year < 0) return std::nullopt;
    return carriedDate(year, month, day);
}

// "2024-01-05", "2024-1-5", anything after the day ignored.
std::optional<QDateTime> isoDate(QStringView text) {
    qsizetype at = 0;
    const int year = digitsAt(text, at, 4, 4);
    if (year < 0 || !separatorAt(text, at, false)) return std::nullopt;
    const int month = digitsAt(text, at, 1, 2);
    if (month < 0 || !separatorAt(text, at, false)) return std::nullopt;
    const int day = digitsAt(text, at, 1, 2);
    if (day < 0) return std::nullopt;
    return carriedDate(year, month, day);
}

std::optional<QDateTime> serialDate(double value) {
    // As excelSerialToDate: calendar days from 30 December 1899.
    if (value > 20000 && value < 80000)
        return localMidnight(QDate(1899, 12, 30).addDays(qint64(std::floor(value))));
    return std::nullopt;
}

// ---- header search ---------------------------------------------------------------------------

struct HeaderMatch {
    int row = -1;
    std::optional<PharmacyDataKind> kind;  // none: the totals-without-names failure
    QStringList keys;
};

std::optional<HeaderMatch> findHeader(const CellTable& table) {
    for (int i = 0; i < table.size() && i < kHeaderSearchRows; ++i) {
        QStringList keys;
        QSet<QString> set;
        for (const QVariant& cell : table.at(i)) {
            keys << normalizeHeader(cell);
            if (!keys.back().isEmpty()) set.insert(keys.back());
        }
        if (const auto kind = kindOf(set)) return HeaderMatch{i, kind, keys};
        if (set.contains(QStringLiteral("recsay")) && set.contains(QStringLiteral("netsattop")) &&
            !set.contains(QStringLiteral("barkod")))
            return HeaderMatch{i, std::nullopt, keys};
    }
    return std::nullopt;
}

CellTable readCsv(const QByteArray& bytes) {
    QString text = decodeCsvText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const qsizetype newline = text.indexOf(u'\n');
    const QChar delimiter = csvDelimiterOf(QStringView(text).left(newline < 0 ? text.size() : newline));
    CellTable table = decodeCsv(text, delimiter);
    if (findHeader(table)) return table;
    // A title line above a comma header can carry more semicolons than commas (or none of
    // either); the other delimiter gets its chance before the file is called unknown.
    CellTable other = decodeCsv(text, delimiter == u',' ? QChar(u';') : QChar(u','));
    return findHeader(other) ? other : table;
}

// ---- column parsing --------------------------------------------------------------------------

class Columns {
public:
    explicit Columns(const QStringList& keys) {
        for (int i = 0; i < keys.size(); ++i)
            if (!keys.at(i).isEmpty() && !map_.contains(keys.at(i))) map_.insert(keys.at(i), i);
    }
    // Position of `key`, else of `alternative`; -1 when neither is a column.
    int at(const char* key, const char* alternative = nullptr) const {
        const int i = map_.value(QLatin1String(key), -1);
        if (i >= 0 || !alternative) return i;
        return map_.value(QLatin1String(alternative), -1);
    }

private:
    QHash<QString, int> map_;
};

QVariant cellAt(const CellRow& row, int column) {
    return column >= 0 && column < row.size() ? row.at(column) : QVariant();
}

QString text(const CellRow& row, int column) {
    return textOf(cellAt(row, column));
}
double num(const CellRow& row, int column) {
    return numOf(cellAt(row, column));
}

void parseProducts(const Columns& c, const CellTable& rows, QList<ProductRow>& out) {
    const int barcode = c.at("barkod"), name = c.at("urunadi"), firm = c.at("firma"),
              type = c.at("uruntipi", "uruntip"), price = c.at("etiketfiyati", "fiyati"), vat = c.at("kdv"),
              active = c.at("etkin", "etkinmad"), atc = c.at("atc"), category = c.at("kategori"),
              stock = c.at("stok");
    for (const CellRow& row : rows) {
        ProductRow r;
        r.name = text(row, name);
        if (r.name.isEmpty()) continue;
        r.barcode = text(row, barcode);
        if (r.barcode.isEmpty() && isOnlyNumber(r.name)) continue;
        r.firm = text(row, firm);
        r.type = text(row, type);
        r.labelPrice = num(row, price);
        r.vatRate = num(row, vat);
        r.activeIngredient = text(row, active);
        r.atc = text(row, atc);
        r.category = text(row, category);
        if (stock >= 0 && !text(row, stock).isEmpty()) r.stock = num(row, stock);
        out << r;
    }
}

void parseSales(PharmacyDataKind kind, const Columns& c, const CellTable& rows, QList<SaleRow>& out) {
    const bool all = kind == PharmacyDataKind::SalesAll;
    const bool rx = kind == PharmacyDataKind::SalesRx;
    const int barcode = c.at("barkod"), name = c.at("urunadi");
    const int firm = all ? c.at("firmaadi") : -1;
    const int type = all ? c.at("uruntipadi") : -1;
    const int count = c.at(all ? "satissayisi" : rx ? "recsayisi" : "topsat");
    const int units = c.at(all ? "satadettop" : "topadet");
    const int gross = c.at(all ? "satistoplami" : rx ? "sattoplami" : "satistoplami");
    const int net = c.at(all ? "netsatistop" : rx ? "satistoplami" : "netsattop");
    const int cost = c.at(all ? "maliyet" : rx ? "maliyettoplami" : "maliyet");
    const int profit = c.at(all ? "kar" : rx ? "kartoplami" : "kartl");
    for (const CellRow& row : rows) {
        SaleRow r;
        r.barcode = text(row, barcode);
        r.name = text(row, name);
        if (r.barcode.isEmpty() && r.name.isEmpty()) continue;
        r.firm = text(row, firm);
        r.type = text(row, type);
        r.saleCount = num(row, count);
        r.units = num(row, units);
        r.gross = num(row, gross);
        r.net = num(row, net);
        r.cost = num(row, cost);
        r.profit = num(row, profit);
        out << r;
    }
}

void parsePurchases(const Columns& c, const CellTable& rows, QList<PurchaseRow>& out) {
    const int name = c.at("urunadi"), barcode = c.at("barkod"), date = c.at("fattar"),
              depot = c.at("depoadi"), invoiceNo = c.at("fatno"), units = c.at("adet"), free = c.at("mf"),
              label = c.at("etiketfiy"), price = c.at("alistutari"), vat = c.at("kdvoran"),
              due = c.at("vadetar");
    for (const CellRow& row : rows) {
        PurchaseRow r;
        r.name = text(row, name);
        r.barcode = text(row, barcode);
        if (r.name.isEmpty() && r.barcode.isEmpty()) continue;
        const std::optional<QDateTime> when = dateOf(cellAt(row, date));
        if (!when) continue;
        r.date = *when;
        r.depot = text(row, depot);
        r.invoiceNo = text(row, invoiceNo);
        r.units = num(row, units);
        r.freeUnits = num(row, free);
        r.labelPrice = num(row, label);
        r.purchasePrice = num(row, price);
        r.vatRate = num(row, vat);
        r.dueDate = dateOf(cellAt(row, due));
        out << r;
    }
}

void parseInvoices(const Columns& c, const CellTable& rows, QList<InvoiceRow>& out) {
    const int invoiceNo = c.at("faturano"), date = c.at("faturatarihi"), partyType = c.at("ilgilitip"),
              party = c.at("ilgiliadi"), label = c.at("etikettutari"), free = c.at("mftutari"),
              net = c.at("kdvsiztutar"), vat = c.at("kdvtutar"), total = c.at("toplamtutar");
    for (const CellRow& row : rows) {
        InvoiceRow r;
        r.invoiceNo = text(row, invoiceNo);
        if (r.invoiceNo.isEmpty()) continue;
        const std::optional<QDateTime> when = dateOf(cellAt(row, date));
        if (!when) continue;
        r.date = *when;
        r.partyType = text(row, partyType);
        r.party = text(row, party);
        r.labelTotal = num(row, label);
        r.freeGoodsTotal = num(row, free);
        r.netTotal = num(row, net);
        r.vatTotal = num(row, vat);
        r.total = num(row, total);
        out << r;
    }
}

void parseDepotMonths(const QStringList& keys, const Columns& c, const CellTable& rows,
                      QList<DepotMonthRow>& out) {
    QList<int> months;
    for (int i = 0; i < keys.size(); ++i)
        if (isMonthHeader(keys.at(i))) months << i;
    const int depot = c.at("depoadi");
    for (const CellRow& row : rows) {
        const QString name = text(row, depot);
        if (name.isEmpty()) continue;
        for (const int m : months) {
            if (row.size() <= m) continue;
            const double amount = numOf(row.at(m));
            if (amount != 0) out << DepotMonthRow{name, keys.at(m), amount};
        }
    }
}

void parseFacts(PharmacyDataKind kind, const Columns& c, const CellTable& rows, QList<FactRow>& out) {
    using K = PharmacyDataKind;
    // Columns of text1..text3 and num1..num4; -1 is a constant "" or 0.
    struct Layout {
        const char* t1;
        const char* t2;
        const char* t3;
        const char* n1;
        const char* n2;
        const char* n3;
        const char* n4;
    };
    Layout l{};
    switch (kind) {
        case K::SalesMonthly:
            l = {"ay", "kanal", "barkod", "adet", "net", "maliyet", "islem"};
            break;
        case K::SalesDaily:
            l = {"tarih", "kanal", nullptr, "islem", "tutar", "nakit", "kart"};
            break;
        case K::SalesHourly:
            l = {"yil", "kanal", nullptr, "islem", "tutar", nullptr, nullptr};
            break;
        case K::Transfers:
            l = {"ay", "yon", "barkod", "adet", "tutar", nullptr, nullptr};
            break;
        case K::OutInvoices:
            l = {"ay", "ilgili", "barkod", "adet", "tutar", "gecis", nullptr};
            break;
        case K::Inventory:
            l = {"tarih", "envanter", "barkod", "adet", "birimmaliyet", nullptr, nullptr};
            break;
        case K::Expiry:
            l = {"miad", nullptr, "barkod", "adet", nullptr, nullptr, nullptr};
            break;
        case K::Credit:
            l = {"ay", nullptr, nullptr, "verilen", "tahsil", "verilenfis", "tahsilfis"};
            break;
        default:
            return;
    }
    auto col = [&](const char* key) { return key ? c.at(key) : -1; };
    const int t1 = col(l.t1), t2 = col(l.t2), t3 = col(l.t3), n1 = col(l.n1), n2 = col(l.n2), n3 = col(l.n3),
              n4 = col(l.n4);
    const bool hourly = kind == K::SalesHourly;
    const int day = hourly ? c.at("gun") : -1, hour = hourly ? c.at("saat") : -1;
    for (const CellRow& row : rows) {
        const bool blank =
            std::all_of(row.begin(), row.end(), [](const QVariant& v) { return textOf(v).isEmpty(); });
        if (blank) continue;
        FactRow r;
        r.text1 = text(row, t1);
        if (r.text1.isEmpty()) continue;
        r.text2 = text(row, t2);
        r.text3 = hourly ? text(row, day) + u'-' + text(row, hour) : text(row, t3);
        r.num1 = num(row, n1);
        r.num2 = num(row, n2);
        r.num3 = num(row, n3);
        r.num4 = num(row, n4);
        out << r;
    }
}

}  // namespace

// ---- public ------------------------------------------------------------------------------------

CellTable readPharmacyTable(const QByteArray& bytes, const QString& fileName) {
    const QString name = fileName.toLower();
    if (looksLikeXls(bytes)) {
        try {
            return XlsBook::readFirstRows(bytes);
        } catch (const XlsException& e) {
            throw PharmacyImportException(e.message());
        }
    }
    if (name.endsWith(QLatin1String(".xlsx")) || (bytes.size() > 2 && bytes.startsWith("PK"))) {
        try {
            const XlsxBook book = XlsxBook::read(bytes);
            for (const QString& sheet : book.sheetNames()) {
                CellTable rows = book.rows(sheet);
                if (!rows.isEmpty()) return rows;
            }
            return {};
        } catch (const XlsxException& e) {
            throw PharmacyImportException(e.message());
        }
    }
    if (name.endsWith(QLatin1String(".csv")) || name.endsWith(QLatin1String(".txt"))) return readCsv(bytes);
    throw PharmacyImportException(QString::fromUtf8(kUnsupported));
}

ParsedPharmacyFile parseBotanikRows(const CellTable& table) {
    const std::optional<HeaderMatch> header = findHeader(table);
    if (!header) throw PharmacyImportException(QString::fromUtf8(kUnknown));
    if (!header->kind) throw PharmacyImportException(QString::fromUtf8(kTotalsOnly));
    return parseKindRows(*header->kind, header->keys, table.mid(header->row + 1));
}

QString normalizeHeader(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull()) return {};
    const QString raw = cell.typeId() == QMetaType::QString ? cell.toString() : textOf(cell);
    QString out;
    out.reserve(raw.size());
    for (const QChar ch : raw) {
        char16_t c = ch.unicode();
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
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-') out += QChar(c);
    }
    return out;
}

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
        if (rule.kind == K::DepotMonthly &&
            std::none_of(keys.begin(), keys.end(), [](const QString& k) { return isMonthHeader(k); }))
            continue;
        return rule.kind;
    }
    return std::nullopt;
}

ParsedPharmacyFile parseKindRows(PharmacyDataKind kind, const QStringList& headerKeys,
                                 const CellTable& rows) {
    using K = PharmacyDataKind;
    midnights.clear();  // the time zone may have changed since the last import
    ParsedPharmacyFile file;
    file.kind = kind;
    const Columns columns(headerKeys);
    switch (kind) {
        case K::Products:
        case K::Stock:
            parseProducts(columns, rows, file.products);
            break;
        case K::SalesAll:
        case K::SalesRx:
        case K::SalesRetail:
            parseSales(kind, columns, rows, file.sales);
            break;
        case K::Purchases:
            parsePurchases(columns, rows, file.purchases);
            break;
        case K::Invoices:
            parseInvoices(columns, rows, file.invoices);
            break;
        case K::DepotMonthly:
            parseDepotMonths(headerKeys, columns, rows, file.depotMonths);
            break;
        default:
            parseFacts(kind, columns, rows, file.facts);
            break;
    }
    return file;
}

QString textOf(const QVariant& cell) {
    if (!cell.isValid() || cell.isNull()) return {};
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Float) {
        const double d = cell.toDouble();
        if (std::isfinite(d) && d == std::round(d)) return QString::number(d, 'f', 0);
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return cell.toString().trimmed();
}

double numOf(const QVariant& cell) {
    if (isStoredNumber(cell)) return cell.toDouble();
    if (cell.typeId() != QMetaType::QString) return 0;
    const QString t = cell.toString().trimmed();
    // A comma marks Turkish notation ("1.234,56"); without one the export wrote a plain number.
    return (t.contains(u',') ? readTurkishMoney(t) : readFileDecimal(t)).value_or(0);
}

std::optional<QDateTime> dateOf(const QVariant& cell) {
    if (isStoredNumber(cell)) return serialDate(cell.toDouble());
    if (cell.typeId() != QMetaType::QString) return std::nullopt;
    const QString t = cell.toString().trimmed();
    if (auto d = trDate(t)) return d;
    if (auto d = isoDate(t)) return d;
    if (const auto n = readFileDecimal(t)) return serialDate(*n);
    return std::nullopt;
}

}  // namespace davo
