#include "accounts/user_access.h"

#include "core/box_store.h"
#include "core/settings_keys.h"

namespace davo {

namespace {
const char kAccessBox[] = "be_access";
const char kSettingsBox[] = "be_settings";
// Set in "be_access" once the switches of older versions have been moved out of the settings.
const char kSettingsMovedKey[] = "moved_from_settings";
const char kRequireMembership[] = "access_require_membership";

// A stored boolean, or nothing for an absent key, another type or a closed box.
std::optional<bool> storedSwitch(const QString& key) {
    if (!BoxStore::isBoxOpen(kAccessBox)) return std::nullopt;
    const QVariant v = BoxStore::box(kAccessBox).get(key);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}
}  // namespace

UserAccess& UserAccess::instance() {
    static UserAccess* access = new UserAccess;
    return *access;
}

QString UserAccess::featureKey(AppFeature feature) {
    return QString::fromLatin1(settings_keys::kAccessFeaturePrefix) + appFeatureInfo(feature).key;
}

bool UserAccess::isEnabledFor(AppFeature feature, bool override) const {
    return override || isOn(feature);
}

bool UserAccess::isOn(AppFeature feature) const {
    return storedSwitch(featureKey(feature)).value_or(appFeatureInfo(feature).defaultOn);
}

bool UserAccess::requireMembership() const {
    return storedSwitch(kRequireMembership).value_or(false);
}

void UserAccess::migrateFromSettings(const QStringList& failedBoxes) {
    if (!BoxStore::isBoxOpen(kAccessBox) || !BoxStore::isBoxOpen(kSettingsBox)) return;
    if (failedBoxes.contains(kAccessBox)) return;
    DataBox& access = BoxStore::box(kAccessBox);
    // The settings box is plain: anyone who can write the file could append switches to it. The
    // move therefore runs once; the flag that says so lives in the access box itself.
    if (access.get(kSettingsMovedKey).toBool()) return;
    DataBox& settings = BoxStore::box(kSettingsBox);
    QStringList keys;
    for (const QVariant& k : settings.keys())
        if (k.typeId() == QMetaType::QString && k.toString().startsWith(QLatin1String("access_")))
            keys.append(k.toString());
    bool moved = false;
    for (const QString& key : keys) {
        if (!access.containsKey(key)) {
            access.put(key, settings.get(key));
            moved = true;
        }
        settings.remove(key);
    }
    access.put(kSettingsMovedKey, true);
    if (moved) Q_EMIT changed();
}

}  // namespace davo
