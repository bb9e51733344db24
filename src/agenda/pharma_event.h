#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace davo {

// An agenda event of the publisher's manifest. Until the events calendar reads every field, an
// event is the manifest's object as published, identified by its text `id`.
struct PharmaEvent {
    QString id;
    QVariantMap fields;  // the whole object, id included

    // The event as a JSON object.
    QVariantMap toMap() const { return fields; }
    // The strict reader: an object with a non-empty text id; none otherwise.
    static std::optional<PharmaEvent> tryParse(const QVariant& value);
};

// At most 300 events of a decoded JSON list, in order: items the strict reader refuses are
// skipped, and of items with the same id the first is taken. Anything but a list gives none.
QList<PharmaEvent> parseEventsLenient(const QVariant& value);

// The events of the last remote notice refresh.
class EventsService {
public:
    // "noticeEvents" in "data_pack_meta" (a JSON text of the list); none when the box is closed,
    // the entry is missing or unreadable.
    static QList<PharmaEvent> remote();
};

// An ISO-8601 time stored as text under `key` in "be_settings"; none when missing, unreadable or
// when the settings box is closed.
std::optional<QDateTime> storedSettingsTime(const QString& key);

}  // namespace davo
