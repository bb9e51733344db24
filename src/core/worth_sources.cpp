/*
 * Keeps one process-wide list of sources, sorted by rank as each is added, and on request calls
 * them in that order and gathers the lines they give.
 */
#include "core/worth_sources.h"

#include <algorithm>

namespace davo {

namespace {

struct Entry {
    QString id;
    int rank = 0;
    NetWorthSources::Source source;
};

QList<Entry>& entries() {
    static QList<Entry> list;
    return list;
}

}  // namespace

void NetWorthSources::addAsset(const QString& id, int rank, Source source) {
    QList<Entry>& list = entries();
    const auto same = std::find_if(list.begin(), list.end(), [&id](const Entry& e) { return e.id == id; });
    if (same != list.end())
        *same = Entry{id, rank, std::move(source)};
    else
        list << Entry{id, rank, std::move(source)};
    // A stable sort leaves sources of equal rank in their existing order, so a replacement with an
    // unchanged rank stays where it was.
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.rank < b.rank; });
}

QList<WorthLine> NetWorthSources::assets() {
    QList<WorthLine> lines;
    for (const Entry& e : entries())
        if (const std::optional<WorthLine> line = e.source()) lines << *line;
    return lines;
}

}  // namespace davo
