#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "clinical/interaction_rules.h"

namespace davo {

struct PaidDrug;
struct PreparedSide;

// What a drug is for the interaction checks: substance keywords, class keys, equivalence group
// and whether it is topical. Made from a product, from a typed name, or the alcohol entry.
struct DrugIdentity {
    QString name;
    QStringList substanceKeys;  // folded keywords with their spelling aliases, no duplicates
    QStringList classKeys;      // keys of the ATC class table (a typed entry: the folded entry)
    std::optional<QString> groupKey;
    bool topical = false;  // a topical identity matches no rule side

    // A typed entry, used whole.
    static DrugIdentity free(const QString& text);
    // "Alkol": substances "alkol" and "etanol", class "alkol".
    static DrugIdentity alcohol();

    bool operator==(const DrugIdentity&) const = default;
};

// A rule that connects two entries of a list, the entries in list order.
struct InteractionHit {
    DrugIdentity first;
    DrugIdentity second;
    InteractionRule rule;
};

DrugIdentity identityOf(const std::optional<QString>& substance, const std::optional<QString>& atc,
                        const std::optional<QString>& group, const QString& name);
// A product by its substance, ATC code and equivalence group, named by its product name.
DrugIdentity identityOf(const PaidDrug& drug);

// The keyword of one component of a substance text ("amlodipin besilat" -> "amlodipin",
// "D vitamini" -> "d vitamini"), or none.
std::optional<QString> substanceKeyword(const QString& component);
// The one spelling that Turkish and English forms of a folded word share (warfarin and varfarin
// give "varfarin").
QString canonDrugWord(const QString& word);

bool identityMatchesSide(const DrugIdentity& identity, const QString& side);

// One identity made ready for many side tests: its keys are transformed once. Answers exactly as
// identityMatchesSide.
class IdentityMatcher {
public:
    explicit IdentityMatcher(const DrugIdentity& identity);
    bool matches(const QString& side) const;
    bool matches(const PreparedSide& side) const;

private:
    struct NameKey {
        QString text;  // canonical word, or a transformed phrase
        bool phrase;   // holds a blank: matched inside the side's name text
        bool mineral;  // a mineral word matches only by equality
    };
    bool topical_;
    QStringList classNeedles_;  // " " and the transformed class key
    QList<NameKey> names_;
};
// The rules one of whose sides the identity matches, most severe first, then by title.
QList<InteractionRule> rulesForDrug(const DrugIdentity& identity, const QList<InteractionRule>& rules);
// One hit per pair of positions and rule, most severe first, then by rule title.
QList<InteractionHit> checkInteractions(const QList<DrugIdentity>& identities,
                                        const QList<InteractionRule>& rules);

// The text memos: the prepared sides (emptied with the transforms above 20,000 sides).
int preparedSideMemoSize();
// Benchmarks and tests: every memo emptied, the canonical words too.
void clearDrugWordMemos();

}  // namespace davo
