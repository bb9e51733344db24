#include "core/schema_migrations.h"

#include <QVariant>

#include "core/app_version.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"

namespace davo {

const QString SchemaMigrations::kAppVersion = appVersion();

void SchemaMigrations::run() {
    // A schema box that could not be read stands by for this run: nothing is written over it.
    if (DamagedBoxes::isStandBy(QStringLiteral("app_schema"))) return;
    DataBox& box = BoxStore::openBox(QStringLiteral("app_schema"));
    const QVariant stored = box.get(QStringLiteral("version"));
    const bool isInt = stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::LongLong ||
                       stored.typeId() == QMetaType::UInt || stored.typeId() == QMetaType::ULongLong;
    const qlonglong version = isInt ? stored.toLongLong() : 0;
    if (version > kSchemaVersion) return;  // written by a newer program: leave it alone
    // No migration is registered yet; they would run here in ascending order.
    if (!(isInt && version == kSchemaVersion)) box.put(QStringLiteral("version"), kSchemaVersion);
    box.put(QStringLiteral("lastAppVersion"), kAppVersion);
}

}  // namespace davo
