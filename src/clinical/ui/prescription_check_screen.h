#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>
#include <optional>

#include "clinical/drug_context.h"
#include "clinical/drug_identity.h"
#include "clinical/mechanism_screening.h"
#include "clinical/prescription_checklist.h"
#include "drugs/paid_drug.h"

class QLineEdit;
class QVBoxLayout;

namespace davo {

// The prescription check assistant: the drugs of one prescription, its colour and what the patient
// eats and drinks give a checklist per drug, the interactions between the drugs, mechanism
// warnings, a summary line and six points to confirm by hand. Nothing is stored.
class PrescriptionCheckScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSuggestions = 8;
    static constexpr int kChipNameLength = 28;
    static constexpr int kFoodLabelLength = 34;

    explicit PrescriptionCheckScreen(std::optional<PaidDrug> startingDrug = std::nullopt,
                                     QWidget* parent = nullptr);

    // Adds the drug once the search indexes are ready (at once when they are); a drug already on
    // the list then only clears the search.
    void addDrug(const PaidDrug& drug);
    void removeDrug(const QString& barcode);
    void chooseColour(const QString& colour);

    const QList<PaidDrug>& drugs() const { return drugs_; }
    const QList<PaidDrug>& suggestions() const { return suggestions_; }
    QString colour() const { return colour_; }
    const DrugContext* contextOf(const QString& barcode) const;

private:
    void append(const PaidDrug& drug);
    void search();
    void rebuild();
    void addChips(QVBoxLayout* column);
    void addDietSection(QVBoxLayout* column);
    void addCrossSection(QVBoxLayout* column, const QList<InteractionHit>& cross);
    void addMechanismSection(QVBoxLayout* column, const QList<MechanismFinding>& findings);
    void addDrugCards(QVBoxLayout* column, const QList<QList<CheckItem>>& checklists);
    void addManualChecks(QVBoxLayout* column);

    QLineEdit* field_;
    QVBoxLayout* results_;
    QVBoxLayout* body_;
    QList<PaidDrug> drugs_;
    QHash<QString, DrugContext> contexts_;
    QString colour_;
    QSet<QString> manual_;
    QList<PaidDrug> suggestions_;
    QSet<QString> foods_;
    bool alcohol_ = false;
    bool dietOpen_ = false;
    QHash<QString, bool> drugOpen_;  // by barcode, once a drug's card has been shown
};

}  // namespace davo
