#include "drugs/ui/drug_card_links.h"

#include "kb/ui/kb_openers.h"

namespace davo {

namespace {

struct Slots {
    DrugCardLinks::DrugScreen checker = [](const PaidDrug&) {
        return kbStandInPage(QStringLiteral("Etkileşim Denetleyici"), QStringLiteral("Etkileşim denetleyici"),
                             QStringLiteral("drug-stand-in-checker"));
    };
    DrugCardLinks::DrugScreen prescription = [](const PaidDrug&) {
        return kbStandInPage(QStringLiteral("Reçete Kontrolü"), QStringLiteral("Reçete kontrol asistanı"),
                             QStringLiteral("drug-stand-in-prescription"));
    };
    DrugCardLinks::DrugScreen dose = [](const PaidDrug&) {
        return kbStandInPage(QStringLiteral("Doz Ayarı Asistanı"), QStringLiteral("Doz ayarı asistanı"),
                             QStringLiteral("drug-stand-in-dose"));
    };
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
