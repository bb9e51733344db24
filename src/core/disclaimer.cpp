/*
 * Compares the stored acceptance with the current terms: no stored number means not accepted, and
 * raising kDisclaimerVersion makes older acceptances insufficient.
 */
#include "core/disclaimer.h"

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"

namespace davo {

bool disclaimerAccepted() {
    if (!settingsBox()) return true;
    const auto version = settingInteger(settings_keys::kDisclaimerAcceptedVersion);
    return version && *version >= kDisclaimerVersion;
}

void markDisclaimerAccepted() {
    storeSetting(settings_keys::kDisclaimerAcceptedVersion, kDisclaimerVersion);
}

}  // namespace davo
