#include "drugs/drug_list_view.h"

#include <QHash>
#include <algorithm>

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

QString drugListIntroSentence(int outsideEk4a) {
    QString text = QStringLiteral("Ödenen ilaçlar: SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi; ");
    if (outsideEk4a != 0)
        text += QStringLiteral("ayrıca EK-4/A dışı %1 aktif e-reçete ürünü. ").arg(outsideEk4a);
    return text + QStringLiteral("Yukarıdan arayın ya da süzgeç seçin.");
}

QList<QPair<QString, int>> drugCategoryCounts(const QList<PaidDrug>& drugs) {
    QHash<QString, int> counts;
    for (const PaidDrug& d : drugs) ++counts[d.category];
    QList<QPair<QString, int>> list;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) list.append({it.key(), it.value()});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return list;
}

QString drugCategoryLabel(const QString& category) {
    return category.isEmpty() ? QStringLiteral("Kategorisiz") : category;
}

}  // namespace davo
