/*
 * Holds the fixed list of modules with their storage keys, display names and default switches. The
 * list is built on first use and shared by reference afterwards.
 */
#include "catalogue/app_feature.h"

#include "catalogue/tool_keys.h"

namespace davo {

const QList<AppFeatureInfo>& appFeatures() {
    using namespace tool_keys;
    // Entries must stand in the order of the AppFeature enumerators, because appFeatureInfo uses
    // the enum value as the index. A new module needs its enumerator and its row at the same
    // position; otherwise a lookup returns another module's key and default.
    static const QList<AppFeatureInfo> list{
        {AppFeature::calculators, "calculators", kCalculators, true},
        {AppFeature::drugDb, "drugdb", kDrugDatabase, true},
        {AppFeature::interactions, "interactions", kInteractionChecker, true},
        {AppFeature::announcements, "announcements", "TİTCK Duyuruları", true},
        {AppFeature::suggestions, "suggestions", kSuggestions, true},
        {AppFeature::dutyPharmacy, "dutypharmacy", kDutyPharmacies, true},
        {AppFeature::news, "news", "Eczacılık Haberleri", true},
        {AppFeature::events, "events", kEvents, true},
        {AppFeature::expiry, "expiry", kExpiry, true},
        {AppFeature::prescriptionCheck, "prescriptioncheck", kPrescriptionCheck, true},
        {AppFeature::chambers, "chambers", kChambers, true},
        {AppFeature::market, "market", kMarket, true},
        {AppFeature::personal, "personal", kPersonal, false},
        {AppFeature::patientTracking, "patienttracking", kPatientTracking, false},
    };
    return list;
}

const AppFeatureInfo& appFeatureInfo(AppFeature feature) {
    return appFeatures().at(static_cast<int>(feature));
}

}  // namespace davo
