#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/search_vocabulary.h"
#include "kb/substring_index.h"

namespace davo {

// Two branches of the shipped knowledge base get special treatment in search.
inline constexpr const char* kExcludedBranchRoot = "b5a4e422-f6a1-4da3-9888-b295805d65b6";
inline constexpr const char* kDemotedBranchRoot = "8800421f-5a17-4217-bd12-7cde5abea72f";

struct NoteSearchHit {
    ContentItem item;
    double score = 0;
};

struct GlobalSearchResult {
    static constexpr int kMaxMenus = 40;
    static constexpr int kMaxItems = 80;
    static constexpr int kMaxNoteHits = 60;

    QStringList tokens;
    QList<MenuNode> menus;
    QList<ContentItem> items;
    QList<NoteSearchHit> noteHits;
    bool moreTitles = false;
    bool moreNotes = false;
    QHash<QString, MenuNode> menuById;
    std::optional<QString> hint;

    bool isEmpty() const { return menus.isEmpty() && items.isEmpty() && noteHits.isEmpty(); }
    // Titles from the topmost ancestor down to the node, joined by " › ".
    QString breadcrumbFor(const QString& nodeId) const;
};

// The runs of non-white-space characters of a text.
QStringList splitOnWhiteSpace(const QString& text);

// The query's tokens in search form; empty when no piece has two characters.
QStringList searchTokens(const QString& query);

// Menus and items by title, notes and documents by body text. Never throws on any query.
GlobalSearchResult searchAll(const QList<ContentItem>& contents, bool includeUnpublished,
                             const QList<MenuNode>& menus, const QString& query,
                             const QHash<QString, QString>& documentTexts = {});

// Whether two lists are the same list object (the repositories hand out a new one on each write).
template <typename T>
bool sameList(const QList<T>& a, const QList<T>& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

// ---- the body index --------------------------------------------------------------------------

struct NoteIndexSource {
    QStringList texts;
    QByteArray kinds;  // 1 = note text, 0 = document text
    qint64 totalLength() const;
};

struct NoteIndexData {
    SubstringIndex index;
    QVector<qint32> lengths;
};

struct NoteIndexPlan {
    NoteIndexSource source;
    QList<ContentItem> items;
    QList<ContentItem> entries;
    int stamp = 0;
    int docTextCount = 0;
};

NoteIndexData buildNoteIndexData(const NoteIndexSource& source);

class NoteSearchIndex {
public:
    static NoteSearchIndex& shared();

    bool isReady(const QList<ContentItem>& contents, const QHash<QString, QString>& documentTexts) const;
    std::optional<NoteIndexPlan> plan(const QList<ContentItem>& contents,
                                      const QHash<QString, QString>& documentTexts) const;
    void install(const NoteIndexPlan& plan, NoteIndexData data);
    void ensure(const QList<ContentItem>& contents, const QHash<QString, QString>& documentTexts);
    // Every hit, best first; with a limit only the first `limit` are made, and `total` tells how
    // many there were. `accept` is asked only for entries that hold every token; it also gets the
    // entry's position in the index (see entryNodeIds).
    QList<NoteSearchHit> search(const QList<ContentItem>& contents, const QStringList& tokens,
                                const QHash<QString, QString>& documentTexts,
                                const std::function<bool(const ContentItem&, int entry)>& accept,
                                int limit = -1, int* total = nullptr);
    // The same on an index already made current with ensure().
    QList<NoteSearchHit> searchCurrent(const QStringList& tokens,
                                       const QHash<QString, QString>& documentTexts,
                                       const std::function<bool(const ContentItem&, int entry)>& accept,
                                       int limit = -1, int* total = nullptr) const;
    // The indexed entries, in index order.
    const QList<ContentItem>& entries() const { return entries_; }
    // Positions of the entries of one item id.
    QList<int> entriesWithId(const QString& id) const;
    // Bumped whenever the indexed entries change.
    quint64 generation() const { return generation_; }

    static int stampOf(const QList<ContentItem>& contents);
    int docTextCount() const { return docTextCount_; }
    void reset();

private:
    std::optional<QList<ContentItem>> items_;
    int stamp_ = -1;
    int docTextCount_ = 0;
    QList<ContentItem> entries_;
    NoteIndexData data_;
    QHash<QString, QList<int>> entriesById_;
    quint64 generation_ = 0;
};

// ---- warm-up ---------------------------------------------------------------------------------

struct SearchIndexJob {
    QStringList menuTitles;
    QStringList itemTitles;
    bool buildMenus = false;
    bool buildItems = false;
    bool buildVocabulary = false;
    std::optional<NoteIndexSource> noteSource;
};

struct SearchIndexParts {
    std::optional<SubstringIndex> menuIndex;
    std::optional<SubstringIndex> itemIndex;
    std::optional<NoteIndexData> noteData;
    std::optional<SearchVocabulary> vocabulary;
};

struct SearchIndexPlan {
    SearchIndexJob job;
    QList<MenuNode> menus;
    QList<ContentItem> contents;
    std::optional<NoteIndexPlan> notePlan;

    qint64 weight() const;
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
