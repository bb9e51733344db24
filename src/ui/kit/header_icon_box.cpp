#include "ui/kit/header_icon_box.h"

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"

namespace davo {

HeaderIconBox::HeaderIconBox(const QString& iconName, const QColor& iconColor, const QString& tooltip,
                             std::optional<QColor> fill, QWidget* parent)
    : QToolButton(parent) {
    // Inside the shrunk header row the box shrinks with it.
    const double scale = inheritedFontScale(parent);
    setFixedSize(qRound(30 * scale), qRound(30 * scale));
    setIconSize(QSize(qRound(18 * scale), qRound(18 * scale)));
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    const QString background = fill ? fill->name() : QStringLiteral("rgba(255,255,255,240)");
    const QString border = fill ? QStringLiteral("rgba(255,255,255,60)") : QStringLiteral("white");
    setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 7px; }"
                       "QToolButton:hover { background: %3; }")
            .arg(background, border, fill ? fill->darker(115).name() : currentTheme().headerBoxHover.name()));
    setIconName(iconName, iconColor);
}

void HeaderIconBox::setIconName(const QString& iconName, const QColor& iconColor) {
    iconName_ = iconName;
    setIcon(MaterialIcons::icon(iconName, iconColor, 18));
}

}  // namespace davo
