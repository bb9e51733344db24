/*
 * Keeps the registered search rows and answers queries over them. Adding or clearing rows just
 * marks the shared state stale; the next question sorts the rows by rank and rebuilds the entries
 * and their folded texts, so a batch of additions costs one rebuild. Both kinds of search, over
 * the registered rows and over a given list, run through the same matching, which differs only in
 * where an entry's folded text comes from.
 */
#include "catalogue/tool_search.h"

#include <QRegularExpression>
#include <algorithm>

#include "catalogue/module_access.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr int kMaxHits = 6;

// After a rebuild, entries and texts run parallel to rows: index i means the same tool in all
// three.
struct Rows {
    QList<ToolSearchRow> rows;
    QList<ToolSearchEntry> entries;
    QStringList texts;  // the folded title and keywords of each entry
    bool stale = false;
};

// What a query's words are looked for in.
QString searchText(const QString& title, const QStringList& keywords) {
    return foldSearch(title + QLatin1Char(' ') + keywords.join(QLatin1Char(' ')));
}

Rows& registered() {
    static Rows r;
    return r;
}

// Entries and texts are made again on the first question after a row was handed in.
const Rows& current() {
    Rows& r = registered();
    if (!r.stale) return r;
    r.stale = false;
    // The sort is stable, so rows of equal rank keep the order they already had in the list.
    std::stable_sort(r.rows.begin(), r.rows.end(),
                     [](const ToolSearchRow& a, const ToolSearchRow& b) { return a.rank < b.rank; });
    r.entries.clear();
    r.texts.clear();
    for (const ToolSearchRow& row : r.rows) {
        const QString title = row.title;
        // The opener keeps the title and looks the screen up when it is called, so a screen
        // registered after this rebuild is still found.
        r.entries << ToolSearchEntry{title, row.icon, row.keywords, row.feature, [title]() -> QWidget* {
                                         const ScreenBuilder b = ToolScreens::titleScreen(title);
                                         return b ? b() : nullptr;
                                     }};
        r.texts << searchText(title, row.keywords);
    }
    return r;
}

// The hits among `entries`, whose folded title and keywords `textOf(i)` gives.
template <typename TextOf>
QList<ToolSearchEntry> pickHits(const QList<ToolSearchEntry>& entries, const QString& query,
                                const AccessTest& access, TextOf textOf) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList tokens;
    for (const QString& piece : foldSearch(query).split(blanks, Qt::SkipEmptyParts))
        if (piece.size() >= 2) tokens << piece;
    if (tokens.isEmpty()) return {};

    QList<ToolSearchEntry> hits;
    QList<ToolSearchEntry> closed;
    for (qsizetype i = 0; i < entries.size() && hits.size() < kMaxHits; ++i) {
        const QString& text = textOf(i);
        if (!std::all_of(tokens.begin(), tokens.end(), [&](const QString& t) { return text.contains(t); }))
            continue;
        if (access(entries[i].feature)) {
            hits << entries[i];
        } else if (hits.size() + closed.size() < kMaxHits) {
            closed << entries[i];
            closed.back().loginNeeded = true;
        }
    }
    hits << closed.mid(0, kMaxHits - hits.size());
    return hits;
}

}  // namespace

void ToolSearchRows::add(const ToolSearchRow& row) {
    QList<ToolSearchRow>& rows = registered().rows;
    // Titles are compared exactly, and a replacing row takes over the old one's position in the
    // list.
    const auto same = std::find_if(rows.begin(), rows.end(),
                                   [&row](const ToolSearchRow& r) { return r.title == row.title; });
    if (same != rows.end())
        *same = row;
    else
        rows << row;
    registered().stale = true;
    for (const ReminderModule& m : row.reminders) ReminderModules::add(m);
}

void ToolSearchRows::clear() {
    registered().rows.clear();
    registered().stale = true;
}

const QList<ToolSearchEntry>& toolSearchEntries() {
    // This refers to the shared list, which is rebuilt on the first question after an add or
    // clear, so don't hold references to its elements across those calls.
    return current().entries;
}

QWidget* toolSearchScreen(const ToolSearchEntry& entry) {
    return entry.opener ? entry.opener() : nullptr;
}

QStringList toolSearchRowsWithoutScreen() {
    QStringList out;
    // Asks for the registered builder instead of calling the entry's opener, so no widget is
    // created by the check.
    for (const ToolSearchEntry& e : toolSearchEntries())
        if (!ToolScreens::titleScreen(e.title)) out << e.title;
    return out;
}

QList<ToolSearchEntry> searchTools(const QString& query, bool loggedIn) {
    return searchTools(query, [loggedIn](AppFeature f) { return ModuleAccess::isEnabledFor(f, loggedIn); });
}

QList<ToolSearchEntry> searchTools(const QString& query, const AccessTest& access) {
    const Rows& rows = current();
    return pickHits(rows.entries, query, access,
                    [&rows](qsizetype i) -> const QString& { return rows.texts[i]; });
}

QList<ToolSearchEntry> searchToolsIn(const QList<ToolSearchEntry>& entries, const QString& query,
                                     const AccessTest& access) {
    // One buffer serves all entries; the returned reference holds until the next call, which is
    // enough because pickHits() finishes with one text before asking for another.
    QString text;
    return pickHits(entries, query, access, [&](qsizetype i) -> const QString& {
        const ToolSearchEntry& e = entries[i];
        return text = searchText(e.title, e.keywords);
    });
}

}  // namespace davo
