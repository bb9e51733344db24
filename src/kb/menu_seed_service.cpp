#include "kb/menu_seed_service.h"

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"

namespace davo {

std::optional<MenuSeedResult> MenuSeedService::lastResult() {
    DataBox* box = settingsBox();
    if (!box) return std::nullopt;
    const QVariant v = box->get(QString::fromLatin1(settings_keys::kMenuSeedLastResult));
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = v.toMap();
    MenuSeedResult result;
    result.createdCount = int(storedInteger(map.value(QStringLiteral("createdCount"))).value_or(0));
    for (const QVariant& root : map.value(QStringLiteral("missingRoots")).toList())
        if (root.typeId() == QMetaType::QString) result.missingRoots << root.toString();
    return result;
}

}  // namespace davo
