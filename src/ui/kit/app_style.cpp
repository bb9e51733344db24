/*
 * Paints the program's widgets in the theme's colours on top of Fusion, picking the look from a
 * widget's "role" property. polish() prepares a widget's weight, margins and palette, while the
 * drawing overrides read currentTheme() at each paint, so a repaint is enough to show new scheme
 * colours. A case handled here returns at once, and whatever is left falls through to QProxyStyle.
 * Size and paint are tied together: buttonPadding() both enlarges a push button and decides
 * whether drawControl() draws its bevel.
 */
#include "ui/kit/app_style.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include "ui/kit/app_theme.h"

namespace davo {

namespace {

// Style calls may come without a widget. That, or a widget with no role, gives an empty string,
// which matches no role below and so leads to the base style's look.
QString roleOf(const QWidget* widget) {
    return widget ? widget->property("role").toString() : QString();
}

// The bar must be the direct parent: a button inside a container within the bar does not count.
bool inAppBar(const QWidget* widget) {
    return widget && roleOf(widget->parentWidget()) == QLatin1String("appBar");
}

// A line edit of its own, not the editor inside a spin box or a combo box.
bool isFreeLineEdit(const QWidget* widget) {
    // The cast of a null pointer is null, so a missing widget leaves here before its parent is
    // asked for.
    if (!qobject_cast<const QLineEdit*>(widget)) return false;
    const QWidget* parent = widget->parentWidget();
    return !qobject_cast<const QAbstractSpinBox*>(parent) && !qobject_cast<const QComboBox*>(parent);
}

// A rectangle whose corners on the start side, the end side or both are rounded.
QPainterPath segmentPath(const QRectF& r, const QString& position, qreal radius) {
    // "first" rounds the left side, "last" the right, "middle" neither; any other text, the empty
    // one included, rounds both, which suits a segment standing alone.
    const bool roundStart = position != QLatin1String("middle") && position != QLatin1String("last");
    const bool roundEnd = position != QLatin1String("middle") && position != QLatin1String("first");
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    QPainterPath square;
    // A side is squared by laying a plain rectangle over its half, which fills the corners back
    // in: at width 100, "last" covers 0 to 50. The union makes one outline of both shapes, so
    // stroking it later draws no line across the middle.
    if (!roundStart) square.addRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
    if (!roundEnd) square.addRect(QRectF(r.center().x(), r.top(), r.width() / 2, r.height()));
    return square.isEmpty() ? path : path.united(square);
}

// Without a pen the shape keeps to the given rectangle. The save and restore leave the caller's
// pen, brush and smoothing as they were.
void fillRounded(QPainter* painter, const QRectF& rect, qreal radius, const QColor& color) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(rect, radius, radius);
    painter->restore();
}

// The colour is taken by value, so the theme's own entry stays opaque. Alpha runs from 0 to 255:
// the 97 used for disabled marks is about 38 percent.
QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Inner space of the buttons with a role, horizontal and vertical.
QSize buttonPadding(const QString& role) {
    // These amounts are added on both sides. A role without an entry gets an invalid, hence empty,
    // size, which the callers read as "leave this button to the base style"; a new entry therefore
    // also switches on the flat bevel in drawControl().
    if (role == QLatin1String("filled")) return {20, 14};
    if (role == QLatin1String("outlined")) return {18, 10};
    if (role == QLatin1String("textButton")) return {12, 8};
    if (role == QLatin1String("segment")) return {12, 10};
    return {};
}

// The side of a check box or radio button: it grows with the text beside it, so that larger text
// never stands next to a tiny box.
int indicatorSide(const QStyleOption* option, const QWidget* widget) {
    // The option's font comes first, being the one for this very paint or measurement; the
    // widget's and then the program's stand in when there is none. A text height of 30 gives a
    // side of 27, while 17 would give 15 and is raised to 16.
    const QFontMetrics metrics = option   ? option->fontMetrics
                                 : widget ? widget->fontMetrics()
                                          : QFontMetrics(QApplication::font());
    return qMax(16, qRound(metrics.height() * 0.9));
}

// The box of a check box, drawn in the theme's colours: outlined while unticked, filled with a
// tick (or a dash when partly ticked) while ticked, dim when disabled.
void drawCheckIndicator(QPainter* painter, const QStyleOption* option) {
    const ColorScheme& s = currentTheme().scheme;
    const bool enabled = option->state & QStyle::State_Enabled;
    // A partly ticked box counts as on here, so it gets the same filled ground; the two differ in
    // the mark drawn further down.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    const qreal side = qMin(option->rect.width(), option->rect.height());
    // The line thickens with the box: a side of 16 stays at the minimum of 2, a side of 27 gets 3.
    const qreal stroke = qMax<qreal>(2.0, side / 9.0);
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(option->rect).center());
    // A pen is centred on its path, so half of it falls outside. Pulling the box in by that half
    // keeps the outline within the square: side 16 with stroke 2 leaves a path 14 wide.
    box.adjust(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const QColor ink = enabled ? (on ? s.primary : s.onSurfaceVariant) : withAlpha(s.onSurface, 97);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (enabled && (option->state & QStyle::State_MouseOver)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(s.primary, 24));
        painter->drawRoundedRect(box.adjusted(-stroke, -stroke, stroke, stroke), side / 5, side / 5);
    }
    painter->setPen(QPen(ink, stroke));
    painter->setBrush(on ? QBrush(ink) : QBrush(Qt::NoBrush));
    painter->drawRoundedRect(box, side / 8, side / 8);
    if (on) {
        const QColor mark = enabled ? s.onPrimary : s.surface;
        painter->setPen(QPen(mark, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        const QRectF in =
            box.adjusted(box.width() * 0.2, box.height() * 0.2, -box.width() * 0.2, -box.height() * 0.2);
        if (option->state & QStyle::State_NoChange) {
            painter->drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        } else {
            // The points are fractions of the inner square, so the tick scales with the box. For a
            // path 14 wide that square is 8.4, and the tick runs from (0, 4.6) down to (3.2, 7.7)
            // and up to (8.4, 1.0).
            const QPointF tick[3] = {QPointF(in.left(), in.top() + in.height() * 0.55),
                                     QPointF(in.left() + in.width() * 0.38, in.bottom() - in.height() * 0.08),
                                     QPointF(in.right(), in.top() + in.height() * 0.12)};
            painter->drawPolyline(tick, 3);
        }
    }
    painter->restore();
}

// The round mark of a radio button, in the same colours.
void drawRadioIndicator(QPainter* painter, const QStyleOption* option) {
    const ColorScheme& s = currentTheme().scheme;
    const bool enabled = option->state & QStyle::State_Enabled;
    const bool on = option->state & QStyle::State_On;
    const qreal side = qMin(option->rect.width(), option->rect.height());
    const qreal stroke = qMax<qreal>(2.0, side / 9.0);
    // Smaller by one whole stroke, half for either side, so that the pen's outer edge just meets
    // the indicator's square.
    QRectF ring(0, 0, side - stroke, side - stroke);
    ring.moveCenter(QRectF(option->rect).center());
    const QColor ink = enabled ? (on ? s.primary : s.onSurfaceVariant) : withAlpha(s.onSurface, 97);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(ink, stroke));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        // This is a radius, so the dot is half as wide as the ring: 7 across in a ring of 14.
        const qreal dot = ring.width() * 0.25;
        painter->drawEllipse(ring.center(), dot, dot);
    }
    painter->restore();
}

// A pill of one opaque colour along the bar: the straight part is one plain fill, written in
// place; only its two small round ends are smoothed.
void fillPill(QPainter* painter, const QRect& r, const QColor& color, Qt::Orientation along) {
    const int across = along == Qt::Vertical ? r.width() : r.height();
    const int length = along == Qt::Vertical ? r.height() : r.width();
    if (across <= 0 || length <= 0) return;
    // Too short to hold a straight part between two round ends, so the whole of it is drawn as one
    // rounded shape.
    if (length <= across) return fillRounded(painter, r, across / 2.0, color);
    // The straight part stops half a thickness short of both ends and the circles reach into it. A
    // vertical pill 6 wide and 40 high fills rows 3 to 36, with circles from 0 to 6 and from 34 to
    // 40. As they overlap, a translucent colour would show darker there.
    const QRect middle = along == Qt::Vertical ? r.adjusted(0, across / 2, 0, -(across / 2))
                                               : r.adjusted(across / 2, 0, -(across / 2), 0);
    painter->fillRect(middle, color);
    const QRectF first(r.left(), r.top(), across, across);
    // QRect's bottom() and right() name the last pixel inside, one less than the edge, hence the +
    // 1.
    const QRectF last = along == Qt::Vertical ? QRectF(r.left(), r.bottom() + 1 - across, across, across)
                                              : QRectF(r.right() + 1 - across, r.top(), across, across);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawEllipse(first);
    painter->drawEllipse(last);
    painter->restore();
}

}  // namespace

// The proxy takes ownership of the Fusion style created here. Naming it gives the same base on
// every platform instead of the system's native one.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("davo-style"));
}

// The role is read at this moment, so the weight, margins and palette follow the role the widget
// has when it is polished. The base goes first, so that its own preparation does not undo what is
// set here.
void AppStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    const QString role = roleOf(widget);
    if (role == QLatin1String("filled") || role == QLatin1String("textButton")) {
        QFont weight;  // the weight only: size and family stay inherited and follow the text scale
        weight.setResolveMask(0);
        weight.setWeight(QFont::DemiBold);
        widget->setFont(weight);
    }
    // An auto-raised button at rest has no panel, so the bar's colour shows behind its icon until
    // it is hovered or pressed.
    if (auto* tool = qobject_cast<QToolButton*>(widget); tool && inAppBar(widget)) tool->setAutoRaise(true);
    // A field under a style sheet of its own (the header's search) keeps the sheet's spacing.
    if (isFreeLineEdit(widget) && widget->style() == this) {
        // Under a style sheet the widget's style() is Qt's style sheet wrapper and not this
        // object, which is what the test above relies on. Margins that are already set, by a
        // screen or by an earlier polish, are kept; the space holds the text clear of the rounded
        // corners.
        auto* edit = static_cast<QLineEdit*>(widget);
        if (edit->textMargins().isNull()) edit->setTextMargins(10, 8, 10, 8);
    }
    applyRolePalette(widget);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    const AppTheme& t = currentTheme();
    if (element == PE_PanelLineEdit && isFreeLineEdit(widget)) {
        // The half pixel puts the edge on pixel centres. The focus ring goes one pixel further in
        // with a pen of 2, so it covers 0.5 to 2.5 from the edge and stays inside the field; its
        // radius drops from 12 to 11 to run parallel to the corner.
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        fillRounded(painter, r, 12, option->palette.color(QPalette::Base));
        if (option->state & State_HasFocus) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(t.scheme.primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
            painter->restore();
        }
        return;
    }
    if (element == PE_IndicatorCheckBox) return drawCheckIndicator(painter, option);
    if (element == PE_IndicatorRadioButton) return drawRadioIndicator(painter, option);
    if (element == PE_PanelButtonTool) {
        const QString role = roleOf(widget);
        if (role == QLatin1String("fab")) {
            // The ground comes from the button's palette and not straight from the scheme, so a
            // button with a palette of its own keeps its colour, slightly lightened while hovered
            // or pressed.
            QColor bg = option->palette.color(QPalette::Button);
            if (option->state & (State_MouseOver | State_Sunken)) bg = bg.lighter(110);
            fillRounded(painter, option->rect, 18, bg);
            return;
        }
        // Returns even when nothing is painted, as the base style would otherwise draw its own
        // panel over the bar. Half the shorter side as radius turns a square button's highlight
        // into a circle.
        if (inAppBar(widget)) {
            if (option->state & (State_MouseOver | State_Sunken))
                fillRounded(painter, option->rect, qMin(option->rect.width(), option->rect.height()) / 2.0,
                            withAlpha(t.appBarForeground, 40));
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const AppTheme& t = currentTheme();
    const ColorScheme& s = t.scheme;
    const QString role = roleOf(widget);
    // The roles below paint the frame's whole ground and return before the base can add an edge. A
    // frame with no known role goes on to the line test, and from there to the base style.
    if (element == CE_ShapedFrame) {
        if (role == QLatin1String("card"))
            return fillRounded(painter, option->rect, 16, s.surfaceContainerLow);
        if (role == QLatin1String("chosenCard"))
            return fillRounded(painter, option->rect, 12, s.primaryContainer);
        if (role == QLatin1String("rimmedCard")) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(s.outlineVariant, 1));
            painter->setBrush(s.surfaceContainerLow);
            // With a pen 1 wide centred on it, a path radius of 11.5 gives the rim an outer radius
            // of 12, the same as the chosen card's.
            painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
            painter->restore();
            return;
        }
        if (role == QLatin1String("snackBar"))
            return fillRounded(painter, option->rect, 6, option->palette.color(QPalette::Window));
        if (role == QLatin1String("appBar")) return painter->fillRect(option->rect, t.appBarBackground);
        if (role == QLatin1String("sheet")) {
            QPainterPath path;
            const QRectF r = option->rect;
            path.addRoundedRect(r.adjusted(0, 0, 0, 18), 18, 18);  // the lower corners fall outside
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // The path is 18 taller than the sheet: at a height of 300 it runs to 318, and its
            // lower curves begin just at 300. The clip cuts that extra part off, leaving square
            // lower corners.
            painter->setClipRect(r);
            painter->fillPath(path, s.surfaceContainerLow);
            painter->restore();
            return;
        }
        // The cast gives null for an option of another kind. Separator lines become one flat pixel
        // in the middle of their rectangle, whatever line width or shadow the frame was given.
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            if (frame->frameShape == QFrame::HLine || frame->frameShape == QFrame::VLine) {
                const QRect r = option->rect;
                if (frame->frameShape == QFrame::HLine)
                    painter->fillRect(QRect(r.left(), r.center().y(), r.width(), 1), s.outlineVariant);
                else
                    painter->fillRect(QRect(r.center().x(), r.top(), 1, r.height()), s.outlineVariant);
                return;
            }
        }
    }
    // Has to stand before the general bevel branch further down: a segment has a padding too, so
    // it would be caught there and drawn without its shared borders.
    if (element == CE_PushButtonBevel && role == QLatin1String("segment")) {
        // Side by side, the segments of one control share their borders; the chosen one is filled.
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = segmentPath(r, widget->property("segment").toString(), 12);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The chosen state is tested first, so hovering over the chosen segment does not change
        // its fill.
        if (option->state & State_On)
            painter->fillPath(path, s.secondaryContainer);
        else if (option->state & (State_MouseOver | State_Sunken))
            painter->fillPath(path, withAlpha(s.onSurface, 20));
        painter->setPen(QPen(s.outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
        return;
    }
    if (element == CE_PushButtonLabel && role == QLatin1String("segment") && (option->state & State_On)) {
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
            // The base draws the text in the palette's ButtonText colour, so the change goes into
            // a copy of the option and the caller's own stays untouched. The bolder font goes
            // through the painter for the same reason.
            QStyleOptionButton chosen = *button;
            chosen.palette.setColor(QPalette::ButtonText, s.onSecondaryContainer);
            QFont bold = painter->font();
            bold.setWeight(QFont::DemiBold);
            painter->save();
            painter->setFont(bold);
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            painter->restore();
            return;
        }
    }
    // A non-empty padding marks the roles drawn here: "filled", "outlined" and "textButton",
    // segments having returned above. A text button at rest paints nothing, so its parent's ground
    // shows through.
    if (element == CE_PushButtonBevel && !buttonPadding(role).isEmpty()) {
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool enabled = option->state & State_Enabled;
        const bool hot = enabled && (option->state & (State_MouseOver | State_Sunken | State_On));
        if (role == QLatin1String("filled")) {
            QColor bg =
                option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Button);
            // Hovering shifts the fill away from its resting colour: lighter under the light
            // theme, darker under the dark one.
            if (hot) bg = t.brightness == Brightness::Light ? bg.lighter(115) : bg.darker(110);
            fillRounded(painter, r, 12, bg);
        } else {
            if (hot) fillRounded(painter, r, 12, withAlpha(s.primary, 28));
            if (role == QLatin1String("outlined")) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                painter->setPen(QPen(enabled ? s.outline : s.outlineVariant, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRoundedRect(r, 12, 12);
                painter->restore();
            }
        }
        // The dotted focus line lies 2 inside the edge, with the corner radius reduced by the same
        // 2, so it runs parallel to the button's outline.
        if (option->state & State_HasFocus) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(withAlpha(s.primary, 140), 1, Qt::DotLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r.adjusted(2, 2, -2, -2), 10, 10);
            painter->restore();
        }
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    // Without a slider option there is no range or orientation to draw from, so such a call goes
    // to the base style.
    if (control == CC_ScrollBar)
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return drawScrollBar(bar, painter, widget);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// A flat bar in the theme's colours: a plain track, the arrows, and a pill for the thumb. Every
// large part is one opaque fill: a blended or shaded fill over a tall bar is handed by the
// painter to helper threads line by line while the window waits for them, and a list's bar is
// painted again at every keystroke of a search.
void AppStyle::drawScrollBar(const QStyleOptionSlider* bar, QPainter* painter, const QWidget* widget) const {
    const ColorScheme& s = currentTheme().scheme;
    const bool vertical = bar->orientation == Qt::Vertical;
    const bool enabled = bar->state & State_Enabled;
    painter->fillRect(bar->rect, s.surfaceContainerLow);
    const bool rightToLeft = bar->direction == Qt::RightToLeft;
    // In a right-to-left layout the two ends of a horizontal bar change places, so their arrows
    // are swapped too and keep pointing outwards.
    const struct {
        SubControl part;
        PrimitiveElement arrow;
    } ends[] = {
        {SC_ScrollBarSubLine,
         vertical ? PE_IndicatorArrowUp : (rightToLeft ? PE_IndicatorArrowRight : PE_IndicatorArrowLeft)},
        {SC_ScrollBarAddLine,
         vertical ? PE_IndicatorArrowDown : (rightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight)},
    };
    for (const auto& end : ends) {
        const QRect r = subControlRect(CC_ScrollBar, bar, end.part, widget);
        if (r.isEmpty()) continue;
        // Copies just the common part of the option, which is what an arrow needs: state,
        // direction and palette. The rectangle is then narrowed to this end, or the arrow would be
        // drawn over the whole bar.
        QStyleOption arrow(*bar);
        arrow.rect = r;
        const bool pressed = (bar->activeSubControls & end.part) && (bar->state & State_Sunken);
        arrow.palette.setColor(QPalette::WindowText, pressed ? s.primary : s.onSurfaceVariant);
        // Going through proxy() lets a style wrapped around this one draw the arrow its own way.
        proxy()->drawPrimitive(end.arrow, &arrow, painter, widget);
    }
    const QRect slider = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    // With nothing to scroll, as when maximum equals minimum, the bar stays a track with two
    // arrows and no thumb.
    if (!enabled || bar->maximum <= bar->minimum || slider.isEmpty()) return;
    // A fifth of the thickness stays free on both sides, at least 2: a bar 16 wide gets an inset
    // of 3 and a thumb 10 wide, one 8 wide an inset of 2 and a thumb 4 wide.
    const int inset = qMax(2, (vertical ? slider.width() : slider.height()) / 5);
    const QRect thumb =
        vertical ? slider.adjusted(inset, 1, -inset, -1) : slider.adjusted(1, inset, -1, -inset);
    const bool active =
        (bar->activeSubControls & SC_ScrollBarSlider) && (bar->state & (State_MouseOver | State_Sunken));
    fillPill(painter, thumb, active ? s.onSurfaceVariant : s.outline, bar->orientation);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            // One value for width and height keeps the indicators square. The base style's layout
            // asks for these metrics as well, so the label moves along when the box grows.
            return indicatorSide(option, widget);
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                 const QWidget* widget) const {
    if (type == CT_PushButton) {
        const QSize pad = buttonPadding(roleOf(widget));
        // The base is not asked, so Fusion's own button margins are not added on top. Contents of
        // 60 by 16 in a "filled" button become 100 by 44.
        if (!pad.isEmpty()) return {size.width() + 2 * pad.width(), size.height() + 2 * pad.height()};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                        QStyleHintReturn* returnData) const {
    // A fixed character masks passwords alike in every field, whatever the base style would choose
    // for the font.
    if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;  // •
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace davo
