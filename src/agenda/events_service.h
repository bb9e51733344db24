#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "agenda/pharma_event.h"

namespace davo {

// The events calendar's one list: the events shipped with the program, the remote events of the
// data-pack notices ("noticeEvents" in "data_pack_meta") and the user's local events
// ("events:local" in "be_settings"). It keeps nothing itself: every call reads the stores again.
class EventsService {
public:
    static constexpr int kMaxLocal = 300;

    static EventsService& instance();

    // The five events shipped with the program, in start order.
    static const QList<PharmaEvent>& shipped();

    // Shipped, then remote, then local events merged by id (a later source wins), sorted by start
    // day and, on the same day, by title compared by code units.
    QList<PharmaEvent> all() const;
    QList<PharmaEvent> remote() const;
    QList<PharmaEvent> local() const;
    QSet<QString> localIds() const;

    // Adds the event as a local event, or replaces the local event with its id and moves it to the
    // end. Throws EventFormatError for an event that does not read back, for a 301st local event
    // and when the stored list cannot be read (nothing is written over it then). Stored entries
    // that do not read as events are kept as they are.
    void saveLocal(const PharmaEvent& event);
    // Removes the local event with that id; unreadable entries stay as they are.
    void deleteLocal(const QString& id);

private:
    EventsService() = default;
};

}  // namespace davo
