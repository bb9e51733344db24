/*
 * Counts the items in each menu branch and finds the empty branches, working from flat lists of
 * menus and items. Nodes are linked only by parent id, so the calculations build a parent map and
 * climb from a node through its ancestors, updating each on the way. The summary builds on the
 * per-menu figures, which in turn build on the branch totals. MenuFill keeps the results in one
 * static cache, refreshed when the repositories hand out different lists.
 */
#include "kb/menu_fill.h"

#include <algorithm>
#include <memory>

#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Without a bound, a cycle of parents would keep the climb going for ever.
constexpr int kMaxWalk = 64;

using ParentMap = QHash<QString, std::optional<QString>>;

// A root maps to an empty parent, which differs from an id absent from the map: walkUp visits the
// root before ending, but never visits the absent id.
ParentMap parentsOf(const QList<MenuNode>& menus) {
    ParentMap parents;
    parents.reserve(menus.size());
    for (const MenuNode& n : menus) parents.insert(n.id, n.parentId);
    return parents;
}

// Calls `visit` for the id and its ancestors, at most 64 of them, ending at an unknown id.
template <typename F>
void walkUp(const ParentMap& parents, std::optional<QString> id, F&& visit) {
    for (int step = 0; step < kMaxWalk && id; ++step) {
        const auto it = parents.constFind(*id);
        if (it == parents.constEnd()) return;
        visit(*id);
        id = *it;
    }
}

bool isExemptTitle(const QString& title) {
    static const QSet<QString> titles{QStringLiteral("ATC"), QStringLiteral("ICD-10"),
                                      QStringLiteral("ICD-11"), QStringLiteral("NFC"),
                                      QStringLiteral("SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ")};
    return titles.contains(title);
}

// The two lists are those the figures were computed from; ensure() compares them with the current
// ones to tell whether the rest is stale.
struct FillCache {
    MenuRepository::NodeList menus;
    ContentRepository::ItemList contents;
    QHash<QString, MenuStats> stats;
    QSet<QString> exempt;
    std::optional<FillSummary> summary;
};

FillCache& cache() {
    static FillCache c;
    return c;
}

void ensure() {
    FillCache& c = cache();
    MenuRepository::NodeList menus = MenuRepository::all();
    ContentRepository::ItemList contents = ContentRepository::all();
    // The last test keeps a fresh cache, whose lists are still null, from passing as filled.
    if (menus == c.menus && contents == c.contents && c.menus) return;
    c.stats = computeMenuStats(*menus, *contents);
    c.exempt = intentionallyEmptyIds(*menus);
    // Only dropped here; summary() builds it again when asked.
    c.summary.reset();
    // Recorded after the figures are computed, so if computing throws, the old lists stay and the
    // next call tries again.
    c.menus = std::move(menus);
    c.contents = std::move(contents);
}

}  // namespace

QString MenuStats::toString() const {
    return QStringLiteral("MenuStats(subMenus: %1, contents: %2, emptyMenus: %3)")
        .arg(subMenus)
        .arg(contents)
        .arg(emptyMenus);
}

QStringList menuStatsParts(const MenuStats& stats, bool showEmpty) {
    QStringList parts;
    if (stats.subMenus > 0) parts << QString::number(stats.subMenus) + QStringLiteral(" alt menü");
    // Added even when 0, so the result always has at least this part.
    parts << QString::number(stats.contents) + QStringLiteral(" içerik");
    if (showEmpty && stats.emptyMenus > 0)
        parts << QString::number(stats.emptyMenus) + QStringLiteral(" boş menü");
    return parts;
}

QHash<QString, int> subtreeContentCounts(const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    const ParentMap parents = parentsOf(menus);
    QHash<QString, int> direct;
    // Tallying per menu first means one climb for each menu with items instead of one for each
    // item.
    for (const ContentItem& c : contents) ++direct[c.menuNodeId];
    QHash<QString, int> totals;
    totals.reserve(menus.size());
    // Every known menu gets an entry, so a branch without items reads 0 and the climb below adds
    // no keys.
    for (const MenuNode& n : menus) totals.insert(n.id, 0);
    for (auto it = direct.cbegin(); it != direct.cend(); ++it) {
        const int n = it.value();
        // For A > B > C with 1 item in A and 2 in C, the totals are A 3, B 2, C 2. Items under an
        // unknown menu count nowhere, because the walk ends before its first visit.
        walkUp(parents, it.key(), [&](const QString& id) { totals[id] += n; });
    }
    return totals;
}

QSet<QString> intentionallyEmptyIds(const QList<MenuNode>& menus) {
    const ParentMap parents = parentsOf(menus);
    QHash<QString, QString> titles;
    for (const MenuNode& n : menus) titles.insert(n.id, n.title);
    QSet<QString> out;
    for (const MenuNode& n : menus) {
        bool exempt = false;
        // The walk includes the node itself, so an exempt title covers its own menu and those
        // below it. A visitor cannot stop the walk; the flag just stays set after a match.
        walkUp(parents, n.id, [&](const QString& id) { exempt = exempt || isExemptTitle(titles.value(id)); });
        if (exempt) out.insert(n.id);
    }
    return out;
}

QHash<QString, MenuStats> computeMenuStats(const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    const QHash<QString, int> totals = subtreeContentCounts(menus, contents);
    const ParentMap parents = parentsOf(menus);
    QHash<QString, int> children;
    for (const MenuNode& n : menus)
        if (n.parentId) ++children[*n.parentId];
    const QSet<QString> exempt = intentionallyEmptyIds(menus);
    QHash<QString, int> empties;
    for (const MenuNode& n : menus) {
        if (totals.value(n.id) != 0 || exempt.contains(n.id)) continue;
        // Starts at the parent, so a menu does not count itself. If A > B > C are all empty, A
        // gets 2, B 1 and C 0.
        walkUp(parents, n.parentId, [&](const QString& id) { ++empties[id]; });
    }
    QHash<QString, MenuStats> out;
    out.reserve(menus.size());
    for (const MenuNode& n : menus)
        out.insert(n.id, MenuStats{children.value(n.id), totals.value(n.id), empties.value(n.id)});
    return out;
}

FillSummary computeFillSummary(const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    const QHash<QString, MenuStats> stats = computeMenuStats(menus, contents);
    const QSet<QString> exempt = intentionallyEmptyIds(menus);
    const ParentMap parents = parentsOf(menus);
    QHash<QString, QString> titles;
    for (const MenuNode& n : menus) titles.insert(n.id, n.title);

    FillSummary summary;
    int exemptCount = 0;
    QList<std::pair<QString, EmptyBranch>> branches;
    for (const MenuNode& n : menus) {
        if (exempt.contains(n.id)) {
            ++exemptCount;
            continue;
        }
        // Indexing a const QHash returns a copy, which this reference keeps alive for the rest of
        // the iteration.
        const MenuStats& s = stats[n.id];
        if (s.contents > 0) continue;
        ++summary.emptyCount;
        // Only the topmost empty menu opens a branch. With A > B > C all empty, emptyCount is 3
        // but one branch is listed, A with emptyBelow 2.
        if (n.parentId && stats.contains(*n.parentId) && stats[*n.parentId].contents == 0) continue;
        QStringList crumb;
        walkUp(parents, n.parentId, [&](const QString& id) { crumb.prepend(titles.value(id)); });
        const QString crumbText = crumb.join(QStringLiteral(" › "));
        // The first member is only a sort key. A root's key begins with the separator's leading
        // space, a low character code.
        branches.append(
            {crumbText + QStringLiteral(" › ") + n.title, EmptyBranch{n, crumbText, s.emptyMenus}});
    }
    // By character codes, so a root (empty crumb) sorts before every branch with a crumb.
    std::stable_sort(branches.begin(), branches.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseSensitive) < 0;
    });
    for (auto& [key, branch] : branches) summary.emptyBranches << branch;
    summary.menuCount = int(menus.size()) - exemptCount;
    return summary;
}

// The reference points into the cache: a later call after the lists change, or a reset, destroys
// the summary, so copy it to keep it.
const FillSummary& MenuFill::summary() {
    ensure();
    FillCache& c = cache();
    if (!c.summary) c.summary = computeFillSummary(*c.menus, *c.contents);
    return *c.summary;
}

std::optional<MenuStats> MenuFill::adminStats(const QString&) {
    return std::nullopt;
}

bool MenuFill::showMarker(const QString&) {
    return false;
}

void MenuFill::resetForTests() {
    cache() = FillCache();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { MenuFill::resetForTests(); });
}  // namespace

}  // namespace davo
