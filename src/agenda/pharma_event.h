#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <stdexcept>

namespace davo {

// The kinds of event, in the order of every list and chip row.
enum class EventKind { kongre, egitim, webinar, fuar, diger };

namespace event_kind {
inline constexpr EventKind all[] = {EventKind::kongre, EventKind::egitim, EventKind::webinar, EventKind::fuar,
                                    EventKind::diger};
QString name(EventKind kind);   // stored name: "kongre"
QString label(EventKind kind);  // what screens show: "Kongre"
// The kind whose stored name equals the value exactly; anything else gives `diger`.
EventKind parse(const QVariant& value);
}  // namespace event_kind

// A value of an event's map that breaks a reading rule; the message is shown as it stands.
class EventFormatError : public std::runtime_error {
public:
    explicit EventFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// A congress, course, webinar, fair or other meeting for pharmacists. Days are calendar days.
// Its map form is the one format of events: local events are stored in it, and the data-pack
// manifest and its notice cache carry lists of it.
struct PharmaEvent {
    QString id;
    QString title;
    EventKind kind = EventKind::diger;
    QDate start;
    QDate end;
    bool international = false;
    bool online = false;
    QString country;
    QString city;
    QString organizer;
    QString url;  // as written; empty or a plain http(s) link
    QString source;
    std::optional<QDate> verifiedAt;  // none: date and place not confirmed yet
    QString note;

    // Keys in the order of the fields; "verifiedAt" only when set.
    QVariantMap toMap() const;
    // The same map keeping that member order, for writing JSON.
    QVariant toRecord() const;

    // Reads one decoded JSON value; throws EventFormatError at the first rule it breaks.
    static PharmaEvent parseStrict(const QVariant& value);
    // parseStrict with a format error turned into none.
    static std::optional<PharmaEvent> tryParse(const QVariant& value);

    bool isPast(const QDateTime& now) const;
    bool isOngoing(const QDateTime& now) const;
    // Days from today to the start: 1 tomorrow, 0 today, negative once started.
    qint64 daysUntil(const QDateTime& now) const;
    // "Milano, İtalya", "Çevrimiçi (Ankara, Türkiye)", "Çevrimiçi" or empty.
    QString place() const;

    bool operator==(const PharmaEvent&) const = default;
};

// A day field's text: "yyyy-MM-dd" or an ISO-8601 date-time, reduced to its calendar day.
// Out-of-range months and days are refused.
std::optional<QDate> parseEventDay(const QVariant& value);

// At most 300 events of a decoded JSON list, in order: items the strict reader refuses are
// skipped, and of items with the same id the first is taken. Anything but a list gives none.
QList<PharmaEvent> parseEventsLenient(const QVariant& value);

// An ISO-8601 time stored as text under `key` in "be_settings"; none when missing, unreadable or
// when the settings box is closed.
std::optional<QDateTime> storedSettingsTime(const QString& key);

}  // namespace davo
