/*
 * Gives an empty box its starting records of named types, and supplies the ids and creation times
 * for them.
 */
#include "core/named_type_seed.h"

#include <QUuid>

#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "utils/clock.h"

namespace davo {

QString newRecordId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString nowIsoText() {
    return Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

bool seedableEmptyBox(const QString& boxName) {
    DataBox& box = BoxStore::box(boxName);
    return !PersonalBoxes::isFailed(boxName) && box.isEmpty();
}

void seedNamedTypesIfEmpty(const QString& boxName, const QStringList& names) {
    // Tested once, before the loop: after the first put the box is no longer empty, so a test for
    // each name would stop after one record.
    if (!seedableEmptyBox(boxName)) return;
    DataBox& box = BoxStore::box(boxName);
    for (const QString& name : names) {
        const QString id = newRecordId();
        box.put(id, QVariantMap{{"id", id}, {"name", name}, {"createdAt", nowIsoText()}});
    }
}

}  // namespace davo
