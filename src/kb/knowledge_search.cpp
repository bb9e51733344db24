#include "kb/knowledge_search.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

#include "kb/content_repository.h"
#include "kb/document_store.h"
#include "kb/menu_repository.h"
#include "utils/search_text.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr int kWalkLimit = 64;

SubstringIndex titleIndex(const QStringList& titles) {
    QStringList lowered;
    lowered.reserve(titles.size());
    for (const QString& t : titles) lowered << searchLower(t);
    return SubstringIndex::build(static_cast<int>(lowered.size()), [&](int k) { return lowered[k]; });
}

QList<int> matchingAll(const SubstringIndex& index, const QStringList& tokens) {
    QList<QByteArray> counts;
    for (const QString& t : tokens) counts << index.counts(t);
    QList<int> out;
    for (int k = 0; k < index.textCount(); ++k) {
        bool all = true;
        for (const QByteArray& c : counts)
            if (static_cast<unsigned char>(c[k]) == 0) {
                all = false;
                break;
            }
        if (all) out << k;
    }
    return out;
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

// Walks up from a node; an unpublished node on the way hides the entry.
bool hiddenByWalk(const QHash<QString, MenuNode>& byId, std::optional<QString> id) {
    for (int examined = 0; id && examined < kWalkLimit; ++examined) {
        auto it = byId.constFind(*id);
        if (it == byId.constEnd()) return false;
        if (!it->isPublished) return true;
        id = it->parentId;
    }
    return false;
}

struct TitleCache {
    std::optional<QList<MenuNode>> menus;
    SubstringIndex menuIndex;
    QHash<QString, MenuNode> menuById;
    QSet<QString> excluded;
    QSet<QString> demoted;
    std::optional<QList<ContentItem>> contents;
    SubstringIndex contentIndex;
    // Whether the walk up from a node hides what lies under it; filled as nodes are asked for.
    mutable QHash<QString, bool> hiddenFrom;
    // Per body-index entry: 1 = in the excluded branch, 2 = hidden by the walk. Kept for one menu
    // list and one generation of the body index, so a search touches no hash per hit.
    std::vector<quint8> entryFlags;
    quint64 entryFlagsGeneration = 0;
    bool entryFlagsValid = false;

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
    void setMenus(const QList<MenuNode>& list, SubstringIndex index) {
        menus = list;
        menuIndex = std::move(index);
        QHash<QString, MenuNode> byId;
        byId.reserve(list.size());
        for (const MenuNode& n : list) byId.insert(n.id, n);
        menuById = std::move(byId);
        hiddenFrom.clear();
        entryFlagsValid = false;
        excluded = descendants(list, {kExcludedBranchRoot}, false);
        demoted = descendants(list, {kDemotedBranchRoot}, true);
    }
    void setContents(const QList<ContentItem>& list, SubstringIndex index) {
        contents = list;
        contentIndex = std::move(index);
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
            const auto& entries = index.entries();
            entryFlags.assign(static_cast<size_t>(entries.size()), 0);
            for (int k = 0; k < entries.size(); ++k) {
                const QString& node = entries[k].menuNodeId;
                quint8 f = 0;
                if (excluded.contains(node) || node == QLatin1String(kExcludedBranchRoot)) f |= 1;
                if (hidden(node)) f |= 2;
                entryFlags[static_cast<size_t>(k)] = f;
            }
            entryFlagsGeneration = index.generation();
            entryFlagsValid = true;
        }
        return entryFlags;
    }
    const SubstringIndex& contentIndexFor(const QList<ContentItem>& list) {
        if (!contentsCurrent(list)) {
            QStringList titles;
            titles.reserve(list.size());
            for (const ContentItem& i : list) titles << i.title;
            setContents(list, titleIndex(titles));
        }
        return contentIndex;
    }
};

TitleCache& titleCache() {
    static TitleCache cache;
    return cache;
}

bool inExcludedBranch(const ContentItem& item, const QSet<QString>& excluded) {
    return excluded.contains(item.menuNodeId) || item.menuNodeId == QLatin1String(kExcludedBranchRoot);
}

int titleRank(const ContentItem& item, const QSet<QString>& demoted) {
    return item.reviewStatus && *item.reviewStatus == QLatin1String("dogrulanmadi") &&
                   demoted.contains(item.menuNodeId)
               ? 1
               : 0;
}

bool codeUnitLess(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

struct WarmUpRecord {
    std::optional<QFuture<void>> future;
    std::optional<QList<MenuNode>> menus;
    std::optional<QList<ContentItem>> contents;
    int docTexts = -1;
    quint64 generation = 0;
};

WarmUpRecord& warmUp() {
    static WarmUpRecord record;
    return record;
}

}  // namespace

QStringList splitOnWhiteSpace(const QString& text) {
    QStringList out;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace()) ++i;
        const int begin = i;
        while (i < n && !text[i].isSpace()) ++i;
        if (i > begin) out << text.mid(begin, i - begin);
    }
    return out;
}

// ---- results -----------------------------------------------------------------------------------

QString GlobalSearchResult::breadcrumbFor(const QString& nodeId) const {
    QStringList titles;
    std::optional<QString> id = nodeId;
    while (id && titles.size() < kWalkLimit) {
        auto it = menuById.constFind(*id);
        if (it == menuById.constEnd()) break;
        titles.prepend(it->title);
        id = it->parentId;
    }
    return titles.join(QStringLiteral(" \u203A "));
}

QStringList searchTokens(const QString& query) {
    const QStringList pieces = splitOnWhiteSpace(searchLower(query.trimmed()));
    const bool anyLong =
        std::any_of(pieces.begin(), pieces.end(), [](const QString& p) { return p.size() >= 2; });
    return anyLong ? pieces : QStringList();
}

GlobalSearchResult searchAll(const QList<ContentItem>& contents, bool includeUnpublished,
                             const QList<MenuNode>& menus, const QString& query,
                             const QHash<QString, QString>& documentTexts) {
    const QStringList tokens = searchTokens(query);
    if (query.trimmed().size() < 2 || tokens.isEmpty()) return {};

    TitleCache& cache = titleCache();
    const SubstringIndex& menuIndex = cache.menuIndexFor(menus);
    const QHash<QString, MenuNode>& byId = cache.menuById;
    const QSet<QString>& excluded = cache.excluded;
    const QSet<QString>& demoted = cache.demoted;

    // Hits are kept as positions and ordered through them; only the shown ones are copied out.
    const QList<MenuNode>& menuList = *cache.menus;
    std::vector<int> menuHits;
    for (int k : matchingAll(menuIndex, tokens)) {
        const MenuNode& n = menuList[k];
        if (excluded.contains(n.id)) continue;
        if (!includeUnpublished && cache.hidden(n.id)) continue;
        menuHits.push_back(k);
    }
    std::stable_sort(menuHits.begin(), menuHits.end(),
                     [&](int a, int b) { return codeUnitLess(menuList[a].title, menuList[b].title); });

    const SubstringIndex& contentIndex = cache.contentIndexFor(contents);
    const QList<ContentItem>& itemList = *cache.contents;
    std::vector<std::pair<int, int>> itemHits;  // (rank, position)
    for (int k : matchingAll(contentIndex, tokens)) {
        const ContentItem& item = itemList[k];
        if (inExcludedBranch(item, excluded)) continue;
        if (!includeUnpublished && cache.hidden(item.menuNodeId)) continue;
        itemHits.emplace_back(titleRank(item, demoted), k);
    }
    std::stable_sort(itemHits.begin(), itemHits.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return codeUnitLess(itemList[a.second].title, itemList[b.second].title);
    });

    int bodyTotal = 0;
    NoteSearchIndex& noteIndex = NoteSearchIndex::shared();
    noteIndex.ensure(contents, documentTexts);
    const std::vector<quint8>& flags = cache.flagsFor(noteIndex);
    // Body entries whose item is already a title hit (matched by id).
    std::vector<char> titleHit(static_cast<size_t>(noteIndex.entries().size()), 0);
    for (const auto& hit : itemHits)
        for (int entry : noteIndex.entriesWithId(itemList[hit.second].id))
            titleHit[static_cast<size_t>(entry)] = 1;
    const quint8 blocked = includeUnpublished ? 1 : 3;
    QList<NoteSearchHit> bodyHits = noteIndex.searchCurrent(
        tokens, documentTexts,
        [&](const ContentItem&, int entry) {
            return !(flags[static_cast<size_t>(entry)] & blocked) && !titleHit[static_cast<size_t>(entry)];
        },
        GlobalSearchResult::kMaxNoteHits, &bodyTotal);

    GlobalSearchResult r;
    r.tokens = tokens;
    r.moreTitles = menuHits.size() > static_cast<size_t>(GlobalSearchResult::kMaxMenus) ||
                   itemHits.size() > static_cast<size_t>(GlobalSearchResult::kMaxItems);
    r.moreNotes = bodyTotal > GlobalSearchResult::kMaxNoteHits;
    for (size_t i = 0; i < menuHits.size() && i < static_cast<size_t>(GlobalSearchResult::kMaxMenus); ++i)
        r.menus << menuList[menuHits[i]];
    for (size_t i = 0; i < itemHits.size() && i < static_cast<size_t>(GlobalSearchResult::kMaxItems); ++i)
        r.items << itemList[itemHits[i].second];
    r.noteHits = std::move(bodyHits);
    r.menuById = byId;
    return r;
}

// ---- body index --------------------------------------------------------------------------------

qint64 NoteIndexSource::totalLength() const {
    qint64 total = 0;
    for (const QString& t : texts) total += t.size();
    return total;
}

NoteIndexData buildNoteIndexData(const NoteIndexSource& source) {
    QStringList prepared;
    prepared.reserve(source.texts.size());
    NoteIndexData data;
    data.lengths.reserve(source.texts.size());
    for (int i = 0; i < source.texts.size(); ++i) {
        const QString plain = source.kinds.at(i) == 1 ? plainNoteText(source.texts[i]) : source.texts[i];
        prepared << searchLower(plain);
        data.lengths << static_cast<qint32>(prepared.last().size());
    }
    data.index = SubstringIndex::build(static_cast<int>(prepared.size()), [&](int k) { return prepared[k]; });
    return data;
}

NoteSearchIndex& NoteSearchIndex::shared() {
    static NoteSearchIndex index;
    return index;
}

int NoteSearchIndex::stampOf(const QList<ContentItem>& contents) {
    quint32 h = static_cast<quint32>(contents.size()) * 131u;
    for (const ContentItem& i : contents)
        if (i.noteText && !i.noteText->isEmpty())
            h = (h * 31u + static_cast<quint32>(i.noteText->size())) & 0x3FFFFFFF;
    return static_cast<int>(h & 0x3FFFFFFF);
}

bool NoteSearchIndex::isReady(const QList<ContentItem>& contents,
                              const QHash<QString, QString>& documentTexts) const {
    if (!items_ || !sameList(*items_, contents)) return false;
    if (!documentTexts.isEmpty() && documentTexts.size() != docTextCount_) return false;
    return stampOf(contents) == stamp_;
}

std::optional<NoteIndexPlan> NoteSearchIndex::plan(const QList<ContentItem>& contents,
                                                   const QHash<QString, QString>& documentTexts) const {
    if (isReady(contents, documentTexts)) return std::nullopt;
    NoteIndexPlan p;
    for (const ContentItem& i : contents) {
        if (i.type == ContentType::note && i.noteText && !i.noteText->isEmpty()) {
            p.source.texts << *i.noteText;
            p.source.kinds.append(char(1));
            p.entries << i;
        } else if (i.type == ContentType::document && i.fileId) {
            const QString text = documentTexts.value(*i.fileId);
            if (text.isEmpty()) continue;
            p.source.texts << text;
            p.source.kinds.append(char(0));
            p.entries << i;
        }
    }
    p.items = contents;
    p.stamp = stampOf(contents);
    p.docTextCount = static_cast<int>(documentTexts.size());
    return p;
}

void NoteSearchIndex::install(const NoteIndexPlan& plan, NoteIndexData data) {
    entries_ = plan.entries;
    data_ = std::move(data);
    items_ = plan.items;
    stamp_ = plan.stamp;
    docTextCount_ = plan.docTextCount;
    entriesById_.clear();
    for (int k = 0; k < entries_.size(); ++k) entriesById_[entries_[k].id] << k;
    ++generation_;
}

QList<int> NoteSearchIndex::entriesWithId(const QString& id) const {
    return entriesById_.value(id);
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
    QList<QByteArray> counts;
    for (const QString& t : tokens) counts << data_.index.counts(t);
    std::vector<std::pair<double, int>> scored;
    for (int k = 0; k < entries_.size(); ++k) {
        int sum = 0;
        bool all = true;
        for (const QByteArray& c : counts) {
            const int v = static_cast<unsigned char>(c[k]);
            if (v == 0) {
                all = false;
                break;
            }
            sum += std::min(v, 10);
        }
        if (!all) continue;
        const ContentItem& item = entries_[k];
        if (notesOnly && item.type != ContentType::note) continue;
        if (!accept(item, k)) continue;
        const double length = data_.lengths.value(k);
        scored.emplace_back(sum / (1.0 + std::log2(1.0 + length / 3000.0)), k);
    }
    const auto better = [this](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return codeUnitLess(entries_[a.second].title, entries_[b.second].title);
    };
    if (total) *total = static_cast<int>(scored.size());
    size_t n = scored.size();
    if (limit >= 0 && static_cast<size_t>(limit) < n) {
        // Only the best `limit` are shown: select them, then order just those.
        n = static_cast<size_t>(limit);
        std::nth_element(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(n), scored.end(),
                         better);
    }
    std::stable_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(n), better);
    QList<NoteSearchHit> hits;
    hits.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i) hits << NoteSearchHit{entries_[scored[i].second], scored[i].first};
    return hits;
}

void NoteSearchIndex::reset() {
    *this = NoteSearchIndex();
}

// ---- warm-up -----------------------------------------------------------------------------------

SharedVocabulary& sharedSearchVocabulary() {
    static SharedVocabulary shared;
    return shared;
}

qint64 vocabCacheKey(const QList<MenuNode>& menus, const QList<ContentItem>& contents) {
    const quint64 a = reinterpret_cast<quintptr>(menus.constData());
    const quint64 b = reinterpret_cast<quintptr>(contents.constData());
    quint64 h = a * 0x9E3779B97F4A7C15ull;
    h ^= b + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= (static_cast<quint64>(menus.size()) << 32) ^ static_cast<quint64>(contents.size());
    return static_cast<qint64>(h & 0x7FFFFFFFFFFFFFFFull);
}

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
    for (const MenuNode& n : menus) plan.job.menuTitles << n.title;
    for (const ContentItem& i : contents) plan.job.itemTitles << i.title;
    plan.job.buildMenus = menusStale;
    plan.job.buildItems = itemsStale;
    plan.job.buildVocabulary = vocabStale;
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

void SearchIndexPlan::install(SearchIndexParts parts) const {
    TitleCache& cache = titleCache();
    if (parts.menuIndex) cache.setMenus(menus, std::move(*parts.menuIndex));
    if (parts.itemIndex) cache.setContents(contents, std::move(*parts.itemIndex));
    if (parts.noteData && notePlan) NoteSearchIndex::shared().install(*notePlan, std::move(*parts.noteData));
    if (parts.vocabulary) {
        auto& shared = sharedSearchVocabulary();
        shared.vocabulary = std::move(*parts.vocabulary);
        shared.key = vocabCacheKey(menus, contents);
        shared.menus = menus;
        shared.contents = contents;
    }
}

std::optional<QFuture<void>> prepareSearchIndexes(const QList<ContentItem>& contents,
                                                  const QHash<QString, QString>& documentTexts,
                                                  const QList<MenuNode>& menus) {
    WarmUpRecord& running = warmUp();
    if (running.future && running.menus && sameList(*running.menus, menus) && running.contents &&
        sameList(*running.contents, contents) && running.docTexts == documentTexts.size())
        return running.future;

    auto plan = planSearchIndexes(contents, documentTexts, menus);
    if (!plan || plan->weight() < kSearchWarmUpWeight) return std::nullopt;

    const quint64 generation = ++running.generation;
    auto shared = std::make_shared<SearchIndexPlan>(std::move(*plan));
    QFuture<SearchIndexParts> work =
        QtConcurrent::run([job = shared->job] { return buildSearchIndexParts(job); });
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

void resetSearchCaches() {
    titleCache() = TitleCache();
    NoteSearchIndex::shared().reset();
    sharedSearchVocabulary() = SharedVocabulary();
    warmUp() = WarmUpRecord();
}

}  // namespace davo
