/*
 * Builds the labelled amounts and the net worth card of the finance screens, and gives a tool
 * button a busy state. The card is filled once, in its constructor, from the NetWorth it is
 * handed; a changed worth needs a new card. Its texts come from tintedText and its money rows are
 * AmountLine widgets, which choose their own layout whenever they are resized. BusyIconButton is
 * no widget itself but works on a button owned elsewhere.
 */
#include "finance/ui/net_worth_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "utils/money_format.h"

namespace davo {

QLabel* tintedText(const QString& text, const QColor& color, QWidget* parent, double factor, bool bold) {
    auto* l = new QLabel(text, parent);
    // Plain text keeps a label that contains markup characters from being rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    setRelativeFont(l, FontStyle(factor, bold ? QFont::Bold : -1));
    // An invalid colour, such as the QColor() the card's heading passes, leaves the palette's
    // colour in force.
    if (color.isValid()) kit::setTextColor(l, color);
    return l;
}

AmountLine::AmountLine(const QString& label, const QString& amount, const QColor& color, bool bold,
                       QWidget* parent)
    : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(2);
    label_ = tintedText(label, color, this, 1.0, bold);
    // Wrapping, which tintedText turns on, goes off again: resizeEvent needs size hints that give
    // the full one-line width of both labels.
    label_->setWordWrap(false);
    amount_ = tintedText(amount, color, this, 1.0, bold);
    amount_->setWordWrap(false);
    place(false);
}

// Both labels leave the grid before they are added again, so each holds a single cell.
// removeWidget neither hides nor deletes them, and on the constructor's first call it finds
// nothing to remove.
void AmountLine::place(bool stacked) {
    stacked_ = stacked;
    grid_->removeWidget(label_);
    grid_->removeWidget(amount_);
    grid_->addWidget(label_, 0, 0);
    if (stacked) {
        grid_->addWidget(amount_, 1, 0, Qt::AlignLeft);
        grid_->setColumnStretch(0, 1);
    } else {
        grid_->addWidget(amount_, 0, 1, Qt::AlignRight);
        // Column 0 takes all spare width, which pushes the amount to the right edge.
        grid_->setColumnStretch(0, 1);
    }
}

void AmountLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Compares the labels' wishes, not their present positions, so the answer is the same in
    // either layout and cannot flip back and forth. With a label of 120, the gap of 12 and an
    // amount of 90, 222 is needed: a width of 222 stays on one line, 221 stacks.
    const bool narrow =
        label_->sizeHint().width() + grid_->horizontalSpacing() + amount_->sizeHint().width() > width();
    // The grid is rebuilt only when the answer changes, not at each step of a resize.
    if (narrow != stacked_) place(narrow);
}

NetWorthCard::NetWorthCard(const NetWorth& worth, QWidget* parent) : QFrame(parent) {
    setObjectName("net-deger-karti");
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, "card");
    const AppTheme& t = currentTheme();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    auto* heading = tintedText(QStringLiteral("Net Değer"), QColor(), this, 1.0, true);
    col->addWidget(heading);
    const double net = worth.totalAssets() - worth.totalDebts();
    // A net value of exactly zero takes the primary colour; only a negative one takes the error
    // colour.
    auto* amount =
        tintedText(formatMoneyDisplay(net), net >= 0 ? t.scheme.primary : t.scheme.error, this, 1.8, true);
    amount->setObjectName("net-deger");
    col->addWidget(amount);
    if (worth.isEmpty()) {
        auto* hint = tintedText(
            QStringLiteral("Varlık ekledikçe ve kredi/kart kayıtlarınız biriktikçe bu tablo dolar."),
            t.mutedText, this, 0.9);
        hint->setObjectName("net-deger-ipucu");
        col->addWidget(hint);
    }
    // Adds one block to the card: a bold title row with the total, then a row for each line in the
    // same colour. The key becomes the block's object name.
    const auto section = [&](const QString& title, const QString& key, double total,
                             const QList<NetWorthLine>& lines, const QColor& color) {
        auto* box = new QWidget(this);
        box->setObjectName(key);
        auto* rows = new QVBoxLayout(box);
        rows->setContentsMargins(0, 8, 0, 0);
        rows->setSpacing(3);
        rows->addWidget(new AmountLine(title, formatMoneyDisplay(total), color, true, box));
        for (const NetWorthLine& l : lines)
            rows->addWidget(new AmountLine(l.label, formatMoneyDisplay(l.amount), color, false, box));
        col->addWidget(box);
    };
    // The assets block appears even without lines, with its total alone; the debts block below
    // needs at least one debt.
    section(QStringLiteral("Varlıklar"), QStringLiteral("net-deger-varliklar"), worth.totalAssets(),
            worth.assets, t.status.ok);
    if (!worth.debts.isEmpty())
        section(QStringLiteral("Borçlar"), QStringLiteral("net-deger-borclar"), worth.totalDebts(),
                worth.debts, t.status.warn);
    if (const std::optional<QString> ratio = debtRatioSentence(worth)) {
        auto* line = tintedText(*ratio, QColor(), this, 0.95);
        line->setObjectName("borc-orani");
        col->addWidget(line);
    }
    auto* note = tintedText(
        QStringLiteral(
            "Borç tarafında kredilerin kalan anaparası, dahil edilen kart ekstreleri ve ödenmemiş "
            "çek/senetler sayılır. Kira, vergi ve sigorta gibi düzenli giderler net değere değil aylık "
            "ödeme özetine girer."),
        t.mutedText, this, 0.85);
    note->setObjectName("net-deger-not");
    col->addWidget(note);
}

// The ring is a child of the button and is deleted with it. The class keeps plain pointers, so it
// must not be used once the button is gone.
BusyIconButton::BusyIconButton(QToolButton* button, const QString& icon) : button_(button), icon_(icon) {
    auto* ring = new ProgressRing(button, 18, 2.0);
    ring->hide();
    ring_ = ring;
}

void BusyIconButton::setBusy(bool busy) {
    button_->setEnabled(!busy);
    // The bar paints the icon of every button that names one, also after a change of theme.
    button_->setProperty("iconName", busy ? QString() : icon_);
    const AppTheme& t = currentTheme();
    button_->setIcon(busy ? QIcon() : MaterialIcons::icon(icon_, t.appBarForeground));
    // The cast holds because the constructor stores nothing but a ProgressRing in ring_.
    auto* ring = static_cast<ProgressRing*>(ring_);
    ring->setColor(t.appBarForeground);
    // Centred anew on each call, since the button may have changed size since construction. A
    // button 40 wide and a ring 18 wide give x = 11.
    ring->move((button_->width() - ring->width()) / 2, (button_->height() - ring->height()) / 2);
    ring->setVisible(busy);
}

}  // namespace davo
