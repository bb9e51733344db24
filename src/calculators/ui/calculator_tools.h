#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "accounts/user_access.h"

class QWidget;

namespace davo {

// Where the calculators meet the rest of the program: the "HESAPLAMALAR" tool with one sub-item per
// calculator, and the calculators' entries of the tool search. Kept in this one place so that the
// registry and the search can change shape without touching the screens.

// Hands the calculator hub, its calculators and their tool-search screens to the tool registry.
void registerCalculatorTools();

// One calculator entry of the tool search, opening its screen exactly as the hub does.
struct CalculatorSearchEntry {
    QString title;
    QString icon;  // Material icon name
    QStringList keywords;
    AppFeature feature = AppFeature::calculators;
    std::function<QWidget*()> opener;
};

// The hub first, then the calculators, in the order of the tool search.
const QList<CalculatorSearchEntry>& calculatorSearchEntries();

}  // namespace davo
