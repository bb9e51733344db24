/*
 * Builds a form field whose input can be found by its key, with an optional suffix and an optional
 * helper line. The suffix becomes an icon painted from text, because a trailing action shows an
 * icon; the helper is a label put into the field's own layout. An empty string leaves out either
 * part.
 */
#include "ui/kit/keyed_text_field.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

TextFormField* keyedTextField(const QString& key, const QString& label, const QString& initial,
                              QWidget* parent, const QString& helper, TextValidator validator,
                              const QString& suffix) {
    auto* field = new TextFormField(key, label, initial, std::move(validator), parent);
    field->input()->setObjectName(key);
    if (!suffix.isEmpty()) {
        // The suffix is drawn as a trailing mark, so the input keeps the style's look.
        auto* mark = new QAction(field->input());
        mark->setObjectName(key + "-birim");
        mark->setText(suffix);
        // Sizes are in logical pixels and the pixmap in device pixels: a text 16 wide and 15 high
        // at ratio 2 gives a size of 20 by 15 on a pixmap of 40 by 30.
        auto paint = [mark, input = field->input()] {
            const QFontMetrics metrics(input->font());
            const qreal dpr = input->devicePixelRatioF();
            const QSize size(metrics.horizontalAdvance(mark->text()) + 4, metrics.height());
            QPixmap pixmap(size * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setFont(input->font());
            painter.setPen(currentTheme().mutedText);
            painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, mark->text());
            // Painting has to be over before the pixmap is copied into the icon.
            painter.end();
            mark->setIcon(QIcon(pixmap));
        };
        paint();
        // The muted colour is baked into the pixmap, so a theme switch needs a new drawing.
        whenThemeChanges(mark, paint);
        field->input()->addAction(mark, QLineEdit::TrailingPosition);
    }
    if (!helper.isEmpty()) {
        auto* line = new QLabel(helper, field);
        line->setTextFormat(Qt::PlainText);
        // Set before the height limit below, which measures this font: a line spacing of 14 gives
        // a limit of 30.
        setRelativeFont(line, {0.8});
        setRole(line, "muted");
        line->setObjectName(key + "-aciklama");
        line->setWordWrap(true);
        // Up to two lines, as much as the field's width allows.
        line->setMaximumHeight(line->fontMetrics().lineSpacing() * 2 + 2);
        // Index 2 places the helper after the first two items of the field's layout. The cast is
        // unchecked, so that layout has to remain a QVBoxLayout.
        static_cast<QVBoxLayout*>(field->layout())->insertWidget(2, line);
    }
    return field;
}

}  // namespace davo
