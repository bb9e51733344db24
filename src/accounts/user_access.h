#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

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

// The module switches, kept in the encrypted box "be_access". A logged-in user always sees every
// module; the switches restrict only a person who is not logged in. Every question reads the box
// when it is asked; a closed box answers with the defaults.
class UserAccess : public QObject {
    Q_OBJECT
public:
    static UserAccess& instance();

    static QString featureKey(AppFeature feature);

    // Callers pass whether somebody is logged in as the override.
    bool isEnabledFor(AppFeature feature, bool override) const;
    bool requireMembership() const;

    // Moves switches that older versions kept in "be_settings" into "be_access" (a value already
    // in "be_access" wins), once: the flag "moved_from_settings" in "be_access" stops every later
    // run. Start-up calls it once the personal boxes and "be_settings" are open, with the names of
    // the personal boxes that are stand-bys or plain: such a "be_access" must not receive them.
    void migrateFromSettings(const QStringList& failedBoxes);

Q_SIGNALS:
    void changed();

private:
    UserAccess() = default;
    bool isOn(AppFeature feature) const;
};

}  // namespace davo
