#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The seventeen calculators of the hub, in hub order.
enum class CalculatorId {
    whoGrowth,
    whoGrowthExtra,
    enteralBeslenme,
    yasHesaplama,
    vkiBmi,
    alkolHesabi,
    duzeltilmisKalsiyum,
    pediatrikDoz,
    kreatininKlirensi,
    dozAyari,
    kredi,
    ovulasyon,
    eysPuan,
    majistral,
    majistralRisk,
    tazminat,
    emeklilik,
};

// What the hub knows of a calculator apart from its screen: the title shown on its card and
// counted in the usage statistics, its icon, and the sources its screen cites. `sources` is the
// very list the calculator's sources card shows, so the hub and the screen never disagree.
struct CalculatorInfo {
    CalculatorId id;
    QString title;
    QString icon;  // Material icon name
    QStringList sources;
    std::optional<QString> noSourceReason;  // only for a calculator that needs no source
};

// All seventeen, in hub order.
const QList<CalculatorInfo>& calculatorCatalog();
const CalculatorInfo& calculatorInfo(CalculatorId id);

}  // namespace davo
