#pragma once

#include <QList>
#include <QString>

namespace davo {

// Sibling menu nodes and the content items of one menu are ordered by an integer sort order;
// smaller first, values may repeat or leave gaps.

// The order for a new sibling placed after all given ones (0 for none, never below 0).
int nextSortOrder(const QList<int>& existing);

// The program's ordering of records: sort order, then the plainly lower-cased title, then the id,
// each by character codes. Negative, 0 or positive.
int compareSortOrder(int orderA, const QString& titleA, const QString& idA, int orderB, const QString& titleB,
                     const QString& idB);

}  // namespace davo
