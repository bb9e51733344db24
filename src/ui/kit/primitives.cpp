/*
 * Builds the small widgets that screens are composed of: text labels, lines, cards, icons and
 * pills. Looks come from a role set for the program's style, from a palette, or from a style sheet
 * written here with the colours filled in. Pill text takes a longer path: its fill is blended over
 * the theme's surfaces, the contrast with each blend is measured, and the ink is shifted toward
 * white or black until it reads. That happens once, when the style is applied, so a pill has to be
 * styled again after the theme changes.
 */
#include "ui/kit/primitives.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "utils/turkish_text.h"

namespace davo::kit {

namespace {

// `color` with `alpha` (0..1).
QColor cssFill(QColor color, double alpha) {
    // Replaces the alpha the colour came with; the two are not multiplied.
    color.setAlphaF(alpha);
    return color;
}

// `color` with `alpha` (0..1) as a style-sheet value.
QString cssColor(QColor color, double alpha) {
    color.setAlphaF(alpha);
    // The alpha comes first in this form: red at 0.5 becomes #80ff0000.
    return color.name(QColor::HexArgb);
}

// `color` as a style-sheet value, with its alpha only where it is translucent.
QString cssColor(const QColor& color) {
    return color.alpha() == 255 ? color.name() : color.name(QColor::HexArgb);
}

// The ink that reads on a fill of `color`.
QColor inkOn(const QColor& color) {
    // qGray weighs green most and blue least. Yellow gives 215 and gets black ink, while pure red
    // gives 87 and gets white.
    return qGray(color.rgb()) > 160 ? QColor(Qt::black) : QColor(Qt::white);
}

// `over` painted with `fill` on top, as the eye sees a translucent fill.
QColor composite(const QColor& fill, const QColor& over) {
    // Black at 0.12 over white leaves 0.88 in each channel. The result is opaque, which the
    // contrast calculation needs because it ignores alpha.
    const double a = fill.alphaF();
    return QColor::fromRgbF(float(fill.redF() * a + over.redF() * (1 - a)),
                            float(fill.greenF() * a + over.greenF() * (1 - a)),
                            float(fill.blueF() * a + over.blueF() * (1 - a)));
}

QColor mixed(const QColor& from, const QColor& to, double t) {
    // A t of 0 gives the first colour and 1 the second; the alpha stays that of the first.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t), from.alphaF());
}

QLabel* capitals(const QString& text, QWidget* parent, const FontStyle& style) {
    // The capitals are made here once, so text set on the label later must be raised by whoever
    // sets it.
    auto* label = new QLabel(turkishUpper(text), parent);
    setRelativeFont(label, style);
    return label;
}

}  // namespace

QLabel* heading(const QString& text, QWidget* parent, double scale, const QString& key,
                QFont::Weight weight) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The default format guesses, and would treat text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    setRelativeFont(label, FontStyle(scale, weight));
    return label;
}

QLabel* overline(const QString& text, QWidget* parent, const QColor& color) {
    QLabel* label = capitals(text, parent, FontStyle(0.78, QFont::Bold, false, 0.6));
    // An invalid colour means the theme's muted text; a valid one goes into the palette and stays
    // fixed when the theme changes.
    if (!color.isValid()) {
        setRole(label, "muted");
        return label;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLabel* formOverline(const QString& text, QWidget* parent) {
    QLabel* label = capitals(text, parent, FontStyle(12.0 / 14.0, QFont::ExtraBold, false, 0.7));
    label->setTextFormat(Qt::PlainText);
    setRole(label, "primaryText");
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

QLabel* mutedText(const QString& text, QWidget* parent, const QString& key, double scale) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (!key.isEmpty()) label->setObjectName(key);
    // At 1.0 the label is left with the font it inherits.
    if (scale != 1.0) setRelativeFont(label, FontStyle(scale));
    setRole(label, "muted");
    return label;
}

QLabel* caption(const QString& text, QWidget* parent) {
    return mutedText(text, parent);
}

QFrame* divider(QWidget* parent, const QColor& color) {
    auto* line = new QFrame(parent);
    if (color.isValid()) {
        line->setFixedHeight(1);
        // With the alpha passed explicitly, the two-argument form writes the colour with its own
        // transparency.
        line->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(color, color.alphaF())));
        return line;
    }
    // The program's style draws every horizontal line in the outline colour.
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

QFrame* card(QWidget* parent, const QString& key, QVBoxLayout** column) {
    auto* frame = new QFrame(parent);
    if (!key.isEmpty()) frame->setObjectName(key);
    frame->setAttribute(Qt::WA_StyledBackground);
    setRole(frame, "card");
    if (column) {
        *column = new QVBoxLayout(frame);
        (*column)->setContentsMargins(16, 14, 16, 14);
        (*column)->setSpacing(6);
    }
    return frame;
}

QFrame* card(QWidget* parent, const QString& key, QHBoxLayout** row) {
    // Called without a column, so the frame has no layout yet. A widget takes just one, and the
    // row could not be installed after a column.
    QFrame* frame = card(parent, key);
    *row = new QHBoxLayout(frame);
    (*row)->setContentsMargins(14, 10, 10, 10);
    (*row)->setSpacing(12);
    return frame;
}

QFrame* rimmedCard(QWidget* parent, const QString& key, bool chosen) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(key);
    // The rim takes one pixel on each side, whoever paints it.
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    setRole(frame, chosen ? "chosenCard" : "rimmedCard");
    return frame;
}

QFrame* filledCard(QWidget* parent, const QString& key, const QColor& fill, int radius) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(key);
    // The selector ties the fill to this frame by its object name, so frames inside it do not
    // inherit it. The key must therefore be usable as a style-sheet id, and renaming the frame
    // later loses the look.
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: %3px; }")
                             .arg(key, cssColor(fill))
                             .arg(radius));
    return frame;
}

QLabel* iconLabel(QWidget* parent, const QString& name, const QColor& color, int size, int room,
                  double tint) {
    auto* label = new QLabel(parent);
    label->setPixmap(MaterialIcons::pixmap(name, color, size, parent ? parent->devicePixelRatioF() : 1.0));
    label->setAlignment(Qt::AlignCenter);
    // The glyph keeps its size and the room is added around it. With size 24 and room 16 the label
    // is 40 wide and a tint gets radius 20, a full circle.
    label->setFixedSize(size + room, size + room);
    if (tint > 0)
        label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                                 .arg(cssColor(color, tint))
                                 .arg((size + room) / 2));
    return label;
}

QLabel* iconLabel(QWidget* parent, const QString& name, Ink ink, int size) {
    auto* label = new QLabel(parent);
    setThemedIcon(label, name, ink, size);
    return label;
}

QLabel* pill(const QString& text, const PillLook& look, QWidget* parent, const QString& key) {
    auto* label = new QLabel(text, parent);
    if (!key.isEmpty()) label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    stylePill(label, look);
    return label;
}

// The order of the two colours does not matter. The result runs from 1 for equal colours to 21 for
// black and white, (1 + 0.05) / (0 + 0.05). Alpha is ignored, so a translucent colour must be
// blended with what lies under it first.
double contrastRatio(const QColor& a, const QColor& b) {
    // Relative luminance of sRGB colours, as the accessibility guidelines define it.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableInk(const QColor& ink, const QList<QColor>& backgrounds, double ratio) {
    const auto reads = [&](const QColor& c) {
        // The ink has to pass on all backgrounds at once; an empty list passes, and the ink comes
        // back unchanged.
        return std::all_of(backgrounds.cbegin(), backgrounds.cend(),
                           [&](const QColor& b) { return contrastRatio(c, b) >= ratio; });
    };
    // Otherwise the mix grows by 5 percent a step, trying white before black, so the first hit
    // stays closest to the wanted hue. The last step tries pure white and pure black.
    if (reads(ink)) return ink;
    // Toward white on dark backgrounds, toward black on light ones, by the smallest step that reads.
    for (int step = 1; step <= 20; ++step)
        for (const QColor& end : {QColor(Qt::white), QColor(Qt::black)})
            if (const QColor c = mixed(ink, end, step / 20.0); reads(c)) return c;
    // Reached when no mix passes on all backgrounds. With black and white both in the list and a
    // ratio of 7 nothing can, as the best grey reaches about 4.58 against both.
    return ink;
}

QColor readableOnPill(const QColor& ink, const QColor& fill) {
    // A pill lies on the screen's surface or on a card; both must read, with the pill's tint over them.
    const ColorScheme& s = currentTheme().scheme;
    QList<QColor> backgrounds;
    // An invalid fill counts as fully transparent, so the blend is then the surface itself.
    for (const QColor& under : {s.surface, s.surfaceContainerLow, s.surfaceContainerHighest})
        if (under.isValid()) backgrounds << composite(fill.isValid() ? fill : QColor(Qt::transparent), under);
    return backgrounds.isEmpty() ? ink : readableInk(ink, backgrounds);
}

void stylePill(QLabel* label, const PillLook& look) {
    // Without a font in the look, the label keeps the one it has.
    if (look.font) setRelativeFont(label, *look.font);
    // Just the text colour is adjusted; fill and rim are drawn as given.
    const QColor ink = readableOnPill(look.ink, look.fill);
    const QString rim =
        look.rim.isValid() ? QStringLiteral(" border: 1px solid %1;").arg(cssColor(look.rim)) : QString();
    // The first arg call fills %1 to %3 together, and each later one fills the lowest number left:
    // radius, then vertical, then horizontal padding. Swapping those calls would swap the values.
    // The new sheet replaces the old one, so a label can be styled again.
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;%3 border-radius: %4px;"
                                        " padding: %5px %6px; }")
                             .arg(cssColor(ink), cssColor(look.fill), rim)
                             .arg(look.radius)
                             .arg(look.padY)
                             .arg(look.padX));
}

QLabel* badge(const QString& text, const QColor& color, QWidget* parent, const QString& key) {
    // Fill and rim are the same colour at 12 and 50 percent, whatever alpha it came with. The text
    // starts from the full colour and may be shifted for contrast.
    QColor fill = color, rim = color;
    fill.setAlphaF(0.12);
    rim.setAlphaF(0.5);
    return pill(text, {color, fill, rim}, parent, key);
}

QFrame* iconBadge(const QString& icon, const QString& text, const QColor& color, QWidget* parent,
                  const QString& key, bool solid) {
    // On a solid fill the ink is plain black or white. On the tint it stays near the badge's own
    // colour, checked against the same 0.12 fill that is painted below.
    const QColor ink = solid ? inkOn(color) : readableOnPill(color, cssFill(color, 0.12));
    auto* pill = new QFrame(parent);
    pill->setObjectName(key);
    pill->setStyleSheet(
        solid ? QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; }").arg(key, color.name())
              : QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; "
                               "border-radius: 12px; }")
                    .arg(key, cssColor(color, 0.12), cssColor(color, 0.5)));
    auto* row = new QHBoxLayout(pill);
    const int glyph = solid ? 20 : 14;
    if (solid)
        row->setContentsMargins(12, 10, 12, 10);
    else
        row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(solid ? 8 : 4);
    auto* mark = new QLabel(pill);
    mark->setPixmap(MaterialIcons::pixmap(icon, ink, glyph, parent ? parent->devicePixelRatioF() : 1.0));
    mark->setFixedSize(glyph, glyph);
    // Solid text can wrap, so its glyph stays level with the first line instead of centring on the
    // whole block.
    row->addWidget(mark, 0, solid ? Qt::AlignTop : Qt::Alignment());
    auto* label = new QLabel(text, pill);
    label->setObjectName(key + QStringLiteral("-text"));
    label->setWordWrap(solid);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(ink.name()));
    setRelativeFont(label, FontStyle(solid ? 1.0 : 12.0 / 14.0, QFont::Bold));
    // The stretch gives wrapping text the remaining width of the row.
    row->addWidget(label, solid ? 1 : 0);
    return pill;
}

void setTextColor(QWidget* widget, const QColor& color, int weight) {
    const QString ink = cssColor(color);
    // This replaces the widget's whole style sheet, so earlier rules are lost. Having no selector,
    // it also reaches child widgets. A weight of 0 or less leaves the font weight alone.
    widget->setStyleSheet(weight > 0 ? QStringLiteral("color: %1; font-weight: %2;").arg(ink).arg(weight)
                                     : QStringLiteral("color: %1;").arg(ink));
}

void setTextColor(QWidget* widget, const QColor& color, const QString& more) {
    // The extra text lands after the colour in the same rule, so it must be bare declarations
    // without selectors or braces.
    widget->setStyleSheet(QStringLiteral("color: %1; %2").arg(cssColor(color), more));
}

}  // namespace davo::kit
