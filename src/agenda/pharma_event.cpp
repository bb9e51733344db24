#include "agenda/pharma_event.h"

#include <QSet>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/ordered_record.h"
#include "datapacks/pack_json.h"

namespace davo {

std::optional<PharmaEvent> PharmaEvent::tryParse(const QVariant& value) {
    QVariantMap map;
    if (const OrderedRecord* r = asOrderedRecord(value))
        map = r->toMap();
    else if (value.typeId() == QMetaType::QVariantMap)
        map = value.toMap();
    else
        return std::nullopt;
    const QVariant id = map.value(QStringLiteral("id"));
    if (id.typeId() != QMetaType::QString || id.toString().isEmpty()) return std::nullopt;
    return PharmaEvent{id.toString(), map};
}

QList<PharmaEvent> parseEventsLenient(const QVariant& value) {
    QList<PharmaEvent> out;
    if (value.typeId() != QMetaType::QVariantList) return out;
    QSet<QString> seen;
    for (const QVariant& item : value.toList()) {
        if (out.size() >= 300) break;
        std::optional<PharmaEvent> e = PharmaEvent::tryParse(item);
        if (!e || seen.contains(e->id)) continue;
        seen.insert(e->id);
        out.append(std::move(*e));
    }
    return out;
}

QList<PharmaEvent> EventsService::remote() {
    const QString boxName = QStringLiteral("data_pack_meta");
    if (!BoxStore::isBoxOpen(boxName)) return {};
    const QVariant stored = BoxStore::box(boxName).get(QStringLiteral("noticeEvents"));
    if (stored.typeId() != QMetaType::QString) return {};
    const std::optional<QVariant> decoded = parsePackJson(stored.toString());
    return decoded ? parseEventsLenient(*decoded) : QList<PharmaEvent>{};
}

std::optional<QDateTime> storedSettingsTime(const QString& key) {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt;
}

}  // namespace davo
