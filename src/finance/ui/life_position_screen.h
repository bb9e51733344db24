#pragma once

#include <QWidget>

#include "finance/net_worth.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Hayat Durumu": the personal net worth with its asset and debt lines and the pharmacy's net
// business position as one line of its own. Every load that finds something records the month's
// snapshot of the net worth.
class LifePositionScreen : public QWidget {
    Q_OBJECT
public:
    explicit LifePositionScreen(QWidget* parent = nullptr);

    // Reads everything again and shows it; a failed read is shown and leaves what was shown.
    void load();
    const NetWorth& worth() const { return position_.worth; }
    double businessPosition() const { return position_.businessPosition; }

private:
    void rebuild();
    void open(QWidget* screen);

    ScreenPage* page_;
    QVBoxLayout* column_;
    LifePosition position_;
};

}  // namespace davo
