/*
 * Turns the loaded products and the search state into the counts and sentences of the drug list.
 * The overview side sorts products into disjoint groups, and its sentences are built from those
 * numbers. The shared-barcode side works from the text of a product's note: sharedBarcodeOthers
 * cuts the other names out of it, and both the card's warning and the search-hit name depend on
 * that result. The functions keep no state of their own and can be called in any order.
 */
#include "drugs/drug_list_view.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "core/life_day.h"
#include "utils/turkish_text.h"

namespace davo {

QString drugListCountLine(int matches) {
    if (matches <= kDrugListMaxRows) return QStringLiteral("%1 sonuç").arg(matches);
    return QStringLiteral("%1 sonuç — ilk %2 gösteriliyor, aramayı daraltın")
        .arg(matches)
        .arg(kDrugListMaxRows);
}

bool isDefaultFilter(const PaidDrugFilter& filter) {
    return !filter.category && !filter.prescriptionType && !filter.onlyInactive &&
           filter.sgk == SgkFilter::Any && filter.ek4a == Ek4aFilter::Any;
}

bool drugListHasCriteria(const QString& query, const PaidDrugFilter& filter) {
    return !query.trimmed().isEmpty() || !isDefaultFilter(filter);
}

DrugListCounts drugListCounts(const QList<PaidDrug>& drugs) {
    DrugListCounts counts;
    for (const PaidDrug& d : drugs) {
        // EK-4/A is tested first, so a product on it counts there whatever its e-prescription
        // status. Outside it a missing status means only licensed, and a status other than exactly
        // "Aktif" counts as passive.
        if (d.inEk4a)
            ++counts.ek4a;
        else if (!d.eRxStatus)
            ++counts.licensedOnly;
        else if (*d.eRxStatus == QStringLiteral("Aktif"))
            ++counts.active;
        else
            ++counts.passive;
    }
    return counts;
}

// With 5 products on EK-4/A, 3 active, 2 passive and none only licensed, the text runs "…
// Listesi'nde 5 ürün; EK-4/A dışında 3 aktif e-reçete ürünü ve 2 pasif e-reçete ürünü." and then
// the search hint.
QString drugListIntroSentence(const DrugListCounts& counts) {
    QStringList outside;
    if (counts.active)
        outside << QStringLiteral("%1 aktif e-reçete ürünü").arg(groupThousands(counts.active));
    if (counts.passive)
        outside << QStringLiteral("%1 pasif e-reçete ürünü").arg(groupThousands(counts.passive));
    if (counts.licensedOnly)
        outside << QStringLiteral("%1 yalnızca ruhsatlı ürün").arg(groupThousands(counts.licensedOnly));
    QStringList parts;
    if (counts.ek4a)
        parts << QStringLiteral("SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi'nde %1 ürün")
                     .arg(groupThousands(counts.ek4a));
    if (!outside.isEmpty()) {
        // The last part is taken off so that commas join the rest and " ve " stands before it. A
        // single part leaves the list empty and is used alone.
        const QString last = outside.takeLast();
        parts << QStringLiteral("EK-4/A dışında ") +
                     (outside.isEmpty() ? last
                                        : outside.join(QStringLiteral(", ")) + QStringLiteral(" ve ") + last);
    }
    QString text = parts.join(QStringLiteral("; "));
    // With all four counts at zero no full stop is added and the search hint stands alone.
    if (!text.isEmpty()) text += QStringLiteral(". ");
    return text + QStringLiteral("Yukarıdan arayın ya da süzgeç seçin.");
}

QList<QPair<QString, int>> drugCategoryCounts(const QList<PaidDrug>& drugs) {
    QHash<QString, int> counts;
    for (const PaidDrug& d : drugs) ++counts[d.category];
    QList<QPair<QString, int>> list;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) list.append({it.key(), it.value()});
    // QHash has no fixed order. Category texts are distinct keys, so the tie-break by text makes
    // the order the same on each run.
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return list;
}

QString drugCategoryLabel(const QString& category) {
    return category.isEmpty() ? QStringLiteral("Kategorisiz") : category;
}

QString drugListMissingLine(const QList<PaidDrug>& drugs) {
    const bool categories =
        std::any_of(drugs.begin(), drugs.end(), [](const PaidDrug& d) { return !d.category.isEmpty(); });
    const bool sgkCodes =
        std::any_of(drugs.begin(), drugs.end(), [](const PaidDrug& d) { return !d.sgkCodes.isEmpty(); });
    // An empty list leaves both flags false, so it is caught here before the line could report
    // both kinds of data as missing.
    if (drugs.isEmpty() || (categories && sgkCodes)) return {};
    QStringList missing;
    if (!categories) missing << QStringLiteral("ilaç kategorileri");
    if (!sgkCodes) missing << QStringLiteral("SGK etken madde kodları");
    return QStringLiteral("Yüklü ilaç listelerinde ") + missing.join(QStringLiteral(" ve ")) +
           QStringLiteral(" yer almıyor.");
}

namespace {

const QString kSharedNote = QStringLiteral("Kamu listeleri bu barkodu ");

}  // namespace

// For a product named A, the note "Kamu listeleri bu barkodu …: A, B ve C." is cut to "A, B ve C"
// and then, without the own name and its joint, to "B ve C".
QString sharedBarcodeOthers(const PaidDrug& drug) {
    const QString note = drug.note.value_or(QString());
    if (!note.startsWith(kSharedNote)) return {};
    const qsizetype colon = note.indexOf(QStringLiteral(": "));
    if (colon < 0) return {};
    QString names = note.mid(colon + 2);
    // Only the closing full stop goes; dots inside product names stay.
    if (names.endsWith(QLatin1Char('.'))) names.chop(1);
    // The record's own product comes first, then ", " or " ve " before the others.
    for (const QString& joint : {QStringLiteral(", "), QStringLiteral(" ve ")})
        if (names.startsWith(drug.name + joint)) return names.mid(drug.name.size() + joint.size());
    // The list did not begin with this product's own name and a joint, so the other names cannot
    // be told apart.
    return {};
}

QString sharedBarcodeWarning(const PaidDrug& drug) {
    const QString others = sharedBarcodeOthers(drug);
    if (others.isEmpty()) return {};
    // The two-argument arg() fills the places in one pass, so a "%1" or "%2" inside a product name
    // is not taken for a place marker.
    return QStringLiteral(
               "Bu barkod kamu listelerinde birden çok ürüne verilmiş: %1 ve %2. Bu kart %1 "
               "ürününü gösteriyor; elinizdeki kutunun adını karşılaştırın.")
        .arg(drug.name, others);
}

QString sharedBarcodeRowLine(const PaidDrug& drug) {
    return QStringLiteral("Paylaşılan barkod — kamu listeleri bu barkodu %1 ürününe de veriyor.")
        .arg(drug.name);
}

std::optional<QString> sharedBarcodeHitName(const PaidDrug& drug, const QString& query) {
    const QString others = sharedBarcodeOthers(drug);
    const QStringList tokens = foldSearch(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (others.isEmpty() || tokens.isEmpty()) return std::nullopt;
    const QString own = foldSearch(drug.name);
    const QString other = foldSearch(others);
    // Each query word must occur somewhere in the text, in any order and also inside a longer
    // word. all_of is true for no words, hence the check for empty tokens above.
    const auto in = [&tokens](const QString& text) {
        return std::all_of(tokens.begin(), tokens.end(),
                           [&text](const QString& t) { return text.contains(t); });
    };
    // A query that also fits the record's own name gives none, so the other name comes up only
    // when it alone explains the hit.
    if (in(own) || !in(other)) return std::nullopt;
    return others;
}

}  // namespace davo
