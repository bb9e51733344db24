#include "drugs/ui/drug_card_kit.h"

#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"

namespace davo {

QVBoxLayout* setUpDrugCard(QFrame* card, const QString& key, int spacing) {
    card->setObjectName(key);
    setRole(card, "card");
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(spacing);
    return column;
}

QLabel* drugCardTitle(const QString& text, QWidget* parent) {
    return drugText(text, parent, 15, QFont::Bold);
}

QLabel* drugText(const QString& text, QWidget* parent, double size, int weight, const QColor& color,
                 bool italic) {
    auto* label = new QLabel(text, parent);
    setRelativeFont(label, {size / 14.0, weight, italic});
    if (color.isValid()) setTextColor(label, color);
    return label;
}

void setTextColor(QLabel* label, const QColor& color) {
    kit::setTextColor(label, color);
}

QLabel* drugIcon(const QString& name, const QColor& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(MaterialIcons::pixmap(name, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setFixedSize(size, size);
    return label;
}

namespace {

// A flat button that holds a layout: its size is its layout's, and its height follows the width it
// is given, so a wrapped text takes the lines it needs at that width and no more. (A button sizes
// itself from its own text, and a wrapped label guesses two lines when it does not know its width.)
class TappableRow : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return layout() ? layout()->totalSizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override {
        return layout() ? layout()->totalMinimumSize() : QPushButton::minimumSizeHint();
    }
};

}  // namespace

QPushButton* tappableRow(const QString& key, QWidget* parent) {
    auto* row = new TappableRow(parent);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->setObjectName(key);
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; }"));
    return row;
}

QColor drugMuted() {
    const AppTheme& t = currentTheme();
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

QString cssColor(const QColor& color, double opacity) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qRound(opacity * 255));
}

}  // namespace davo
