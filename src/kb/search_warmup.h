#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/note_search_index.h"
#include "kb/search_title_cache.h"
#include "kb/search_vocabulary.h"
#include "kb/substring_index.h"

namespace davo {

struct SearchIndexJob {
    QStringList menuTitles;
    QStringList itemTitles;
    bool buildMenus = false;
    bool buildItems = false;
    bool buildVocabulary = false;
    std::optional<NoteIndexSource> noteSource;
};

struct SearchIndexParts {
    std::optional<search_detail::TitleIndex> menuIndex;
    std::optional<search_detail::MenuFacts> menuFacts;
    std::optional<search_detail::TitleIndex> itemIndex;
    std::optional<NoteIndexData> noteData;
    std::optional<EntriesOfItems> noteEntries;
    std::optional<SearchVocabulary> vocabulary;
    // What the first search would otherwise work out on the UI thread: the flags of the plan's
    // items and of the body index's entries made from them.
    std::optional<std::vector<quint8>> itemFlags;
    std::optional<std::vector<quint8>> entryFlags;
};

struct SearchIndexPlan {
    SearchIndexJob job;
    QList<MenuNode> menus;
    QList<ContentItem> contents;
    std::optional<NoteIndexPlan> notePlan;

    qint64 weight() const;
    // Everything of the parts that needs only the plan's own lists: the worker makes it too, so
    // that installing on the UI thread only moves what is made.
    SearchIndexParts build() const;
    void install(SearchIndexParts parts) const;
};

// Rebuilds at or above this weight go to a background worker.
inline constexpr qint64 kSearchWarmUpWeight = 400000;

std::optional<SearchIndexPlan> planSearchIndexes(const QList<ContentItem>& contents,
                                                 const QHash<QString, QString>& documentTexts,
                                                 const QList<MenuNode>& menus);
SearchIndexParts buildSearchIndexParts(const SearchIndexJob& job);
// Builds large stale parts in the background and installs them on the UI thread. None when there
// is nothing worth waiting for (the next search then rebuilds inline). The future never fails.
std::optional<QFuture<void>> prepareSearchIndexes(const QList<ContentItem>& contents,
                                                  const QHash<QString, QString>& documentTexts,
                                                  const QList<MenuNode>& menus);

// The same over the program's own lists: every item and menu node and the document texts loaded
// so far.
std::optional<QFuture<void>> prepareAppSearchIndexes();

// The vocabulary shared by the correction, with the key of the lists it was built from.
struct SharedVocabulary {
    std::optional<SearchVocabulary> vocabulary;
    qint64 key = -1;
    // The lists of the key, held so that their memory, whose address is part of the key, cannot
    // go to a later list of the same length.
    QList<MenuNode> menus;
    QList<ContentItem> contents;
};
SharedVocabulary& sharedSearchVocabulary();
qint64 vocabCacheKey(const QList<MenuNode>& menus, const QList<ContentItem>& contents);

// Tests: forget every cached index and the vocabulary.
void resetSearchCaches();

}  // namespace davo
