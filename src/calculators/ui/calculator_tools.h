#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace davo {

// Where the calculators meet the rest of the program: the "HESAPLAMALAR" tool with one sub-item per
// calculator, and the calculators' entries of the tool search. Kept in this one place so that the
// registry and the search can change shape without touching the screens.

// Hands the calculator hub, its calculators and their tool-search screens to the tool registry.
void registerCalculatorTools();

// The screen a calculator's row of the tool search opens, exactly as the hub opens it (the rows
// themselves are handed in by the calculators' registration).
struct CalculatorSearchEntry {
    QString title;
    std::function<QWidget*()> opener;
};

// The hub first, then the calculators, in the order of the tool search.
const QList<CalculatorSearchEntry>& calculatorSearchEntries();

}  // namespace davo
