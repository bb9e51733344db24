/*
 * Collects what belongs to one node of a code tree: its code and title, matching notes, drugs and
 * the titles above it. The parent chain is walked first, since its titles decide which tree the
 * node is in; without a tree or a readable code in the title, the result is empty before any
 * search runs. Notes come from searching for the code and then the title, and drugs are gathered
 * for ATC nodes alone.
 */
#include "clinical/code_node_info.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "drugs/who_eml.h"
#include "kb/knowledge_search.h"

namespace davo {

namespace {

constexpr int kMaxWalk = 64;

// True when walking up from `menuNodeId` meets `rootId` within the walk limit.
bool liesUnder(const QString& menuNodeId, const QString& rootId, const MenuNodeMap& index) {
    std::optional<QString> at = menuNodeId;
    for (int step = 0; at && step < kMaxWalk; ++step) {
        // The test comes before the lookup, so the root counts as lying under itself; an id
        // missing from the index ends the walk with false.
        if (*at == rootId) return true;
        const auto it = index.constFind(*at);
        if (it == index.constEnd()) return false;
        at = it->parentId;
    }
    return false;
}

}  // namespace

QString codeTreeName(CodeTree tree) {
    switch (tree) {
        case CodeTree::icd10:
            return QStringLiteral("ICD-10");
        case CodeTree::icd11:
            return QStringLiteral("ICD-11");
        case CodeTree::atc:
            return QStringLiteral("ATC");
    }
    return {};
}

std::optional<CodeNodeInfo> buildCodeNodeInfo(const QList<ContentItem>& contents,
                                              const QList<PaidDrug>& drugs, bool includeUnpublished,
                                              const QList<MenuNode>& menus, const MenuNode& node) {
    MenuNodeMap index;
    index.reserve(menus.size());
    for (const MenuNode& m : menus) index.insert(m.id, m);

    // Top first, the node last; a looping parent chain ends at the walk limit.
    QList<MenuNode> path{index.value(node.id, node)};
    while (path.size() < kMaxWalk) {
        const std::optional<QString>& parent = path.first().parentId;
        if (!parent) break;
        const auto it = index.constFind(*parent);
        if (it == index.constEnd()) break;
        path.prepend(*it);
    }
    QStringList titles;
    for (const MenuNode& m : path) titles << m.title;
    const std::optional<CodeTree> tree = codeTreeOfPath(titles);
    if (!tree) return std::nullopt;
    const std::optional<CodeTitle> parsed = parseCodeTitle(node.title);
    if (!parsed) return std::nullopt;

    std::optional<QString> branchRoot;
    // Looks for the topmost node whose title by itself names a tree. If none does, branchRoot
    // stays empty and take() excludes no notes by place.
    for (const MenuNode& m : path)
        if (codeTreeOfPath({m.title})) {
            branchRoot = m.id;
            break;
        }

    CodeNodeInfo info;
    info.tree = *tree;
    info.code = parsed->code;
    info.title = parsed->title;

    QSet<QString> taken;
    const auto take = [&](const ContentItem& item) {
        if (info.notes.size() >= CodeNodeInfo::kMaxNotes || taken.contains(item.id)) return;
        // Notes filed inside the code tree's own branch are left out, so the result holds matches
        // from elsewhere in the menus.
        if (branchRoot && liesUnder(item.menuNodeId, *branchRoot, index)) return;
        taken.insert(item.id);
        info.notes << item;
    };
    // The code goes first so that its matches claim the limited places before those of the title;
    // an item found by both is taken once.
    for (const QString& query : {info.code, info.title}) {
        if (query.trimmed().size() < 2 || info.notes.size() >= CodeNodeInfo::kMaxNotes) continue;
        const GlobalSearchResult found = searchAll(contents, includeUnpublished, menus, query);
        for (const ContentItem& item : found.items) take(item);
        for (const NoteSearchHit& hit : found.noteHits) take(hit.item);
    }

    if (*tree == CodeTree::atc) {
        const QString prefix = info.code.toUpper();
        for (const PaidDrug& d : drugs)
            if (atcGuncel(d.atc).value_or(QString()).startsWith(prefix)) info.drugs << d;
        std::stable_sort(info.drugs.begin(), info.drugs.end(),
                         [](const PaidDrug& a, const PaidDrug& b) { return a.name < b.name; });
        // Cutting after the sort keeps the first names in order, not the first drugs met.
        if (info.drugs.size() > CodeNodeInfo::kMaxDrugs) info.drugs.resize(CodeNodeInfo::kMaxDrugs);
    }

    // Both ends are skipped, the top node and the node itself: a path of four gives the middle two
    // titles, and a path of two gives none.
    for (qsizetype i = 1; i + 1 < path.size(); ++i) info.path << path[i].title;
    return info;
}

}  // namespace davo
