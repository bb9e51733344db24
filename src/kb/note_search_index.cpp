#include "kb/note_search_index.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/note_plain_text.h"
#include "kb/search_title_cache.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace search_detail;

qint64 NoteIndexSource::totalLength() const {
    qint64 total = 0;
    for (const QString& t : texts) total += t.size();
    return total;
}

NoteIndexData buildNoteIndexData(const NoteIndexSource& source) {
    const int n = static_cast<int>(source.texts.size());
    // Each text's search form is made into the reading thread's own buffer, straight from the
    // stored text: no copy of a text outlives its reading, and none is made for the common note.
    const auto prepare = [&](int i, QString& into) {
        const QString& text = source.texts[i];
        if (source.kinds.at(i) == 1) {
            searchFormOfNote(text, into);
        } else {
            into.resize(text.size());
            if (!searchLowerEachUnit(text, reinterpret_cast<char16_t*>(into.data())))
                into = searchLower(text);
        }
    };
    NoteIndexData data;
    data.lengths.resize(n);
    qint32* lengths = data.lengths.data();
    // The first text goes alone, so the shared patterns are made before the threads start.
    QString first;
    if (n > 0) prepare(0, first);
    data.index = SubstringIndex::buildFromViews(n, [&](int k, QString& scratch) {
        if (k == 0) {
            lengths[0] = static_cast<qint32>(first.size());
            return QStringView(first);
        }
        prepare(k, scratch);
        lengths[k] = static_cast<qint32>(scratch.size());
        return QStringView(scratch);
    });
    return data;
}

EntriesOfItems entriesOfItems(const NoteIndexPlan& plan) {
    const QList<ContentItem>& items = plan.items;
    const auto n = static_cast<size_t>(items.size());
    const std::vector<qint32>& entries = plan.entries;
    const auto idOf = [&](int e) -> const QString& { return items[entries[static_cast<size_t>(e)]].id; };
    // The first entry of each id, in an open table of entry numbers (-1: free) at most half full;
    // the later entries of an id are chained to the first. Commonly each entry's id is its own,
    // and an item is then only looked up when it has no entry of its own.
    size_t slots = 16;
    while (slots < 2 * entries.size()) slots *= 2;
    std::vector<int> table(slots, -1);
    const auto slotOf = [&](const QString& id) {
        size_t at = qHash(id) & (slots - 1);
        while (table[at] >= 0 && idOf(table[at]) != id) at = (at + 1) & (slots - 1);
        return at;
    };
    std::vector<int> nextWithId(entries.size(), -1);
    std::vector<int> lastWithId(entries.size(), -1);
    std::vector<int> entryOf(n, -1);
    for (size_t e = 0; e < entries.size(); ++e) {
        const int k = static_cast<int>(e);
        entryOf[static_cast<size_t>(entries[e])] = k;
        int& first = table[slotOf(idOf(k))];
        if (first < 0) {
            first = k;
            lastWithId[e] = k;
        } else {
            const auto f = static_cast<size_t>(first);
            nextWithId[static_cast<size_t>(lastWithId[f])] = k;
            lastWithId[f] = k;
        }
    }
    EntriesOfItems out;
    out.starts.assign(n + 1, 0);
    out.list.reserve(entries.size());
    for (size_t k = 0; k < n; ++k) {
        int first = -1;
        const int own = entryOf[k];
        if (own >= 0 && lastWithId[static_cast<size_t>(own)] == own &&
            nextWithId[static_cast<size_t>(own)] < 0)
            first = own;  // the only entry with this id
        else if (!entries.empty())
            first = table[slotOf(items[static_cast<qsizetype>(k)].id)];
        for (int e = first; e >= 0; e = nextWithId[static_cast<size_t>(e)]) out.list.push_back(e);
        out.starts[k + 1] = static_cast<int>(out.list.size());
    }
    return out;
}

NoteSearchIndex& NoteSearchIndex::shared() {
    static NoteSearchIndex index;
    return index;
}

bool NoteSearchIndex::isReady(const QList<ContentItem>& contents,
                              const QHash<QString, QString>& documentTexts) const {
    // The index keeps a reference to the list it was built from, so that list's items cannot
    // change under it: any write through another copy detaches first and makes a new list. The
    // same list object is therefore the same content, with nothing to compare item by item.
    if (!items_ || !sameList(*items_, contents)) return false;
    return documentTexts.isEmpty() || documentTexts.size() == docTextCount_;
}

std::optional<NoteIndexPlan> NoteSearchIndex::plan(const QList<ContentItem>& contents,
                                                   const QHash<QString, QString>& documentTexts) const {
    if (isReady(contents, documentTexts)) return std::nullopt;
    NoteIndexPlan p;
    for (qint32 at = 0; at < contents.size(); ++at) {
        const ContentItem& i = contents[at];
        if (i.type == ContentType::note && i.noteText && !i.noteText->isEmpty()) {
            p.source.texts << *i.noteText;
            p.source.kinds.append(char(1));
            p.entries.push_back(at);
        } else if (i.type == ContentType::document && i.fileId) {
            const QString text = documentTexts.value(*i.fileId);
            if (text.isEmpty()) continue;
            p.source.texts << text;
            p.source.kinds.append(char(0));
            p.entries.push_back(at);
        }
    }
    p.items = contents;
    p.docTextCount = static_cast<int>(documentTexts.size());
    return p;
}

void NoteSearchIndex::install(const NoteIndexPlan& plan, NoteIndexData data) {
    install(plan, std::move(data), davo::entriesOfItems(plan));
}

void NoteSearchIndex::install(const NoteIndexPlan& plan, NoteIndexData data, EntriesOfItems entries) {
    entryItems_ = plan.entries;
    data_ = std::move(data);
    items_ = plan.items;
    docTextCount_ = plan.docTextCount;
    entriesOfItems_ = std::move(entries);
    // Longer texts hold more words by chance; scores are divided by this.
    weights_.resize(entryItems_.size());
    isNote_.resize(entryItems_.size());
    for (size_t k = 0; k < weights_.size(); ++k) {
        weights_[k] = 1.0 + std::log2(1.0 + data_.lengths.value(static_cast<qsizetype>(k)) / 3000.0);
        isNote_[k] = entry(static_cast<int>(k)).type == ContentType::note ? 1 : 0;
    }
    std::vector<std::pair<double, int>>().swap(scored_);
    ++generation_;
}

void NoteSearchIndex::ensure(const QList<ContentItem>& contents,
                             const QHash<QString, QString>& documentTexts) {
    if (auto p = plan(contents, documentTexts)) install(*p, buildNoteIndexData(p->source));
}

QList<NoteSearchHit> NoteSearchIndex::search(const QList<ContentItem>& contents, const QStringList& tokens,
                                             const QHash<QString, QString>& documentTexts,
                                             const std::function<bool(const ContentItem&, int)>& accept,
                                             int limit, int* total) {
    if (total) *total = 0;
    if (tokens.isEmpty()) return {};
    ensure(contents, documentTexts);
    return searchCurrent(tokens, documentTexts, accept, limit, total);
}

QList<NoteSearchHit> NoteSearchIndex::searchCurrent(
    const QStringList& tokens, const QHash<QString, QString>& documentTexts,
    const std::function<bool(const ContentItem&, int)>& accept, int limit, int* total) const {
    if (total) *total = 0;
    if (tokens.isEmpty()) return {};
    // Documents are left out when the caller passes no texts but the index holds some.
    const bool notesOnly = documentTexts.isEmpty() && docTextCount_ > 0;
    const SubstringIndex::Matches matches = data_.index.matchAll(tokens);
    const size_t tokenCount = static_cast<size_t>(tokens.size());
    std::vector<std::pair<double, int>>& scored = scored_;
    scored.clear();
    // Score first, then title, then position in the index: one order for any cut.
    const auto better = [this](const std::pair<double, int>& a, const std::pair<double, int>& b) {
        if (a.first != b.first) return a.first > b.first;
        const int c = QString::compare(entry(a.second).title, entry(b.second).title, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    };
    // With a limit, only the best `limit` so far are kept, the worst of them on top of a heap:
    // most hits lose to it on the score alone and are never stored.
    const bool cut = limit >= 0 && static_cast<size_t>(limit) < matches.texts.size();
    scored.reserve(cut ? static_cast<size_t>(limit) : matches.texts.size());
    const quint8* counts = matches.counts.data();
    int accepted = 0;
    for (size_t i = 0; i < matches.texts.size(); ++i) {
        const int k = matches.texts[i];
        if (notesOnly && !isNote_[static_cast<size_t>(k)]) continue;
        if (!accept(entry(k), k)) continue;
        ++accepted;
        int sum = 0;
        for (size_t t = 0; t < tokenCount; ++t) sum += std::min<int>(counts[i * tokenCount + t], 10);
        const std::pair<double, int> hit{sum / weights_[static_cast<size_t>(k)], k};
        if (!cut) {
            scored.push_back(hit);
        } else if (scored.size() < static_cast<size_t>(limit)) {
            scored.push_back(hit);
            std::push_heap(scored.begin(), scored.end(), better);
        } else if (limit > 0 && better(hit, scored.front())) {
            std::pop_heap(scored.begin(), scored.end(), better);
            scored.back() = hit;
            std::push_heap(scored.begin(), scored.end(), better);
        }
    }
    if (total) *total = accepted;
    std::sort(scored.begin(), scored.end(), better);
    const size_t n = scored.size();
    QList<NoteSearchHit> hits;
    hits.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) hits << NoteSearchHit{entry(scored[i].second), scored[i].first};
    return hits;
}

void NoteSearchIndex::reset() {
    *this = NoteSearchIndex();
}

}  // namespace davo
