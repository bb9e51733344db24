#pragma once

class QWidget;

namespace davo {

struct PaidDrug;

// The drug card's "İlgili etkileşimler" card: the first 12 rules that concern the product, each
// with its severity badge and source line and opening its note, and, while the interaction
// checker is enabled, "Etkileşim denetleyicide aç". nullptr when no rule concerns the product or
// the rules cannot be read.
QWidget* drugInteractionsSection(const PaidDrug& drug, QWidget* page);

}  // namespace davo
