#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/knowledge_search.h"

namespace davo {

// Folded brand word -> active substance, used to search a brand's substance as well.
using BrandMap = QHash<QString, QString>;

// The search the shell's field runs: the plain search, plus synonym and brand variants (with a
// hint naming them), plus a corrected query when nothing at all was found.
GlobalSearchResult searchAllSmart(const BrandMap& brands, const QList<ContentItem>& contents,
                                  const QHash<QString, QString>& documentTexts, bool includeUnpublished,
                                  const QList<MenuNode>& menus, const QString& query);

// At most six variants of the query from the synonym groups and the brand map.
QStringList synonymVariants(const QString& query, const BrandMap& brands);

// The second result's new entries appended to the first; none when nothing new came in.
std::optional<GlobalSearchResult> mergeSearchResults(const GlobalSearchResult& first,
                                                     const GlobalSearchResult& second);

// Builds the brand map from (drug name, active substance) pairs, skipping combination products,
// short or numbered brand words and brands that share a prefix with their substance.
BrandMap buildBrandMap(const QList<std::pair<QString, std::optional<QString>>>& drugs);

// The brand map of a drug list, rebuilt only when the list object or its length changes. Drug
// records need a `name` and an optional `activeSubstance`.
template <typename Drug>
const BrandMap& brandToSubstance(const QList<Drug>& drugs) {
    static BrandMap map;
    static qint64 key = -1;
    // Held so that the list's memory, whose address is part of the key, cannot go to a later list.
    static QList<Drug> keyed;
    const qint64 k =
        static_cast<qint64>(reinterpret_cast<quintptr>(drugs.constData())) ^ (qint64(drugs.size()) << 48);
    if (key != k) {
        QList<std::pair<QString, std::optional<QString>>> pairs;
        pairs.reserve(drugs.size());
        for (const Drug& d : drugs) pairs.append({d.name, d.activeSubstance});
        map = buildBrandMap(pairs);
        key = k;
        keyed = drugs;
    }
    return map;
}

}  // namespace davo
