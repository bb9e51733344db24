#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/note_search_index.h"
#include "kb/substring_index.h"

// The title indexes of the knowledge search and what it knows about the menu tree, kept between
// searches and filled ahead of time by the warm-up. Shared by the search and the warm-up only.
namespace davo::search_detail {

inline constexpr int kWalkLimit = 64;

// The index of a list of titles, and each title's place in the order of their UTF-16 code units
// (equal titles share one), so hits are put in title order without comparing texts.
struct TitleIndex {
    SubstringIndex index;
    std::vector<qint32> ranks;
};
// `threads`: as many as it is worth (0), or at most this many.
TitleIndex titleIndex(const QStringList& titles, int threads = 0);
QSet<QString> descendants(const QList<MenuNode>& menus, const QStringList& roots, bool includeRoots);
// Walks up from a node; an unpublished node on the way hides the entry.
bool hiddenByWalk(const QHash<QString, MenuNode>& byId, std::optional<QString> id);
// Texts in the order of their UTF-16 code units.
bool codeUnitLess(const QString& a, const QString& b);

// What the search reads of a menu list besides its titles: each node by id, and the branches
// left out of results and ranked after the others.
struct MenuFacts {
    QHash<QString, MenuNode> byId;
    QSet<QString> excluded;
    QSet<QString> demoted;
};
MenuFacts menuFactsOf(const QList<MenuNode>& menus);

// Per content item of `list`: 1 = in the excluded branch, 2 = hidden by the walk up from its
// node, 4 = ranked after the others among title hits.
std::vector<quint8> itemFlagsOf(const QList<ContentItem>& list, const QSet<QString>& excluded,
                                const QSet<QString>& demoted,
                                const std::function<bool(const QString&)>& hidden);
// The same made from the menu list alone, off the UI thread.
std::vector<quint8> itemFlagsOf(const QList<ContentItem>& list, const MenuFacts& facts);
// Per body-index entry, the flags of its item that keep it out of results (1 and 2).
std::vector<quint8> entryFlagsOf(const std::vector<quint8>& itemFlags, const std::vector<qint32>& entryItems);

struct TitleCache {
    std::optional<QList<MenuNode>> menus;
    SubstringIndex menuIndex;
    std::vector<qint32> menuRanks;
    QHash<QString, MenuNode> menuById;
    QSet<QString> excluded;
    QSet<QString> demoted;
    std::optional<QList<ContentItem>> contents;
    SubstringIndex contentIndex;
    std::vector<qint32> contentRanks;
    // Whether the walk up from a node hides what lies under it; filled as nodes are asked for.
    mutable QHash<QString, bool> hiddenFrom;
    // Per body-index entry: 1 = in the excluded branch, 2 = hidden by the walk. Kept for one menu
    // list and one generation of the body index, so a search touches no hash per hit.
    std::vector<quint8> entryFlags;
    quint64 entryFlagsGeneration = 0;
    bool entryFlagsValid = false;
    // Per content item (position in `contents`): 1 = in the excluded branch, 2 = hidden by the
    // walk, 4 = ranked after the others among title hits. Kept for one menu list and one content list.
    std::vector<quint8> itemFlags;
    bool itemFlagsValid = false;
    // Per content item, its body-index entries, for a body index made from another list than
    // `contents` (one made from it holds them already); kept for one content list and one
    // generation of the body index.
    EntriesOfItems itemEntries;
    quint64 itemEntriesGeneration = 0;
    bool itemEntriesValid = false;

    bool hidden(const QString& nodeId) const {
        auto it = hiddenFrom.constFind(nodeId);
        if (it != hiddenFrom.constEnd()) return *it;
        const bool h = hiddenByWalk(menuById, nodeId);
        hiddenFrom.insert(nodeId, h);
        return h;
    }

    bool menusCurrent(const QList<MenuNode>& list) const {
        return menus && sameList(*menus, list) && menuIndex.textCount() == list.size();
    }
    bool contentsCurrent(const QList<ContentItem>& list) const {
        return contents && sameList(*contents, list) && contentIndex.textCount() == list.size();
    }
    void setMenus(const QList<MenuNode>& list, TitleIndex index) {
        setMenus(list, std::move(index), menuFactsOf(list));
    }
    // The same with the tree's facts made ahead (off the UI thread by the warm-up).
    void setMenus(const QList<MenuNode>& list, TitleIndex index, MenuFacts facts) {
        menus = list;
        menuIndex = std::move(index.index);
        menuRanks = std::move(index.ranks);
        menuById = std::move(facts.byId);
        hiddenFrom.clear();
        entryFlagsValid = false;
        itemFlagsValid = false;
        excluded = std::move(facts.excluded);
        demoted = std::move(facts.demoted);
    }
    void setContents(const QList<ContentItem>& list, TitleIndex index) {
        contents = list;
        contentIndex = std::move(index.index);
        contentRanks = std::move(index.ranks);
        itemFlagsValid = false;
        itemEntriesValid = false;
    }
    const SubstringIndex& menuIndexFor(const QList<MenuNode>& list) {
        if (!menusCurrent(list)) {
            QStringList titles;
            titles.reserve(list.size());
            for (const MenuNode& n : list) titles << n.title;
            setMenus(list, titleIndex(titles));
        }
        return menuIndex;
    }
    const std::vector<quint8>& flagsFor(const NoteSearchIndex& index) {
        if (!entryFlagsValid || entryFlagsGeneration != index.generation()) {
            if (contents && index.madeFrom(*contents)) {
                // The entries' items are those of the title index: their flags are already known.
                entryFlags = entryFlagsOf(flagsOfItems(), index.entryItems());
            } else {
                entryFlags.assign(static_cast<size_t>(index.entryCount()), 0);
                for (int k = 0; k < index.entryCount(); ++k) {
                    const QString& node = index.entry(k).menuNodeId;
                    quint8 f = 0;
                    if (excluded.contains(node) || node == QLatin1String(kExcludedBranchRoot)) f |= 1;
                    if (hidden(node)) f |= 2;
                    entryFlags[static_cast<size_t>(k)] = f;
                }
            }
            entryFlagsGeneration = index.generation();
            entryFlagsValid = true;
        }
        return entryFlags;
    }
    // Flags made ahead for the current lists (by the warm-up, off the UI thread).
    void setItemFlags(std::vector<quint8> flags) {
        itemFlags = std::move(flags);
        itemFlagsValid = true;
    }
    void setEntryFlags(std::vector<quint8> flags, quint64 generation) {
        entryFlags = std::move(flags);
        entryFlagsGeneration = generation;
        entryFlagsValid = true;
    }
    // For the content list of the last contentIndexFor().
    const std::vector<quint8>& flagsOfItems();
    const EntriesOfItems& entriesOfItems(const NoteSearchIndex& index);
    const SubstringIndex& contentIndexFor(const QList<ContentItem>& list, int threads = 0) {
        if (!contentsCurrent(list)) {
            QStringList titles;
            titles.reserve(list.size());
            for (const ContentItem& i : list) titles << i.title;
            setContents(list, titleIndex(titles, threads));
        }
        return contentIndex;
    }
};

TitleCache& titleCache();

}  // namespace davo::search_detail
