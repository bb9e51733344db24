#pragma once

#include <QWidget>

#include "drugs/paid_drug.h"

class QVBoxLayout;

namespace davo {

struct DrugFlags;

// The drug card, "İlaç Ayrıntısı": everything the program knows about one product in one
// scrolling page — badges, prices, product documents, product and SGK data, payment status and
// discounts, the agency's flags, the WHO and pharmacopoeia entries, interaction rules,
// equivalents and related notes. It keeps no state: every build reads the stores afresh.
//
// Keys: "drug-name", "drug-badges" (each badge keyed by its own key or "rozet-" and its place),
// "drug-flags", "drug-who", "drug-note"; the lines of silent partial tables
// "drug-partial-tables" (the agency's lists) and "drug-partial-who"; the sections "drug-product", "drug-sgk",
// "drug-payment-outside", "drug-payment", "drug-discounts", "drug-interactions",
// "drug-equivalents"; a row is "drug-row-" and its label (its value "value", its copy button
// "copy"); "sgk-note-" and a code; "drug-dose"; "drug-rule-" and a place; "drug-open-checker";
// "drug-equivalent-" and a place.
class PaidDrugDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit PaidDrugDetailScreen(const PaidDrug& drug, QWidget* parent = nullptr);

    const PaidDrug& drug() const { return drug_; }

private:
    void rebuild();
    void addHeader();
    // The lines of the partial tables silent about the drug: the WHO list's or the others'.
    void addPartialTables(QVBoxLayout* col, const DrugFlags& flags, bool who);
    void addProduct();
    void addSgk();
    void addPayment();
    void addDose();
    void addInteractions();
    void addEquivalents(const QList<PaidDrug>& equivalents);

    PaidDrug drug_;
    QVBoxLayout* column_;
};

}  // namespace davo
