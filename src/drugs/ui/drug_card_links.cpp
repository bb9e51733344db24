#include "drugs/ui/drug_card_links.h"

#include <QLabel>

#include "drugs/ui/drug_card_kit.h"

namespace davo {

namespace {

struct Slots {
    // The clinical area hands these in at start-up; until then nothing opens.
    DrugCardLinks::DrugScreen checker = [](const PaidDrug&) -> QWidget* { return nullptr; };
    DrugCardLinks::DrugScreen prescription = [](const PaidDrug&) -> QWidget* { return nullptr; };
    DrugCardLinks::RuleWidget badge = [](const InteractionRule& rule, QWidget* parent) -> QWidget* {
        const QString text = rule.severity == InteractionSeverity::unknown
                                 ? QStringLiteral("ŞİDDET NOTTA")
                                 : rule.severityRange.value_or(severityLetter(rule.severity));
        return drugText(text, parent, 11.5, QFont::ExtraBold);
    };
    DrugCardLinks::RuleWidget source = [](const InteractionRule& rule, QWidget* parent) -> QWidget* {
        QLabel* label = drugText(QStringLiteral("Kaynak: ") + rule.source.value_or(QString()).trimmed(),
                                 parent, 11.5, -1, drugMuted());
        label->setObjectName(QStringLiteral("rule-source-") + rule.id);
        return label;
    };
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
DrugCardLinks::RuleWidget& DrugCardLinks::severityBadge() {
    return slots().badge;
}
DrugCardLinks::RuleWidget& DrugCardLinks::ruleSourceLine() {
    return slots().source;
}
DrugCardLinks::RelatedNotes& DrugCardLinks::relatedNotes() {
    return slots().related;
}
void DrugCardLinks::resetForTests() {
    slots() = Slots();
}

}  // namespace davo
