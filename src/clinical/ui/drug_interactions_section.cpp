/*
 * Builds the part of a drug's card that lists the interaction rules concerning it. The product is
 * turned into an identity, the rules are filtered by that identity, and each of the first rows
 * opens its note on a click. Nothing is built when the filtered list is empty, so the caller must
 * expect nullptr. The button into the interaction checker depends on the user's access at the time
 * of building.
 */
#include "clinical/ui/drug_interactions_section.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "clinical/drug_identity.h"
#include "clinical/interaction_rules.h"
#include "clinical/ui/severity_badge.h"
#include "drugs/paid_drug.h"
#include "drugs/ui/drug_card_kit.h"
#include "drugs/ui/drug_card_links.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/themed_icon.h"

namespace davo {

namespace {

// Limits the rows but not the count in the heading: with 30 matching rules the heading says 30 and
// 12 rows follow.
constexpr int kShownRules = 12;

}  // namespace

QWidget* drugInteractionsSection(const PaidDrug& drug, QWidget* page) {
    QList<InteractionRule> rules;
    try {
        // The list can be null, which is treated like an empty one.
        const InteractionIndex::RuleList all = InteractionIndex::instance().rules();
        if (all) rules = rulesForDrug(identityOf(drug), *all);
    } catch (const std::exception&) {
        rules.clear();  // without the knowledge base there are no rules to show
    }
    if (rules.isEmpty()) return nullptr;
    auto* card = new QFrame(page);
    QVBoxLayout* col = setUpDrugCard(card, QStringLiteral("drug-interactions"), 0);
    col->addWidget(
        drugText(QStringLiteral("İlgili etkileşimler (%1)").arg(rules.size()), card, 15, QFont::ExtraBold));
    col->addSpacing(8);
    for (int i = 0; i < rules.size() && i < kShownRules; ++i) {
        const InteractionRule& rule = rules[i];
        QPushButton* row = tappableRow(QStringLiteral("drug-rule-%1").arg(i), card);
        auto* lay = new QHBoxLayout(row);
        lay->setContentsMargins(0, 6, 0, 6);
        lay->setSpacing(8);
        lay->addWidget(new SeverityBadge(rule.severity, rule.severityRange, row), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        QLabel* title = drugText(rule.title, row, 14);
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(new RuleSourceLine(rule, row));
        lay->addLayout(texts, 1);
        // The rule is copied into the handler because the list it comes from ends with this
        // function. The note is looked up only on the click; if that throws or finds nothing, the
        // click has no effect.
        QObject::connect(row, &QPushButton::clicked, page, [page, rule] {
            std::optional<ContentItem> note;
            try {
                note = InteractionIndex::instance().noteFor(rule);
            } catch (const std::exception&) {
                note.reset();
            }
            if (note) openContentItem(page, *note);
        });
        col->addWidget(row);
    }
    // Asked once while building, so a login or a change of access shows only when the section is
    // built again.
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    if (UserAccess::instance().isEnabledFor(AppFeature::interactions, loggedIn)) {
        auto* open = new QPushButton(QStringLiteral("Etkileşim denetleyicide aç"), card);
        open->setObjectName("drug-open-checker");
        setRole(open, "textButton");
        setThemedIcon(open, QStringLiteral("compare_arrows"), Ink::Primary, 18);
        QObject::connect(open, &QPushButton::clicked, page, [page, drug] {
            if (Navigator* nav = Navigator::of(page)) nav->push(DrugCardLinks::interactionChecker()(drug));
        });
        col->addWidget(open, 0, Qt::AlignLeft);
    }
    return card;
}

}  // namespace davo
