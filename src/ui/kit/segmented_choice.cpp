/*
 * Builds a row of checkable buttons and keeps the one at the current index checked. A click goes
 * through setCurrent, which rewrites every button's checked state, and only then reaches the
 * handler, so the handler already reads the new index from current(). The look comes from style
 * sheets made of the current theme's colours: restyle runs at construction and after a theme
 * change, and ends by measuring the widths again, as a font change does too.
 */
#include "ui/kit/segmented_choice.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Style sheets read eight hex digits as #AARRGGBB, the form HexArgb writes, so a translucent
// colour keeps its alpha.
QString cssColor(const QColor& c) {
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

}  // namespace

SegmentedChoice::SegmentedChoice(const QString& key, const QStringList& labels, int current, bool compact,
                                 QWidget* parent)
    : QWidget(parent), current_(current), compact_(compact) {
    setObjectName(key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], this);
        button->setObjectName(key + QChar('-') + QString::number(i));
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(compact ? 30 : 38);
        button->setChecked(i == current);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // No button group ties the buttons together, so a click on the chosen one has just
            // unchecked it; setCurrent checks it again. The handler runs even when the index stays
            // the same.
            setCurrent(i);
            if (onChosen_) onChosen_(i);
        });
        row->addWidget(button, compact ? 0 : 1);
        buttons_.append(button);
    }
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

// An index outside the row leaves every button unchecked, yet current() returns it. setChecked
// does not emit clicked, which keeps the handler silent.
void SegmentedChoice::setCurrent(int index) {
    current_ = index;
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == index);
}

void SegmentedChoice::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    // Half the minimum heights of 30 and 38 given in the constructor, so the ends are half circles
    // at that height.
    const int radius = compact_ ? 15 : 19;
    const QString base =
        QStringLiteral(
            "QPushButton { border: 1px solid %1; background: transparent; padding: 0 %5px; color: %2; }"
            " QPushButton:checked { background: %3; color: %4; font-weight: 600; }")
            .arg(cssColor(s.outline), cssColor(s.onSurface), cssColor(s.secondaryContainer),
                 cssColor(s.onSecondaryContainer))
            .arg(compact_ ? 10 : 12);
    for (int i = 0; i < buttons_.size(); ++i) {
        QString ends;
        // Neighbours share one line: each segment after the first relies on the right border of
        // the one before it. A single label meets both conditions below and is rounded at both
        // ends.
        if (i > 0) ends += QStringLiteral("border-left: none; ");
        if (i == 0)
            ends +=
                QStringLiteral("border-top-left-radius: %1px; border-bottom-left-radius: %1px; ").arg(radius);
        if (i == buttons_.size() - 1)
            ends += QStringLiteral("border-top-right-radius: %1px; border-bottom-right-radius: %1px; ")
                        .arg(radius);
        buttons_[i]->setStyleSheet(base + QStringLiteral(" QPushButton { %1}").arg(ends));
    }
    fitWidths();
}

// The chosen segment's label is bolder than the others and the buttons size themselves for the
// regular weight: every button gets room for its label in bold, so choosing never cuts it.
void SegmentedChoice::fitWidths() {
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(bold);
    // Must match the horizontal padding in restyle. A label 40 pixels wide in bold gets at least
    // 40 + 2 * 12 + 6 = 70, or 66 when compact.
    const int padding = compact_ ? 10 : 12;
    for (QPushButton* button : std::as_const(buttons_))
        button->setMinimumWidth(metrics.horizontalAdvance(button->text()) + 2 * padding + 6);
}

void SegmentedChoice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) fitWidths();
    QWidget::changeEvent(event);
}

}  // namespace davo
