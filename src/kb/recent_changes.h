#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/note_versions.h"

namespace davo {

// One moment a note's text was replaced.
struct NoteChange {
    ContentItem item;
    QDateTime at;            // when the old text was replaced
    QString path;            // the titles of the item's menu chain, outermost first, " › "
    int previousLength = 0;  // length of the text that was replaced
    int currentLength = 0;   // length of the note now
    int delta() const { return currentLength - previousLength; }
};

struct ChangeDay {
    QDate day;
    QList<NoteChange> changes;
};

inline constexpr int kMaxRecentChanges = 300;

// The changes of the last `periodDays` days (0 or less: all), newest first, at most 300. Stamps
// of deleted items are left out, and so are items in an unpublished branch unless admitted.
QList<NoteChange> buildRecentChanges(const QList<ContentItem>& items, bool admitHidden,
                                     const MenuNodeMap& nodes, const QList<VersionStamp>& stamps,
                                     int periodDays);

// The entries by local calendar day, newest day first; within a day in the order given.
QList<ChangeDay> groupChangesByDay(const QList<NoteChange>& changes);

// The stable key of a change's row: "change-", the item id, "-", the time in milliseconds.
QString changeKey(const NoteChange& change);

}  // namespace davo
