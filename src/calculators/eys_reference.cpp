/*
 * Turns two compact texts, the district levels and the past cutoff scores, into sorted lists and
 * answers lookups on them. Both parsers skip malformed entries instead of failing. eysNormalize
 * makes the keys for sorting the districts and for searching them, so a query and the table always
 * meet in the same form. The parsed lists live in function-local statics that are filled on first
 * use.
 */
#include "calculators/eys_reference.h"

#include <QHash>
#include <algorithm>

#include "calculators/sege_2022_levels.h"
#include "utils/tr_number.h"

namespace davo {

// The picker offers no level by hand, so every district of the study has to be there.
static_assert(sege2022::kComplete && sege2022::kDistrictCount == 973, "SEGE-2022 table incomplete");

namespace {

// Also ends the scan in searchDistricts early once this many prefix matches are found.
constexpr int kSearchLimit = 30;

// The lowest placement scores that TİTCK published for each period. Only the entries the program
// can vouch for are here: the first three of each list, its lowest and its highest.
const QList<EysCutoffPeriod>& periods() {
    // The label is the cache key in cutoffsOf, so a new period needs a label of its own.
    static const QList<EysCutoffPeriod> list{
        {QStringLiteral("2026 yılı 1. dönem"),
         QStringLiteral(
             "Adana Saimbeyli:6.9205|Adana Sarıçam:19.4219|Adıyaman Gerger:3.8055|Bitlis Mutki:2|"
             "Elazığ Arıcak:2|Siirt Pervari:2|Tunceli Mazgirt:2|Van Başkale:2|Hatay Belen:87.3452"),
         135},
        {QStringLiteral("12.06.2025 – 11.07.2025 dönemi"),
         QStringLiteral(
             "Adana Sarıçam:24.326|Adıyaman Gerger:4|Adıyaman Gölbaşı:19.4685|Elazığ Baskil:1.3315|"
             "İstanbul Arnavutköy:147.312"),
         118},
    };
    return list;
}

// Reads "place:score" items separated by "|". An item without a colon or with an unreadable score
// is dropped, which also lowers heldCount.
QList<EysCutoff> parseCutoffs(const QString& entries) {
    QList<EysCutoff> list;
    for (const QString& item : entries.split(QLatin1Char('|'))) {
        const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        const std::optional<double> score = readFileDecimal(item.mid(colon + 1).trimmed());
        if (!score) continue;
        list.append({item.left(colon).trimmed(), *score});
    }
    // Equal scores keep their order in the text. In the first period the five places at 2
    // therefore come first, from Bitlis Mutki to Van Başkale, followed by Adıyaman Gerger at
    // 3.8055.
    std::stable_sort(list.begin(), list.end(),
                     [](const EysCutoff& a, const EysCutoff& b) { return a.score < b.score; });
    return list;
}

}  // namespace

// Example: " ISPARTA   Merkez " becomes "ısparta merkez".
QString eysNormalize(const QString& text) {
    const QString trimmed = text.trimmed();
    QString out;
    out.reserve(trimmed.size());
    bool inBlank = false;
    for (QChar c : trimmed) {
        if (c.isSpace()) {
            // One blank is written at the start of a run of white space; the flag swallows the
            // rest until another character appears.
            if (!inBlank) out += QLatin1Char(' ');
            inBlank = true;
            continue;
        }
        inBlank = false;
        switch (c.unicode()) {
            case u'İ':
                out += QLatin1Char('i');
                break;
            // The general lower-casing would turn this letter into a dotted i and merge two
            // distinct Turkish letters.
            case u'I':
                out += QChar(u'ı');
                break;
            default:
                // Ğ Ü Ş Ö Ç lower to ğ ü ş ö ç like any other letter.
                out += c.toLower();
        }
    }
    return out;
}

// Provinces are separated by ";", a province from its districts by ">", and districts by "|". For
// instance "A>X:3|Y:5;B>Z:1" gives three districts, two of them in A. The level is accepted as any
// whole number; its range is not checked.
QList<SegeDistrict> parseSegeLevels(const QString& text) {
    QList<SegeDistrict> list;
    for (const QString& rawPiece : text.split(QLatin1Char(';'))) {
        const QString piece = rawPiece.trimmed();
        const qsizetype arrow = piece.indexOf(QLatin1Char('>'));
        if (piece.isEmpty() || arrow < 0) continue;
        const QString province = piece.left(arrow).trimmed();
        for (const QString& item : piece.mid(arrow + 1).split(QLatin1Char('|'))) {
            const qsizetype colon = item.lastIndexOf(QLatin1Char(':'));
            if (colon < 0) continue;
            bool ok = false;
            const int level = item.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok) continue;
            list.append({province, item.left(colon).trimmed(), level});
        }
    }
    // Keys are computed once per district, not once per comparison.
    QList<std::pair<std::pair<QString, QString>, SegeDistrict>> keyed;
    keyed.reserve(list.size());
    for (const SegeDistrict& d : list)
        keyed.append({{eysNormalize(d.province), eysNormalize(d.district)}, d});
    // The pair compares the province key first and the district key second, which groups each
    // province's districts.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    list.clear();
    for (const auto& k : keyed) list.append(k.second);
    return list;
}

const QList<SegeDistrict>& segeDistricts() {
    static const QList<SegeDistrict> list = parseSegeLevels(QString::fromUtf8(sege2022::kLevelText));
    return list;
}

// Matches against district and province alike, so a province name brings up its districts. A blank
// query returns nothing, since every key starts with the empty string.
QList<SegeDistrict> searchDistricts(const QString& query) {
    const QString q = eysNormalize(query);
    if (q.isEmpty()) return {};
    // The keys of the table, made once.
    static const QList<std::pair<QString, QString>> keys = [] {
        QList<std::pair<QString, QString>> k;
        for (const SegeDistrict& d : segeDistricts())
            k.append({eysNormalize(d.district), eysNormalize(d.province)});
        return k;
    }();
    const QList<SegeDistrict>& all = segeDistricts();
    QList<SegeDistrict> prefix;
    QList<SegeDistrict> inner;
    // Inner matches are listed after the prefix matches, so a full set of prefix matches makes the
    // rest of the table irrelevant.
    for (qsizetype i = 0; i < all.size() && prefix.size() < kSearchLimit; ++i) {
        const auto& [n, p] = keys[i];
        if (n.startsWith(q) || p.startsWith(q))
            prefix.append(all[i]);
        else if (n.contains(q) || p.contains(q))
            inner.append(all[i]);
    }
    prefix.append(inner);
    // The two groups together can exceed the limit, and the cut then falls on the inner matches.
    return prefix.mid(0, kSearchLimit);
}

// Counts the entries that parsed, not the items in the text; partial() compares this with the
// announced number.
int EysCutoffPeriod::heldCount() const {
    return int(cutoffsOf(*this).size());
}

const QList<EysCutoffPeriod>& eysCutoffPeriods() {
    return periods();
}

const QList<EysCutoff>& cutoffsOf(const EysCutoffPeriod& period) {
    static QHash<QString, QList<EysCutoff>> cache;
    auto it = cache.find(period.label);
    if (it == cache.end()) it = cache.insert(period.label, parseCutoffs(period.entries));
    return it.value();
}

QList<EysCutoff> placesWithin(const EysCutoffPeriod& period, double score) {
    QList<EysCutoff> within;
    // The margin lets a calculated score that lies a rounding error below a cutoff still reach it.
    // In the first period a score of 19.4219 reaches eight of the nine places, all but Hatay
    // Belen.
    for (const EysCutoff& c : cutoffsOf(period))
        if (c.score <= score + 0.000000001) within.append(c);
    return within;
}

}  // namespace davo
