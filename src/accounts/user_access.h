#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalogue/app_feature.h"

namespace davo {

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
