/*
 * Turns version texts, dates and notices from a manifest into typed values, and orders versions by
 * two separate rules: program versions number by number, pack versions as plain text. Unreadable
 * input is answered with none, with 0.0.0 or by skipping the notice. No state is kept between
 * calls.
 */
#include "datapacks/data_pack_version.h"

#include <QSet>
#include <QStringList>

#include "core/ordered_record.h"

namespace davo {

std::optional<std::array<int, 3>> parseAppVersion(const QString& text) {
    const qsizetype plus = text.indexOf(u'+');
    const QStringList parts = (plus >= 0 ? text.left(plus) : text).trimmed().split(u'.');
    if (parts.size() != 3) return std::nullopt;
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[static_cast<std::size_t>(i)] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return out;
}

// The first differing part decides: version 1.52.0 against running 1.51.3 gives 51 - 52 = -1, so
// the sign reads as "newer".
int compareAppVersions(const QString& version, const QString& running) {
    const std::array<int, 3> zero{0, 0, 0};
    const auto mine = parseAppVersion(running).value_or(zero);
    const auto theirs = parseAppVersion(version).value_or(zero);
    for (std::size_t i = 0; i < 3; ++i)
        if (mine[i] != theirs[i]) return mine[i] - theirs[i];
    return 0;
}

bool isNewerDataPackVersion(const QString& candidate, const std::optional<QString>& installed) {
    // An empty installed text is treated like none, so even an empty candidate then counts as
    // newer.
    if (!installed || installed->isEmpty()) return true;
    return QStringView(candidate).compare(QStringView(*installed)) > 0;
}

std::optional<QDateTime> parseIsoDateTime(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        // A text readable only as a date becomes midnight in local time.
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

QVariantMap DataPackAnnouncement::toMap() const {
    // The day is taken after conversion to local time: 2026-03-05T22:30Z is written as 2026-03-06
    // on a device at UTC+3.
    auto ymd = [](const QDateTime& dt) {
        return dt.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    };
    QVariantMap m{{"id", id}, {"title", title}, {"text", text}, {"level", level}};
    if (date) m.insert("date", ymd(*date));
    if (until) m.insert("until", ymd(*until));
    return m;
}

namespace {

// Decoded objects come in two forms, OrderedRecord or QVariantMap, and both are read here. A key
// missing from the map form gives an invalid QVariant, which the type checks further on treat as
// absent.
QVariant member(const QVariant& object, const QString& key) {
    if (const OrderedRecord* r = asOrderedRecord(object)) return r->value(key);
    return object.toMap().value(key);
}

bool isObject(const QVariant& v) {
    return asOrderedRecord(v) || v.typeId() == QMetaType::QVariantMap;
}

QString cutText(const QVariant& v, qsizetype limit) {
    // Only real text counts: an id given as the number 7 becomes empty here, and its notice is
    // then dropped.
    const QString s = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
    return s.left(limit);
}

}  // namespace

QList<DataPackAnnouncement> parseAnnouncementsLenient(const QVariant& value) {
    QList<DataPackAnnouncement> out;
    if (value.typeId() != QMetaType::QVariantList) return out;
    QSet<QString> seen;
    for (const QVariant& item : value.toList()) {
        // The limit counts accepted notices, so skipped items do not use up places.
        if (out.size() >= 20) break;
        if (!isObject(item)) continue;
        DataPackAnnouncement a;
        a.id = cutText(member(item, "id"), 64);
        a.title = cutText(member(item, "title"), 120);
        a.text = cutText(member(item, "text"), 1000);
        if (a.id.isEmpty() || a.title.isEmpty() || a.text.isEmpty()) continue;
        // Ids are compared after trimming and cutting: two that share their first 64 characters
        // are duplicates.
        if (seen.contains(a.id)) continue;
        const QVariant level = member(item, "level");
        a.level = level.typeId() == QMetaType::QString && level.toString() == QLatin1String("warning")
                      ? QStringLiteral("warning")
                      : QStringLiteral("info");
        a.date = parseIsoDateTime(member(item, "date"));
        a.until = parseIsoDateTime(member(item, "until"));
        // Reached only by accepted notices, so a rejected one does not block a later notice with
        // the same id.
        seen.insert(a.id);
        out.append(a);
    }
    return out;
}

}  // namespace davo
