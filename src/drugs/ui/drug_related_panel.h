#pragma once

#include <QFrame>

#include "drugs/paid_drug.h"
#include "drugs/ui/drug_card_links.h"

class QVBoxLayout;

namespace davo {

// The card "İlgili bilgiler (diğer modüller)" at the end of the drug card (key "drug-related"):
// the notes of other parts of the knowledge base that concern the product, by section, a search
// of all related notes and the prescription check for the product. The notes are gathered once,
// when the panel is first shown, after the search indexes are ready (the related-notes screen's
// test stand-in for the warm-up applies here too).
class DrugRelatedPanel : public QFrame {
    Q_OBJECT
public:
    explicit DrugRelatedPanel(const PaidDrug& drug, QWidget* parent = nullptr);

    enum class State { Waiting, Loading, Failed, Done };
    State state() const { return state_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void start();
    void finish();
    void rebuild();
    QWidget* sectionView(const DrugRelatedNotes::Section& section);
    QWidget* buttons();

    PaidDrug drug_;
    State state_ = State::Waiting;
    DrugRelatedNotes notes_;
    QVBoxLayout* body_;
};

}  // namespace davo
