#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>

#include "pharmacy/pharmacy_position.h"
#include "sgk/sgk_cash_flow.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Eczane Durumu": the business position (the net card, receivables, liabilities and monthly fixed
// costs) and the SGK cash-flow outlook. It only reads; the records change on their own screens. It
// loads before it first shows, on "Yenile" and F5, and after the SGK receivables screen it opened
// closes; a failed load is told and the last figures stay.
class PharmacyPositionScreen : public QWidget {
    Q_OBJECT
public:
    // What the screen shows, as loaded.
    struct Figures {
        PharmacyPosition position;
        QList<SgkCashFlowWindow> cashFlow;
    };
    using Loader = std::function<Figures()>;

    // Without a loader the position and the cash flow are read from their stores.
    explicit PharmacyPositionScreen(Loader load = {}, QWidget* parent = nullptr);

    void reload();
    // Pushes the SGK receivables screen and loads again once it closes.
    void openReceivables();

    const PharmacyPosition& position() const { return position_; }
    const QList<SgkCashFlowWindow>& cashFlow() const { return windows_; }
    int reloads() const { return reloads_; }
    QToolButton* refreshButton() const { return refresh_; }

    // Money as shown here: "1.234,50 TL".
    static QString money(double amount);
    // The line under the net figure, none when there is nothing to compare: liabilities beyond
    // the receivables by their excess percentage, otherwise as a share of them.
    static std::optional<QString> coverageLine(const PharmacyPosition& position);

private:
    void rebuild();
    QWidget* netCard();
    QWidget* section(const QString& key, const QString& title, double total, const QColor& color,
                     const QList<PositionLine>& lines, const QString& hint, bool tappable);

    Loader load_;
    PharmacyPosition position_;
    QList<SgkCashFlowWindow> windows_;
    int reloads_ = 0;
    ScreenPage* page_;
    QVBoxLayout* column_;
    QToolButton* refresh_;
};

}  // namespace davo
