/*
 * Joins note version stamps with the current items and menu tree to make a list of text changes,
 * newest first, then splits such a list into local calendar days. Both steps work on plain values
 * passed in; only the clock is read from outside.
 */
#include "kb/recent_changes.h"

#include <QHash>
#include <algorithm>

#include "utils/clock.h"

namespace davo {

QList<NoteChange> buildRecentChanges(const QList<ContentItem>& items, bool admitHidden,
                                     const MenuNodeMap& nodes, const QList<VersionStamp>& stamps,
                                     int periodDays) {
    std::optional<QDateTime> cutOff;
    // Widened to 64 bits before multiplying, since the seconds of a long period would overflow an
    // int; 7 days give 604800.
    if (periodDays >= 1) cutOff = Clock::now().addSecs(-qint64(periodDays) * 24 * 3600);
    // The pointers refer into `items`, which stays unchanged during the call. Of two items with
    // one id the later wins.
    QHash<QString, const ContentItem*> byId;
    for (const ContentItem& item : items) byId.insert(item.id, &item);

    QList<NoteChange> out;
    for (const VersionStamp& stamp : stamps) {
        if (cutOff && stamp.replacedAt < *cutOff) continue;
        const ContentItem* item = byId.value(stamp.noteId);
        if (!item) continue;
        const QList<MenuNode> chain = menuAncestors(item->menuNodeId, nodes);
        const bool hidden =
            std::any_of(chain.begin(), chain.end(), [](const MenuNode& n) { return !n.isPublished; });
        if (hidden && !admitHidden) continue;
        QStringList titles;
        for (const MenuNode& n : chain) titles << n.title;
        out.append({*item, stamp.replacedAt, titles.join(QStringLiteral(" › ")), stamp.previousLength,
                    int(item->noteText.value_or(QString()).size())});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const NoteChange& a, const NoteChange& b) { return a.at > b.at; });
    // Cut after sorting, so the oldest changes are the ones dropped.
    if (out.size() > kMaxRecentChanges) out.resize(kMaxRecentChanges);
    return out;
}

QList<ChangeDay> groupChangesByDay(const QList<NoteChange>& changes) {
    QList<ChangeDay> days;
    // Maps a day to its position in `days`. The positions hold only until the sort below, after
    // which the map is no longer read.
    QHash<QDate, qsizetype> index;
    for (const NoteChange& c : changes) {
        const QDate day = c.at.toLocalTime().date();
        auto it = index.constFind(day);
        if (it == index.constEnd()) {
            it = index.insert(day, days.size());
            days.append({day, {}});
        }
        days[*it].changes.append(c);
    }
    std::stable_sort(days.begin(), days.end(),
                     [](const ChangeDay& a, const ChangeDay& b) { return a.day > b.day; });
    return days;
}

QString changeKey(const NoteChange& change) {
    return QStringLiteral("change-%1-%2").arg(change.item.id).arg(change.at.toMSecsSinceEpoch());
}

}  // namespace davo
