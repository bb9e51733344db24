#include "core/disclaimer.h"

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/stored_number.h"

namespace davo {

namespace {
const char kKey[] = "disclaimer_accepted_version";
}

bool disclaimerAccepted() {
    DataBox* box = settingsBox();
    if (!box) return true;
    const auto version = storedInteger(box->get(QString::fromLatin1(kKey)));
    return version && *version >= kDisclaimerVersion;
}

void markDisclaimerAccepted() {
    if (DataBox* box = settingsBox()) box->put(QString::fromLatin1(kKey), kDisclaimerVersion);
}

}  // namespace davo
