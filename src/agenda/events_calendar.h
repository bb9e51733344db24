#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "agenda/pharma_event.h"

namespace davo {

// Where an event takes place, as the calendar's scope chips choose it.
enum class EventScope { all, domestic, abroad, online };

namespace event_scope {
inline constexpr EventScope all[] = {EventScope::all, EventScope::domestic, EventScope::abroad,
                                     EventScope::online};
QString name(EventScope scope);   // "all", "domestic", …
QString label(EventScope scope);  // "Tümü", "Yurtiçi", …
}  // namespace event_scope

struct EventFilter {
    EventScope scope = EventScope::all;
    std::optional<EventKind> kind;
    bool showPast = false;
    QString query;
};

// The events that pass the filter: upcoming ones earliest first, or with past events shown,
// every kept event latest first.
QList<PharmaEvent> filterEvents(const QList<PharmaEvent>& events, const EventFilter& filter,
                                const QDateTime& now);

// "6 Ekim 2026", "6–8 Ekim 2026" or "31 Mart 2027 – 4 Nisan 2027".
QString eventRangeText(const PharmaEvent& event);
// "Sona erdi", "Devam ediyor", "Yarın" or "5 gün kaldı".
QString eventCountdown(const PharmaEvent& event, const QDateTime& now);
// The month heading of an event: "Ekim 2026".
QString eventMonthLabel(const PharmaEvent& event);
// What "Kopyala" puts on the clipboard: title, range, and the place and page when there are.
QString eventClipboardText(const PharmaEvent& event);

}  // namespace davo
