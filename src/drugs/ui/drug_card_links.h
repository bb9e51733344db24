#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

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

// What the drug card opens or shows that higher areas own: the interaction checker and the
// prescription check with the product as their first drug, the card of the product's
// interactions and the gathering of related notes (the clinical checks), and the dose
// adjustment notes (the calculators). The owning areas fill these slots when they register their
// screens; until then the screens open nothing, the card has no
// interactions section, and the related notes cannot be gathered (the panel says so).
class DrugCardLinks {
public:
    using DrugScreen = std::function<QWidget*(const PaidDrug& drug)>;
    // A section of the card for the product, or nullptr when it has nothing to show. `page` is the
    // card's page; the card adds the section with its usual gap below.
    using CardSection = std::function<QWidget*(const PaidDrug& drug, QWidget* page)>;
    // Runs on the UI thread once the search indexes are ready; may throw.
    using RelatedNotes = std::function<DrugRelatedNotes(const PaidDrug& drug)>;

    static DrugScreen& interactionChecker();
    static DrugScreen& prescriptionCheck();
    static DrugScreen& doseAdjustment();
    static CardSection& interactions();
    static RelatedNotes& relatedNotes();

    static void resetForTests();
};

}  // namespace davo
