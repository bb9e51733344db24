/*
 * Finds which search structures no longer match the current menus, items and document texts, and
 * rebuilds them together. The path is plan, build, install: planSearchIndexes compares the lists
 * with the shared caches, build makes the parts without writing to those caches, and install moves
 * them in. prepareSearchIndexes runs build on a worker and install on the application object's
 * thread, but only for heavy plans. A record of the running rebuild lets a repeated call for the
 * same lists share its future.
 */
#include "kb/search_warmup.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/knowledge_search.h"
#include "kb/menu_repository.h"
#include "kb/search_title_cache.h"
#include "utils/search_text.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"
#include "utils/work_lanes.h"

namespace davo {

using namespace search_detail;

namespace {

// The rebuild now running, with the lists it was started for. docTexts is -1 when none runs, since
// 0 is a real number of texts; generation keeps its value when a rebuild ends, so that the next
// one gets a new number.
struct WarmUpRecord {
    std::optional<QFuture<void>> future;
    std::optional<QList<MenuNode>> menus;
    std::optional<QList<ContentItem>> contents;
    int docTexts = -1;
    quint64 generation = 0;
};

// Used without a lock, so prepareSearchIndexes belongs on the application object's thread, where
// the last continuation clears the record.
WarmUpRecord& warmUp() {
    static WarmUpRecord record;
    return record;
}

}  // namespace

SharedVocabulary& sharedSearchVocabulary() {
    static SharedVocabulary shared;
    return shared;
}

// Identifies the lists by buffer address and length, not by content: an equal list in another
// buffer counts as stale. The final mask clears the sign bit, so no key equals the -1 of an empty
// SharedVocabulary.
qint64 vocabCacheKey(const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    const quint64 a = reinterpret_cast<quintptr>(menus.constData());
    const quint64 b = reinterpret_cast<quintptr>(contents.constData());
    quint64 h = a * 0x9E3779B97F4A7C15ull;
    h ^= b + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= (static_cast<quint64>(menus.size()) << 32) ^ static_cast<quint64>(contents.size());
    return static_cast<qint64>(h & 0x7FFFFFFFFFFFFFFFull);
}

// Titles count even when their own index is current. With 12000 titles and no notes the weight is
// 32 * 12000 = 384000, under the 400000 limit; notes of length 16000 bring it just up to the
// limit.
qint64 SearchIndexPlan::weight() const {
    const qint64 notes = job.noteSource ? job.noteSource->totalLength() : 0;
    return notes + 32 * (job.menuTitles.size() + job.itemTitles.size());
}

std::optional<SearchIndexPlan> planSearchIndexes(const QList<ContentItem>& contents,
                                                 const QHash<QString, QString>& documentTexts,
                                                 const QList<MenuNode>& menus) {
    const TitleCache& cache = titleCache();
    const bool menusStale = !cache.menusCurrent(menus);
    const bool itemsStale = !cache.contentsCurrent(contents);
    const auto& vocab = sharedSearchVocabulary();
    const bool vocabStale = !vocab.vocabulary || vocab.key != vocabCacheKey(menus, contents);
    auto notePlan = NoteSearchIndex::shared().plan(contents, documentTexts);
    if (!menusStale && !itemsStale && !vocabStale && !notePlan) return std::nullopt;
    SearchIndexPlan plan;
    // Both title lists are filled in whatever is stale, because the vocabulary is built from the
    // two together.
    for (const MenuNode& n : menus) plan.job.menuTitles << n.title;
    for (const ContentItem& i : contents) plan.job.itemTitles << i.title;
    plan.job.buildMenus = menusStale;
    plan.job.buildItems = itemsStale;
    plan.job.buildVocabulary = vocabStale;
    // Must come before notePlan is moved into the plan below.
    if (notePlan) plan.job.noteSource = notePlan->source;
    plan.menus = menus;
    plan.contents = contents;
    plan.notePlan = std::move(notePlan);
    return plan;
}

SearchIndexParts buildSearchIndexParts(const SearchIndexJob& job) {
    SearchIndexParts parts;
    if (job.buildMenus) parts.menuIndex = titleIndex(job.menuTitles);
    if (job.buildItems) parts.itemIndex = titleIndex(job.itemTitles);
    if (job.noteSource) parts.noteData = buildNoteIndexData(*job.noteSource);
    if (job.buildVocabulary) parts.vocabulary = buildSearchVocabulary(job.menuTitles, job.itemTitles);
    return parts;
}

// Item flags are made on every build, even if only the vocabulary was stale. They need menu facts,
// which are reused when just made and worked out again otherwise. Entry flags derive from the item
// flags, so they come last.
SearchIndexParts SearchIndexPlan::build() const {
    SearchIndexParts parts = buildSearchIndexParts(job);
    if (parts.menuIndex) parts.menuFacts = menuFactsOf(menus);
    if (parts.noteData && notePlan) parts.noteEntries = entriesOfItems(*notePlan);
    parts.itemFlags = itemFlagsOf(contents, parts.menuFacts ? *parts.menuFacts : menuFactsOf(menus));
    if (parts.noteData && notePlan && sameList(notePlan->items, contents))
        parts.entryFlags = entryFlagsOf(*parts.itemFlags, notePlan->entries);
    return parts;
}

// Indexes go in before flags, because the flag checks ask the caches which lists they now hold.
void SearchIndexPlan::install(SearchIndexParts parts) const {
    TitleCache& cache = titleCache();
    if (parts.menuIndex) {
        if (parts.menuFacts)
            cache.setMenus(menus, std::move(*parts.menuIndex), std::move(*parts.menuFacts));
        else
            cache.setMenus(menus, std::move(*parts.menuIndex));
    }
    if (parts.itemIndex) cache.setContents(contents, std::move(*parts.itemIndex));
    if (parts.noteData && notePlan) {
        NoteSearchIndex& index = NoteSearchIndex::shared();
        if (parts.noteEntries)
            index.install(*notePlan, std::move(*parts.noteData), std::move(*parts.noteEntries));
        else
            index.install(*notePlan, std::move(*parts.noteData));
    }
    // The flags hold for the lists the cache now has only.
    if (parts.itemFlags && cache.menusCurrent(menus) && cache.contentsCurrent(contents)) {
        cache.setItemFlags(std::move(*parts.itemFlags));
        const NoteSearchIndex& index = NoteSearchIndex::shared();
        if (parts.entryFlags && index.madeFrom(contents))
            cache.setEntryFlags(std::move(*parts.entryFlags), index.generation());
    }
    if (parts.vocabulary) {
        auto& shared = sharedSearchVocabulary();
        shared.vocabulary = std::move(*parts.vocabulary);
        // The plan's lists share their buffers with the caller's, so planSearchIndexes gets this
        // same key until a list is changed and moves to a new buffer.
        shared.key = vocabCacheKey(menus, contents);
        shared.menus = menus;
        shared.contents = contents;
    }
}

std::optional<QFuture<void>> prepareSearchIndexes(const QList<ContentItem>& contents,
                                                  const QHash<QString, QString>& documentTexts,
                                                  const QList<MenuNode>& menus) {
    WarmUpRecord& running = warmUp();
    // Texts are matched by their number, so one more loaded meanwhile leads to a new plan.
    if (running.future && running.menus && sameList(*running.menus, menus) && running.contents &&
        sameList(*running.contents, contents) && running.docTexts == documentTexts.size())
        return running.future;

    auto plan = planSearchIndexes(contents, documentTexts, menus);
    if (!plan || plan->weight() < kSearchWarmUpWeight) return std::nullopt;

    // If rebuild 2 starts while 1 runs, the record belongs to 2; when 1 ends, 1 != 2 and the
    // record stays.
    const quint64 generation = ++running.generation;
    // Owned by both the worker's and the installing lambda, so the plan outlives this call.
    auto shared = std::make_shared<SearchIndexPlan>(std::move(*plan));
    // The plan is only read until the worker is done, and by the UI thread only after that.
    QFuture<SearchIndexParts> work = runInBackground([shared] { return shared->build(); });
    // An exception from build skips the installing step and is swallowed by onFailed; without
    // that, the last step would be skipped too and the record would keep a finished future.
    QFuture<void> done = work.then(QCoreApplication::instance(),
                                   [shared](SearchIndexParts parts) {
                                       try {
                                           shared->install(std::move(parts));
                                       } catch (...) {
                                           // The next search rebuilds what is stale.
                                       }
                                   })
                             .onFailed([] {})
                             .then(QCoreApplication::instance(), [generation] {
                                 WarmUpRecord& r = warmUp();
                                 if (r.generation == generation) {
                                     r.future.reset();
                                     r.menus.reset();
                                     r.contents.reset();
                                     r.docTexts = -1;
                                 }
                             });
    running.future = done;
    running.menus = menus;
    running.contents = contents;
    running.docTexts = static_cast<int>(documentTexts.size());
    return done;
}

std::optional<QFuture<void>> prepareAppSearchIndexes() {
    const auto contents = ContentRepository::all();
    const auto menus = MenuRepository::all();
    return prepareSearchIndexes(*contents, DocumentStore::loadedSearchTexts(), *menus);
}

// The warm-up record goes too, or a later call with the same lists could be handed a future from
// before the reset.
void resetSearchCaches() {
    titleCache() = TitleCache();
    NoteSearchIndex::shared().reset();
    sharedSearchVocabulary() = SharedVocabulary();
    warmUp() = WarmUpRecord();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { resetSearchCaches(); });
}  // namespace

}  // namespace davo
