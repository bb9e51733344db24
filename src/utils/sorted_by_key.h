#pragma once

#include <QList>
#include <algorithm>
#include <utility>

namespace davo {

// The items ordered by a key that is costly to compute (a next occurrence that steps through a
// period): each item's key is computed once for the whole sort, not in every comparison. Items
// with equal keys keep their order.
template <typename T, typename KeyOf>
QList<T> sortedByKey(const QList<T>& items, KeyOf keyOf) {
    using Key = decltype(keyOf(items.front()));
    QList<std::pair<Key, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) keys.append({keyOf(items[i]), i});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<T> out;
    out.reserve(items.size());
    for (const auto& k : keys) out.append(items[k.second]);
    return out;
}

}  // namespace davo
