/*
 * Turns a list of events into what the calendar shows: a filtered list and the Turkish texts for
 * dates, countdown, month heading and clipboard. The functions hold no state, and those that
 * depend on the present take the time as an argument, so one instant can serve both the filter and
 * the countdown. Without past events filterEvents keeps the order it is given, so the caller must
 * pass events sorted by start day, as EventsService::all returns them.
 */
#include "agenda/events_calendar.h"

#include <algorithm>

#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace event_scope {

QString name(EventScope scope) {
    switch (scope) {
        // The case leaves the switch for the shared return, which also answers a value outside the
        // enumeration. With no default label, a compiler can warn when a new scope is left out
        // here.
        case EventScope::all:
            break;
        case EventScope::domestic:
            return QStringLiteral("domestic");
        case EventScope::abroad:
            return QStringLiteral("abroad");
        case EventScope::online:
            return QStringLiteral("online");
    }
    return QStringLiteral("all");
}

QString label(EventScope scope) {
    switch (scope) {
        case EventScope::all:
            break;
        case EventScope::domestic:
            return QStringLiteral("Yurtiçi");
        case EventScope::abroad:
            return QStringLiteral("Yurtdışı");
        case EventScope::online:
            return QStringLiteral("Çevrimiçi");
    }
    return QStringLiteral("Tümü");
}

}  // namespace event_scope

namespace {

QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

bool inScope(const PharmaEvent& e, EventScope scope) {
    switch (scope) {
        case EventScope::all:
            return true;
        case EventScope::domestic:
            return !e.international;
        case EventScope::abroad:
            return e.international;
        case EventScope::online:
            return e.online;
    }
    return true;
}

}  // namespace

QList<PharmaEvent> filterEvents(const QList<PharmaEvent>& events, const EventFilter& filter,
                                const QDateTime& now) {
    // The query is folded once, in the same way as each event's text below; without that, equal
    // words could differ in form and not match.
    const QString query = foldSearch(filter.query);
    QList<PharmaEvent> kept;
    for (const PharmaEvent& e : events) {
        if (!filter.showPast && e.isPast(now)) continue;
        if (!inScope(e, filter.scope)) continue;
        if (filter.kind && *filter.kind != e.kind) continue;
        if (!query.isEmpty()) {
            // The joined fields let a query run from one into the next: the end of a title
            // followed by the city matches.
            const QString text =
                foldSearch(QStringList{e.title, e.city, e.country, e.organizer}.join(QLatin1Char(' ')));
            if (!text.contains(query)) continue;
        }
        kept << e;
    }
    // Latest first; events of one start day keep their order (title order).
    if (filter.showPast)
        std::stable_sort(kept.begin(), kept.end(),
                         [](const PharmaEvent& a, const PharmaEvent& b) { return a.start > b.start; });
    return kept;
}

QString eventRangeText(const PharmaEvent& e) {
    if (e.start == e.end) return formatDateLong(midnight(e.start));
    // Only a range inside one month is shortened: 6 to 8 October 2026 gives "6–8 Ekim 2026", while
    // 31 March to 4 April needs both dates in full.
    if (e.start.year() == e.end.year() && e.start.month() == e.end.month())
        return QStringLiteral("%1–%2 %3 %4")
            .arg(e.start.day())
            .arg(e.end.day())
            .arg(trMonthName(e.start.month()))
            .arg(e.start.year());
    return formatDateLong(midnight(e.start)) + QStringLiteral(" – ") + formatDateLong(midnight(e.end));
}

QString eventCountdown(const PharmaEvent& e, const QDateTime& now) {
    // The day count is reached only when the event is neither past nor ongoing, so the order of
    // these checks matters.
    if (e.isPast(now)) return QStringLiteral("Sona erdi");
    if (e.isOngoing(now)) return QStringLiteral("Devam ediyor");
    const qint64 days = e.daysUntil(now);
    return days == 1 ? QStringLiteral("Yarın") : QString::number(days) + QStringLiteral(" gün kaldı");
}

QString eventMonthLabel(const PharmaEvent& e) {
    return trMonthName(e.start.month()) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(e.start.year(), 4, 10, QLatin1Char('0'));
}

QString eventClipboardText(const PharmaEvent& e) {
    QString text = e.title + QLatin1Char('\n') + eventRangeText(e);
    if (const QString place = e.place(); !place.isEmpty()) text += QLatin1Char('\n') + place;
    if (!e.url.isEmpty()) text += QLatin1Char('\n') + e.url;
    return text;
}

}  // namespace davo
