/*
 * Builds the title indexes, title ranks and menu facts of the knowledge search, and keeps derived
 * flags in one shared cache. Menu facts come first: the excluded and demoted branches and the
 * nodes by id. From them come flags per item, and from those the flags per body-index entry. The
 * cache fills its item flags and entry lists on demand and reuses them until a setter clears their
 * valid mark or, for entry lists, the body index's generation changes.
 */
#include "kb/search_title_cache.h"

#include <algorithm>

#include "kb/knowledge_search.h"
#include "kb/parallel_sort.h"
#include "utils/search_text.h"
#include "utils/turkish_text.h"

namespace davo::search_detail {

TitleIndex titleIndex(const QStringList& titles, int threads) {
    TitleIndex out;
    // Each title's key is made by the reading thread into its own buffer.
    out.index = SubstringIndex::buildFromViews(
        static_cast<int>(titles.size()),
        [&](int k, QString& scratch) {
            const QString& title = titles[k];
            scratch.resize(title.size());
            // The buffer is sized to the title beforehand because this call writes through a raw
            // pointer. When it returns false the whole key is made anew by searchLower, whose
            // result may differ in length.
            if (!searchLowerEachUnit(title, reinterpret_cast<char16_t*>(scratch.data())))
                scratch = searchLower(title);
            return QStringView(scratch);
        },
        threads > 0 ? std::min(threads, threadsFor(titles.size(), 256)) : 0);
    // Titles in code-unit order, compared by their first eight units packed in two numbers; only
    // titles that share those are compared in full. Sorted on several threads.
    struct Keyed {
        quint64 high;
        quint64 low;
        qint32 at;
    };
    std::vector<Keyed> order(static_cast<size_t>(titles.size()));
    for (qsizetype k = 0; k < titles.size(); ++k) {
        const char16_t* u = reinterpret_cast<const char16_t*>(titles[k].utf16());
        const qsizetype n = std::min<qsizetype>(8, titles[k].size());
        quint64 key[2] = {0, 0};
        // Four 16-bit units fill each number from the top down, so comparing numbers compares
        // units in order. For "AB" the first number is 0x0041004200000000; a fifth unit would
        // start the second number. Unused places stay zero, which puts a prefix before its longer
        // titles.
        for (qsizetype i = 0; i < n; ++i) key[i / 4] |= quint64{u[i]} << (48 - 16 * (i % 4));
        order[static_cast<size_t>(k)] = Keyed{key[0], key[1], static_cast<qint32>(k)};
    }
    const int sorters = threadsFor(static_cast<long long>(order.size()), 1 << 13);
    sortInPieces(order, threads > 0 ? std::min(threads, sorters) : sorters,
                 [&](const Keyed& a, const Keyed& b) {
                     if (a.high != b.high) return a.high < b.high;
                     if (a.low != b.low) return a.low < b.low;
                     return codeUnitLess(titles[a.at], titles[b.at]);
                 });
    out.ranks.resize(order.size());
    qint32 rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // The rank grows only where the title differs from the one before it in sorted order:
        // titles b, a, b get ranks 1, 0, 1.
        if (i > 0 && titles[order[i - 1].at] != titles[order[i].at]) ++rank;
        out.ranks[static_cast<size_t>(order[i].at)] = rank;
    }
    return out;
}

// Collects what lies below the roots with an explicit stack, so a deep tree needs no recursion.
// The result is an unordered set.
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
        // A node already collected is not expanded again, which also ends the loop when parent
        // links form a cycle.
        if (result.contains(id)) continue;
        result.insert(id);
        stack << children.value(id);
    }
    return result;
}

bool hiddenByWalk(const QHash<QString, MenuNode>& byId, std::optional<QString> id) {
    // The step limit ends the walk when parents form a cycle. A walk that reaches the limit, the
    // top or an unknown id without meeting an unpublished node counts as visible.
    for (int examined = 0; id && examined < kWalkLimit; ++examined) {
        auto it = byId.constFind(*id);
        if (it == byId.constEnd()) return false;
        if (!it->isPublished) return true;
        id = it->parentId;
    }
    return false;
}

std::vector<quint8> itemFlagsOf(const QList<ContentItem>& list, const QSet<QString>& excluded,
                                const QSet<QString>& demoted,
                                const std::function<bool(const QString&)>& hidden) {
    std::vector<quint8> flags(static_cast<size_t>(list.size()), 0);
    for (int k = 0; k < list.size(); ++k) {
        const ContentItem& item = list[k];
        quint8 f = 0;
        // The root is compared by itself because menuFactsOf leaves it out of the excluded set.
        if (excluded.contains(item.menuNodeId) || item.menuNodeId == QLatin1String(kExcludedBranchRoot))
            f |= 1;
        if (hidden(item.menuNodeId)) f |= 2;
        // Being in the demoted branch is not enough: the item must carry this review status too.
        if (item.reviewStatus && *item.reviewStatus == QLatin1String("dogrulanmadi") &&
            demoted.contains(item.menuNodeId))
            f |= 4;
        flags[static_cast<size_t>(k)] = f;
    }
    return flags;
}

std::vector<quint8> itemFlagsOf(const QList<ContentItem>& list, const MenuFacts& facts) {
    // Many items share a node, so each node's walk is done once. The memo is local and leaves the
    // shared cache untouched, which lets this overload run off the UI thread.
    QHash<QString, bool> walked;
    return itemFlagsOf(list, facts.excluded, facts.demoted, [&](const QString& node) {
        auto it = walked.constFind(node);
        if (it == walked.constEnd()) it = walked.insert(node, hiddenByWalk(facts.byId, node));
        return *it;
    });
}

// Each value of `entryItems` must be a valid position in `itemFlags`. The mask drops the ranking
// flag: an item with 1, 2 and 4 set (7) gives its entries 3.
std::vector<quint8> entryFlagsOf(const std::vector<quint8>& itemFlags,
                                 const std::vector<qint32>& entryItems) {
    std::vector<quint8> flags(entryItems.size(), 0);
    for (size_t k = 0; k < entryItems.size(); ++k)
        flags[k] = itemFlags[static_cast<size_t>(entryItems[k])] & 3;
    return flags;
}

const std::vector<quint8>& TitleCache::flagsOfItems() {
    if (!itemFlagsValid) {
        itemFlags = itemFlagsOf(contents ? *contents : QList<ContentItem>(), excluded, demoted,
                                [this](const QString& node) { return hidden(node); });
        itemFlagsValid = true;
    }
    return itemFlags;
}

const EntriesOfItems& TitleCache::entriesOfItems(const NoteSearchIndex& index) {
    const QList<ContentItem>& list = contents ? *contents : QList<ContentItem>();
    // An index made from this very list already holds the mapping; otherwise entries are matched
    // to items by id.
    if (index.madeFrom(list)) return index.entriesOfItems();
    if (!itemEntriesValid || itemEntriesGeneration != index.generation()) {
        QHash<QString, QList<int>> byId;
        for (int k = 0; k < index.entryCount(); ++k) byId[index.entry(k).id] << k;
        // Entries of item k are list[starts[k]] up to, but not including, list[starts[k + 1]].
        // Items with 2, 0 and 1 entries give starts 0, 2, 2, 3; the extra last element closes the
        // final range.
        itemEntries.starts.assign(static_cast<size_t>(list.size()) + 1, 0);
        itemEntries.list.clear();
        for (int k = 0; k < list.size(); ++k) {
            for (int entry : byId.value(list[k].id)) itemEntries.list.push_back(entry);
            itemEntries.starts[static_cast<size_t>(k) + 1] = static_cast<int>(itemEntries.list.size());
        }
        itemEntriesGeneration = index.generation();
        itemEntriesValid = true;
    }
    return itemEntries;
}

MenuFacts menuFactsOf(const QList<MenuNode>& menus) {
    MenuFacts facts;
    facts.byId.reserve(menus.size());
    for (const MenuNode& n : menus) facts.byId.insert(n.id, n);
    facts.excluded = descendants(menus, {kExcludedBranchRoot}, false);
    // The demoted root itself is included here, so items directly under it are ranked later as
    // well.
    facts.demoted = descendants(menus, {kDemotedBranchRoot}, true);
    return facts;
}

TitleCache& titleCache() {
    static TitleCache cache;
    return cache;
}

bool codeUnitLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace davo::search_detail
