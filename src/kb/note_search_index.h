#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>
#include <vector>

#include "kb/content_item.h"
#include "kb/substring_index.h"

namespace davo {

// Two branches of the shipped knowledge base get special treatment in search.
inline constexpr const char* kExcludedBranchRoot = "b5a4e422-f6a1-4da3-9888-b295805d65b6";
inline constexpr const char* kDemotedBranchRoot = "8800421f-5a17-4217-bd12-7cde5abea72f";

// Whether two lists are the same list object (the repositories hand out a new one on each write).
template <typename T>
bool sameList(const QList<T>& a, const QList<T>& b) {
    return a.constData() == b.constData() && a.size() == b.size();
}

struct NoteSearchHit {
    ContentItem item;
    double score = 0;
};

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
    std::vector<qint32> entries;  // positions in `items`
    int docTextCount = 0;
};

NoteIndexData buildNoteIndexData(const NoteIndexSource& source);

// Per item of a plan's list (by position), the entries whose item has the same id: entries of
// item k are list[starts[k]] .. list[starts[k + 1]].
struct EntriesOfItems {
    std::vector<int> starts;
    std::vector<int> list;
};
EntriesOfItems entriesOfItems(const NoteIndexPlan& plan);

class NoteSearchIndex {
public:
    static NoteSearchIndex& shared();

    bool isReady(const QList<ContentItem>& contents, const QHash<QString, QString>& documentTexts) const;
    std::optional<NoteIndexPlan> plan(const QList<ContentItem>& contents,
                                      const QHash<QString, QString>& documentTexts) const;
    void install(const NoteIndexPlan& plan, NoteIndexData data);
    void install(const NoteIndexPlan& plan, NoteIndexData data, EntriesOfItems entries);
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
    int entryCount() const { return static_cast<int>(entryItems_.size()); }
    const ContentItem& entry(int k) const { return (*items_)[entryItems_[static_cast<size_t>(k)]]; }
    const SubstringIndex& bodyIndex() const { return data_.index; }
    // Whether the entries were made from this very list (positions in it are the index's).
    bool madeFrom(const QList<ContentItem>& list) const { return items_ && sameList(*items_, list); }
    // Per item of that list, the entries whose item has its id.
    const EntriesOfItems& entriesOfItems() const { return entriesOfItems_; }
    // Per entry, its item's position in that list.
    const std::vector<qint32>& entryItems() const { return entryItems_; }
    // Bumped whenever the indexed entries change.
    quint64 generation() const { return generation_; }

    int docTextCount() const { return docTextCount_; }
    void reset();

private:
    std::optional<QList<ContentItem>> items_;
    int docTextCount_ = 0;
    // Per entry, its item's position in `items_`.
    std::vector<qint32> entryItems_;
    NoteIndexData data_;
    EntriesOfItems entriesOfItems_;
    std::vector<double> weights_;
    // Per entry: whether it is a note's text (not a document's), read without touching the item.
    std::vector<char> isNote_;
    // The scores of one search, kept so that a search over most entries writes into memory it
    // already has instead of a fresh block of the size of the index each time.
    mutable std::vector<std::pair<double, int>> scored_;
    quint64 generation_ = 0;
};

}  // namespace davo
