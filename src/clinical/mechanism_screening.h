#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "clinical/drug_identity.h"
#include "clinical/interaction_tables.h"

namespace davo {

// One finding of the built-in mechanism screening: a duplicate substance, an additive class
// effect, an enzyme or transporter interaction, a known pair, or a food or alcohol effect.
struct MechanismFinding {
    QString id;
    QString title;
    QString why;
    QString advice;
    InteractionSeverity severity = InteractionSeverity::unknown;
    MechanismSource source;
    QStringList drugs;  // display names of the drugs involved

    bool operator==(const MechanismFinding&) const = default;
};

// Every finding for the list, most severe first, then by title. Foods are screened only when
// chosen (labels of dietaryTriggers), the alcohol rules only when alcohol is on.
QList<MechanismFinding> mechanismFindings(const QList<DrugIdentity>& identities, bool alcohol,
                                          const QStringList& foods);
// The food choices, in table order.
QStringList dietaryTriggers();

bool sameSubstance(const DrugIdentity& a, const DrugIdentity& b);
// The list without same-substance repeats; the first of each group stays.
QList<DrugIdentity> collapseDuplicates(const QList<DrugIdentity>& identities);

QList<MechanismFinding> duplicateFindings(const QList<DrugIdentity>& identities);
QList<MechanismFinding> classFindings(const QList<DrugIdentity>& identities);
QList<MechanismFinding> enzymeFindings(const QList<DrugIdentity>& identities);
QList<MechanismFinding> pairFindings(const QList<DrugIdentity>& identities);
QList<MechanismFinding> dietaryFindings(const QList<DrugIdentity>& identities, bool alcohol,
                                        const QStringList& foods);

}  // namespace davo
