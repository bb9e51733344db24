#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "clinical/interaction_rules.h"
#include "drugs/paid_drug.h"
#include "kb/content_item.h"

class QWidget;

namespace davo {

// The notes of the knowledge base that concern one product, sorted into the related-notes
// panel's sections.
struct DrugRelatedNotes {
    struct Hit {
        ContentItem item;
        QString breadcrumb;  // the menu path of the item, " › " between titles
    };
    struct Section {
        QString id;
        QString title;
        int total = 0;    // hits before the cut
        QList<Hit> hits;  // the first few, by title
    };
    QList<Section> sections;
    QStringList keywords;  // at most one substance keyword, to highlight and to search
};

// What the drug card opens or shows that the clinical checks own: the interaction checker and
// the prescription check with the product as their first drug, the severity badge and the source
// line of a rule, and the gathering of related notes. The clinical area fills these slots when
// it registers its screens; until then the screens are pages saying they are not built yet, the
// badge and source line are plain texts, and the related notes cannot be gathered (the panel
// says so).
class DrugCardLinks {
public:
    using DrugScreen = std::function<QWidget*(const PaidDrug& drug)>;
    using RuleWidget = std::function<QWidget*(const InteractionRule& rule, QWidget* parent)>;
    // Runs on the UI thread once the search indexes are ready; may throw.
    using RelatedNotes = std::function<DrugRelatedNotes(const PaidDrug& drug)>;

    static DrugScreen& interactionChecker();
    static DrugScreen& prescriptionCheck();
    static RuleWidget& severityBadge();
    static RuleWidget& ruleSourceLine();
    static RelatedNotes& relatedNotes();

    static void resetForTests();
};

}  // namespace davo
