/*
 * Draws a small rounded button that can be checkable and can carry a close button at its right
 * end. Its colours and icon are worked out in one place from the current state and theme, and that
 * runs again after a toggle, an enabled change, a theme change or a change of the close button.
 */
#include "ui/kit/chip.h"

#include <QEvent>
#include <QToolButton>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {
constexpr int kDeleteSize = 18;
}

Chip::Chip(const QString& text, const QString& icon, QWidget* parent)
    : QPushButton(text, parent), icon_(icon) {
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
    connect(this, &QPushButton::toggled, this, [this] { restyle(); });
}

void Chip::setDeletable(bool deletable) {
    // Asking for the state already in place stops here, so a second close button is never made.
    if (deletable == (delete_ != nullptr)) return;
    if (!deletable) {
        delete delete_;
        delete_ = nullptr;
    } else {
        delete_ = new QToolButton(this);
        delete_->setObjectName("chip-delete");
        delete_->setAutoRaise(true);
        delete_->setCursor(Qt::PointingHandCursor);
        delete_->setToolTip(QStringLiteral("Kaldır"));
        delete_->setFixedSize(kDeleteSize, kDeleteSize);
        connect(delete_, &QToolButton::clicked, this, &Chip::deleteRequested);
    }
    restyle();
}

void Chip::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    const bool on = isCheckable() && isChecked();
    const QColor fg = !isEnabled() ? s.onSurfaceVariant : on ? s.onSecondaryContainer : s.onSurface;
    // The three strings fill %1 to %3 in one call and leave %4 for the right padding: 28 pixels
    // with the close button, which takes up 24 of them (18 wide, 6 from the edge).
    setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 5px %4px 5px "
                       "10px; background: %2; color: %3; text-align: left; }")
            .arg((on ? s.secondaryContainer : s.outlineVariant).name(),
                 on ? s.secondaryContainer.name() : QStringLiteral("transparent"), fg.name())
            .arg(delete_ ? 10 + kDeleteSize : 10));
    // While checked, the check mark takes the place of the chip's own icon.
    if (on)
        setIcon(MaterialIcons::icon(QStringLiteral("check"), fg, 16));
    else if (!icon_.isEmpty())
        setIcon(MaterialIcons::icon(icon_, isEnabled() ? s.primary : s.onSurfaceVariant, 16));
    else
        setIcon(QIcon());
    if (delete_) {
        delete_->setIcon(MaterialIcons::icon(QStringLiteral("close"), s.onSurfaceVariant, 14));
        delete_->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
    }
}

void Chip::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    if (delete_) delete_->move(width() - kDeleteSize - 6, (height() - kDeleteSize) / 2);
}

void Chip::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Setting a style sheet sends a StyleChange through here, so restyling on that too would loop.
    if (event->type() == QEvent::EnabledChange) restyle();
}

}  // namespace davo
