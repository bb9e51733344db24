#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <memory>

#include "finance/investment.h"
#include "finance/net_worth.h"
#include "finance/price_refresh.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class BusyIconButton;
class ScreenPage;

// "Yatırımlarım": the personal net worth card over the investments, largest value first, with
// the analysis, a price refresh from market quotes (button or F5) and the form to add or edit.
class InvestmentListScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvestmentListScreen(QWidget* parent = nullptr);
    ~InvestmentListScreen() override;

    // Reads the investments and the net worth again; a failed read is shown and keeps the rest.
    void reload();
    // Revalues the market-priced investments one by one and reports the result; nothing while a
    // refresh runs.
    QCoro::Task<void> refreshPrices();
    bool isRefreshing() const { return refreshing_; }
    const QList<Investment>& investments() const { return items_; }
    const NetWorth& worth() const { return worth_; }

private:
    void rebuild();
    QWidget* tile(const Investment& investment, QWidget* parent);
    QCoro::Task<void> openForm(std::optional<Investment> investment);
    void remove(const Investment& investment);
    void report(const PriceRefreshReport& report);
    void setRefreshing(bool on);

    ScreenPage* page_;
    QVBoxLayout* column_;
    QToolButton* add_;
    std::unique_ptr<BusyIconButton> refresh_;
    QList<Investment> items_;
    NetWorth worth_;
    bool refreshing_ = false;
};

// The first subtitle line of a row: the kind's label, then the place, the monthly income and the
// valuation date where there are any, joined with " · ".
QString investmentTileSubtitle(const Investment& investment);
// "+500,00 TL (%50.0)", "−200,00 TL (%20.0)" (with the minus sign U+2212); none without a gain.
std::optional<QString> investmentGainText(const Investment& investment);

// A text for a snack bar: at most 300 characters, "…" after a cut.
QString snackSized(const QString& text);

}  // namespace davo
