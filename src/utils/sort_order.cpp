#include "utils/sort_order.h"

namespace davo {

int nextSortOrder(const QList<int>& existing) {
    int highest = -1;
    for (int order : existing) {
        if (order > highest) highest = order;
    }
    return highest + 1;
}

int compareSortOrder(int orderA, const QString& titleA, const QString& idA, int orderB, const QString& titleB,
                     const QString& idB) {
    if (orderA != orderB) return orderA < orderB ? -1 : 1;
    // Plain lower case on purpose: the stored order must not depend on the Turkish i rules.
    const int byTitle = titleA.toLower().compare(titleB.toLower(), Qt::CaseSensitive);
    if (byTitle != 0) return byTitle;
    return idA.compare(idB, Qt::CaseSensitive);
}

}  // namespace davo
