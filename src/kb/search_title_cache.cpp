#include "kb/search_title_cache.h"

#include "kb/knowledge_search.h"
#include "utils/search_text.h"
#include "utils/turkish_text.h"

namespace davo::search_detail {

SubstringIndex titleIndex(const QStringList& titles) {
    QStringList lowered;
    lowered.reserve(titles.size());
    for (const QString& t : titles) lowered << searchLower(t);
    return SubstringIndex::build(static_cast<int>(lowered.size()), [&](int k) { return lowered[k]; });
}

QSet<QString> descendants(const QList<MenuNode>& menus, const QStringList& roots, bool includeRoots) {
    QSet<QString> result;
    if (roots.isEmpty()) return result;
    QHash<QString, QStringList> children;
    for (const MenuNode& n : menus)
        if (n.parentId) children[*n.parentId] << n.id;
    if (includeRoots)
        for (const QString& r : roots) result.insert(r);
    QStringList stack;
    for (const QString& r : roots) stack << children.value(r);
    while (!stack.isEmpty()) {
        const QString id = stack.takeLast();
        if (result.contains(id)) continue;
        result.insert(id);
        stack << children.value(id);
    }
    return result;
}

bool hiddenByWalk(const QHash<QString, MenuNode>& byId, std::optional<QString> id) {
    for (int examined = 0; id && examined < kWalkLimit; ++examined) {
        auto it = byId.constFind(*id);
        if (it == byId.constEnd()) return false;
        if (!it->isPublished) return true;
        id = it->parentId;
    }
    return false;
}

TitleCache& titleCache() {
    static TitleCache cache;
    return cache;
}

bool codeUnitLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace davo::search_detail
