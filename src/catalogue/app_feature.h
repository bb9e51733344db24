#pragma once

#include <QList>
#include <QString>

namespace davo {

// Modules that one installation can hide from people who use it without logging in.
enum class AppFeature {
    calculators,
    drugDb,
    interactions,
    announcements,
    suggestions,
    dutyPharmacy,
    news,
    events,
    expiry,
    prescriptionCheck,
    chambers,
    market,
    personal,
    patientTracking,
};

struct AppFeatureInfo {
    AppFeature feature;
    QString key;    // part of the storage key, lower case
    QString label;  // the module's display name
    bool defaultOn;
};

// Every feature, in declaration order.
const QList<AppFeatureInfo>& appFeatures();
const AppFeatureInfo& appFeatureInfo(AppFeature feature);

}  // namespace davo
