#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "calculators/ui/calc_kit.h"
#include "pharmacy/net_cost.h"

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace davo {

// "Net Maliyet Hesaplayıcı": two to four purchase conditions for one product and a monthly
// finance rate, each condition reduced to its net unit cost, the cheapest marked. Everything is
// typed by the user; nothing is stored.
class NetMaliyetScreen : public CalculatorPage {
    Q_OBJECT
public:
    static constexpr int kMinConditions = 2;
    static constexpr int kMaxConditions = 4;

    explicit NetMaliyetScreen(QWidget* parent = nullptr);

    void calculate();
    void addCondition();
    void removeCondition(int index);

    int conditionCount() const { return int(inputs_.size()); }
    std::optional<QString> error() const { return error_; }
    const std::optional<NetCostComparison>& comparison() const { return comparison_; }

private:
    // The five fields of one condition card.
    struct ConditionInput {
        QFrame* card = nullptr;
        QLabel* heading = nullptr;
        QToolButton* remove = nullptr;
        CalcNumberField* name = nullptr;
        CalcNumberField* price = nullptr;
        CalcNumberField* mf = nullptr;
        CalcNumberField* discount = nullptr;
        CalcNumberField* term = nullptr;
    };

    ConditionInput makeInput();
    // Keys, headings and remove buttons follow the cards' places.
    void renumber();
    void showState();
    QWidget* resultCard(int index);

    QList<ConditionInput> inputs_;
    QWidget* cardsHost_ = nullptr;
    QPushButton* add_ = nullptr;
    CalcNumberField* rate_ = nullptr;

    std::optional<QString> error_;
    std::optional<NetCostComparison> comparison_;
    QStringList names_;
    QList<PurchaseCondition> conditions_;
    bool rateApplied_ = false;
};

}  // namespace davo
