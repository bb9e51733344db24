/*
 * Draws a tool button whose box and glyph follow two factors: the app's text scale and the font
 * scale inherited from the widgets above. The constructor styles and sizes it once, and a change
 * of text scale runs rescale() again through a signal. A change in the inherited scale has no
 * signal here, so the caller has to run rescale() itself.
 */
#include "ui/kit/header_icon_box.h"

#include "core/app_settings.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"

namespace davo {

HeaderIconBox::HeaderIconBox(const QString& iconName, const QColor& iconColor, const QString& tooltip,
                             std::optional<QColor> fill, QWidget* parent)
    : QToolButton(parent), iconName_(iconName), iconColor_(iconColor) {
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    const QString background = fill ? fill->name() : QStringLiteral("rgba(255,255,255,240)");
    const QString border = fill ? QStringLiteral("rgba(255,255,255,60)") : QStringLiteral("white");
    setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 7px; }"
                       "QToolButton:hover { background: %3; }")
            .arg(background, border, fill ? fill->darker(115).name() : currentTheme().headerBoxHover.name()));
    rescale();
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, &HeaderIconBox::rescale);
}

void HeaderIconBox::setIconName(const QString& iconName, const QColor& iconColor) {
    iconName_ = iconName;
    iconColor_ = iconColor;
    // Drawn at the size shown: an icon is never scaled up beyond the pixmaps it holds.
    setIcon(MaterialIcons::icon(iconName_, iconColor_, iconSize().width()));
}

void HeaderIconBox::rescale() {
    // Grown with the text first, then shrunk with the row, as the text beside it is.
    const double text = AppSettings::clampTextScale(AppSettings::instance().textScale());
    const double row = inheritedFontScale(this);
    // Rounded after each factor: with text 1.1 and row 0.8 the box goes 30, 33, 26 and the glyph
    // 18, 20, 16. The lower bound of 1 keeps a tiny factor from giving an empty size.
    const int box = qMax(1, qRound(qRound(kBoxSize * text) * row));
    const int glyph = qMax(1, qRound(qRound(kGlyphSize * text) * row));
    setFixedSize(box, box);
    // An unchanged glyph size needs no new drawing, but the first call must draw even when the
    // default icon size already matches, hence the null check.
    if (iconSize().width() == glyph && !icon().isNull()) return;
    setIconSize(QSize(glyph, glyph));
    setIcon(MaterialIcons::icon(iconName_, iconColor_, glyph));
}

}  // namespace davo
