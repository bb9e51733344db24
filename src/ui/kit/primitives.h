#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

#include "ui/kit/relative_font.h"
#include "ui/kit/themed_icon.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace davo::kit {

// The small pieces screens are put together from. Colours come from the theme's roles, so a
// change of theme repaints them without the screen's help; where a caller hands in a colour, it
// is one of the theme's too.

// A bold title over a part of a screen, wrapped; `scale` is relative to the program's font. At
// `scale` 1 with a lighter `weight` it is the caption line above a part of a form.
QLabel* heading(const QString& text, QWidget* parent, double scale = 1.1, const QString& key = QString(),
                QFont::Weight weight = QFont::Bold);

// A small title in capitals with a little letter spacing, in the muted colour or in `color`.
QLabel* overline(const QString& text, QWidget* parent, const QColor& color = QColor());

// The title in capitals over a part of a form: a little larger and heavier than the overline, in
// the primary colour, with some room above.
QLabel* formOverline(const QString& text, QWidget* parent);

// A wrapped line in the muted colour; `scale` is relative to the program's font.
QLabel* mutedText(const QString& text, QWidget* parent, const QString& key = QString(), double scale = 1.0);

// The muted caption over a field or a group of fields, wrapped.
QLabel* caption(const QString& text, QWidget* parent);

// A thin line across, in the theme's outline colour, or one pixel high in `color`.
QFrame* divider(QWidget* parent, const QColor& color = QColor());

// A card on the theme's raised surface. With `column`, it gets a column with the usual inner
// space, handed back there.
QFrame* card(QWidget* parent, const QString& key = QString(), QVBoxLayout** column = nullptr);
// The same card holding a row, handed back in `row`: a mark at the left, texts, and at the right
// end buttons that bring their own room.
QFrame* card(QWidget* parent, const QString& key, QHBoxLayout** row);

// A card of a list with a one-pixel rim on the theme's low surface or, `chosen`, filled with the
// primary container and its text in the ink that goes on it (the user's own entry among others).
// It follows a change of theme by itself.
QFrame* rimmedCard(QWidget* parent, const QString& key, bool chosen = false);

// A flat panel filled with `fill` (kept translucent where it is), its corners rounded by `radius`;
// the style sheet names it by `key`, so what is put on it keeps its own look.
QFrame* filledCard(QWidget* parent, const QString& key, const QColor& fill, int radius = 12);

// A Material icon in `color`, in a square `room` pixels larger than the glyph. With a `tint`
// (0..1) the square becomes a disc of `color` at that opacity behind the glyph.
QLabel* iconLabel(QWidget* parent, const QString& name, const QColor& color, int size = 22, int room = 4,
                  double tint = 0);
// A Material icon in a colour of the theme, painted again when the theme changes.
QLabel* iconLabel(QWidget* parent, const QString& name, Ink ink, int size);

// How a pill looks: text in `ink` on `fill`, with a one-pixel rim where `rim` is valid. Without a
// `font` the pill keeps the font it is given. With more room and rounder corners the same look
// makes the boxes of highlighted text under a form's fields.
struct PillLook {
    QColor ink;
    QColor fill;
    QColor rim;
    int radius = 9;
    int padY = 2;
    int padX = 8;
    std::optional<FontStyle> font = FontStyle(12.0 / 14.0, QFont::Bold);
};

// The contrast ratio of two opaque colours (1 to 21), as the accessibility guidelines define it.
double contrastRatio(const QColor& a, const QColor& b);
// `ink` moved toward white or black, by as little as it takes, until it reads on every one of
// `backgrounds` at `ratio` (the contrast ratio of the accessibility guidelines; 4.5 for text).
QColor readableInk(const QColor& ink, const QList<QColor>& backgrounds, double ratio = 4.5);
// The ink of a pill tinted with `fill`: `ink` as readable over the theme's surfaces. Every pill
// and badge writes with it, so a tag keeps the theme's contrast in both themes.
QColor readableOnPill(const QColor& ink, const QColor& fill);

// A rounded pill in `look`.
QLabel* pill(const QString& text, const PillLook& look, QWidget* parent, const QString& key = QString());
// Gives `label`, made elsewhere, the look of a pill.
void stylePill(QLabel* label, const PillLook& look);

// A rounded pill: small bold text in `color` on a faint tint of it, with a thin rim.
QLabel* badge(const QString& text, const QColor& color, QWidget* parent, const QString& key = QString());

// The pill led by an icon; its text label is named `key` + "-text". `solid` fills it with `color`
// and writes on it in black or white, whichever reads better: a verdict rather than a tag.
QFrame* iconBadge(const QString& icon, const QString& text, const QColor& color, QWidget* parent,
                  const QString& key, bool solid = false);

// Writes `widget`'s text in `color` (kept translucent where it is) through a style sheet of its
// own, with `weight` (CSS, e.g. 600) when one is given. The colour stays until it is set again.
void setTextColor(QWidget* widget, const QColor& color, int weight = 0);
// The same, with `more` declarations (e.g. "border: none;") written after the colour in that sheet.
void setTextColor(QWidget* widget, const QColor& color, const QString& more);

}  // namespace davo::kit
