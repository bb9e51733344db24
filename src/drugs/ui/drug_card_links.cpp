/*
 * Keeps one process-wide set of replaceable functions through which the drug card reaches screens
 * and sections of other areas. The accessors return references, so the same call serves to install
 * a function and to use it.
 */
#include "drugs/ui/drug_card_links.h"

namespace davo {

namespace {

struct Slots {
    // The owning areas hand these in at start-up; until then nothing opens.
    DrugCardLinks::DrugScreen checker = [](const PaidDrug&) -> QWidget* { return nullptr; };
    DrugCardLinks::DrugScreen prescription = [](const PaidDrug&) -> QWidget* { return nullptr; };
    DrugCardLinks::DrugScreen dose = [](const PaidDrug&) -> QWidget* { return nullptr; };
    // These two start as empty functions, and calling an empty std::function throws, so test them
    // before the call.
    DrugCardLinks::CardSection interactions;
    DrugCardLinks::RelatedNotes related;
};

Slots& slots() {
    static Slots s;
    return s;
}

}  // namespace

DrugCardLinks::DrugScreen& DrugCardLinks::interactionChecker() {
    return slots().checker;
}
DrugCardLinks::DrugScreen& DrugCardLinks::prescriptionCheck() {
    return slots().prescription;
}
DrugCardLinks::DrugScreen& DrugCardLinks::doseAdjustment() {
    return slots().dose;
}
DrugCardLinks::CardSection& DrugCardLinks::interactions() {
    return slots().interactions;
}
DrugCardLinks::RelatedNotes& DrugCardLinks::relatedNotes() {
    return slots().related;
}
void DrugCardLinks::resetForTests() {
    slots() = Slots();
}

}  // namespace davo
