#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>

#include "finance/net_worth.h"

class QGridLayout;
class QLabel;
class QToolButton;

namespace davo {

// A text in a colour of its own (none: the palette's), `factor` times the program's font.
QLabel* tintedText(const QString& text, const QColor& color, QWidget* parent, double factor = 1.0,
                   bool bold = false);

// A label and an amount on one line, the amount at the end; when the line is too narrow for both,
// the amount moves below the label.
class AmountLine : public QWidget {
    Q_OBJECT
public:
    AmountLine(const QString& label, const QString& amount, const QColor& color, bool bold, QWidget* parent);
    QLabel* amount() const { return amount_; }
    bool isStacked() const { return stacked_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(bool stacked);

    QGridLayout* grid_;
    QLabel* label_;
    QLabel* amount_;
    bool stacked_ = false;
};

// The investment list's card over the personal net worth (without the pharmacy's position): the
// net value, the asset lines, the debt lines, the debt ratio and what counts as a debt.
class NetWorthCard : public QFrame {
    Q_OBJECT
public:
    explicit NetWorthCard(const NetWorth& worth, QWidget* parent = nullptr);
};

// A title-bar button that runs something long: while busy it is disabled and a small ring turns in
// place of its icon.
class BusyIconButton {
public:
    BusyIconButton(QToolButton* button, const QString& icon);
    void setBusy(bool busy);

private:
    QToolButton* button_;
    QString icon_;
    QWidget* ring_;
};

}  // namespace davo
