#include "kb/knowledge_search.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <future>

#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/search_title_cache.h"
#include "utils/search_text.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace search_detail;

namespace {

// Threads the item titles take while the body index is being made: it keeps the cores busy, and
// every further thread holds memory of its own.
constexpr int kTitleThreadsBesideBodies = 2;

std::vector<int> matchingAll(const SubstringIndex& index, const QStringList& tokens) {
    return index.matchAll(tokens).texts;
}

// Puts the first `shown` of the hits in order at the front; the rest stay behind them unordered.
template <typename T, typename Less>
void firstInOrder(std::vector<T>& hits, int shown, Less less) {
    const auto middle =
        hits.begin() + std::min<std::ptrdiff_t>(shown, static_cast<std::ptrdiff_t>(hits.size()));
    std::partial_sort(hits.begin(), middle, hits.end(), less);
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
    NoteSearchIndex& noteIndex = NoteSearchIndex::shared();
    if (!noteIndex.isReady(contents, documentTexts)) {
        // The item titles and their flags are made beside the body index, which leaves cores idle
        // while it waits between its stages. Nothing else touches the cache until both are done.
        std::future<void> titles = std::async(std::launch::async, [&] {
            cache.contentIndexFor(contents, kTitleThreadsBesideBodies);
            cache.flagsOfItems();
        });
        noteIndex.ensure(contents, documentTexts);
        titles.get();
    }

    // Hits are kept as positions and ordered through them; only the shown ones are ordered in
    // full and copied out (position breaks ties, as a stable sort would).
    const QList<MenuNode>& menuList = *cache.menus;
    std::vector<int> menuHits;
    for (int k : matchingAll(menuIndex, tokens)) {
        const MenuNode& n = menuList[k];
        if (excluded.contains(n.id)) continue;
        if (!includeUnpublished && cache.hidden(n.id)) continue;
        menuHits.push_back(k);
    }
    const std::vector<qint32>& menuRanks = cache.menuRanks;
    firstInOrder(menuHits, GlobalSearchResult::kMaxMenus, [&](int a, int b) {
        const qint32 ra = menuRanks[static_cast<size_t>(a)];
        const qint32 rb = menuRanks[static_cast<size_t>(b)];
        return ra != rb ? ra < rb : a < b;
    });

    const SubstringIndex& contentIndex = cache.contentIndexFor(contents);
    const QList<ContentItem>& itemList = *cache.contents;
    const std::vector<quint8>& itemFlags = cache.flagsOfItems();
    const quint8 itemBlocked = includeUnpublished ? 1 : 3;
    std::vector<std::pair<int, int>> itemHits;  // (rank, position)
    for (int k : matchingAll(contentIndex, tokens)) {
        const quint8 f = itemFlags[static_cast<size_t>(k)];
        if (f & itemBlocked) continue;
        itemHits.emplace_back((f & 4) ? 1 : 0, k);
    }
    const std::vector<qint32>& itemRanks = cache.contentRanks;
    firstInOrder(itemHits, GlobalSearchResult::kMaxItems, [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        const qint32 ra = itemRanks[static_cast<size_t>(a.second)];
        const qint32 rb = itemRanks[static_cast<size_t>(b.second)];
        return ra != rb ? ra < rb : a.second < b.second;
    });

    int bodyTotal = 0;
    const std::vector<quint8>& flags = cache.flagsFor(noteIndex);
    // Body entries whose item is already a title hit (matched by id).
    std::vector<char> titleHit(static_cast<size_t>(noteIndex.entryCount()), 0);
    const EntriesOfItems& entries = cache.entriesOfItems(noteIndex);
    for (const auto& hit : itemHits)
        for (int e = entries.starts[static_cast<size_t>(hit.second)];
             e < entries.starts[static_cast<size_t>(hit.second) + 1]; ++e)
            titleHit[static_cast<size_t>(entries.list[static_cast<size_t>(e)])] = 1;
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

}  // namespace davo
