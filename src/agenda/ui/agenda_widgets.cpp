/*
 * Supplies the building blocks of the agenda's lists: a scrolling column, tappable cards, text
 * lines, message boxes, a busy bar and the opening of links. A list asks card() for a card and its
 * column, fills the column and then calls finishCard, which must come last because it works on the
 * labels present at that moment. ClampedLabel measures and paints from the same line breaking, so
 * the height it reports matches what it draws. Theme colours are read when a piece is built, so a
 * theme change needs the pieces built again.
 */
#include "agenda/ui/agenda_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "utils/safe_links.h"

namespace davo::agenda_ui {

ClampedLabel::ClampedLabel(const QString& text, int maxLines, QWidget* parent)
    : QLabel(text, parent), maxLines_(maxLines) {
    setWordWrap(true);
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

// Breaks the text at word boundaries, or inside a word too long for the line. With maxLines_ at 3,
// the first two lines are taken as laid out; the third takes all the remaining text and is elided
// if that does not fit. A width of 0 or less gives no lines.
QStringList ClampedLabel::shownLines(int width) const {
    QStringList out;
    if (width <= 0) return out;
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        // The width must be set before the next createLine, which starts where this line ends.
        l.setLineWidth(width);
        if (out.size() == maxLines_ - 1) {
            const QString rest = text().mid(l.textStart());
            // The text goes on if a further line can be laid out or the remainder is wider than
            // the line. simplified() turns line breaks in the remainder into spaces, so it elides
            // as a single line.
            const bool more = layout.createLine().isValid() || fontMetrics().horizontalAdvance(rest) > width;
            out << (more ? fontMetrics().elidedText(rest.simplified(), Qt::ElideRight, width) : rest);
            break;
        }
        out << text().mid(l.textStart(), l.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

int ClampedLabel::heightForWidth(int width) const {
    // No lines, as when the margins use up the width, still count as one, so the label keeps a
    // line's height.
    const int lines = int(
        qMax<qsizetype>(1, shownLines(width - contentsMargins().left() - contentsMargins().right()).size()));
    return lines * fontMetrics().lineSpacing() + contentsMargins().top() + contentsMargins().bottom();
}

QSize ClampedLabel::sizeHint() const {
    const int w = qMax(200, QLabel::sizeHint().width());
    return {w, heightForWidth(w)};
}

QSize ClampedLabel::minimumSizeHint() const {
    return {60, fontMetrics().lineSpacing()};
}

// Draws the lines itself instead of calling QLabel's painting, which knows no line limit.
void ClampedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect r = contentsRect();
    int y = r.top();
    for (const QString& l : shownLines(r.width())) {
        painter.drawText(QRect(r.left(), y, r.width(), fontMetrics().lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, l);
        y += fontMetrics().lineSpacing();
    }
}

QVBoxLayout* scrollingColumn(QWidget* host) {
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(host);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    QVBoxLayout* column = centredColumn(body, 900, 12);
    column->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    return column;
}

QProgressBar* busyBar(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    // A minimum and maximum of 0 make Qt show a moving busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

QFrame* messageBox(QWidget* parent, const QString& key, const QString& text, bool error) {
    const ColorScheme& s = currentTheme().scheme;
    QFrame* box = home_card::tintedCard(parent, key, error ? s.errorContainer : s.secondaryContainer);
    const QColor fg = error ? s.onErrorContainer : s.onSecondaryContainer;
    box->layout()->addWidget(kit::iconLabel(box, error ? "error_outline" : "info_outline", fg, 20));
    auto* label = new QLabel(text, box);
    label->setObjectName(key + QStringLiteral("-text"));
    label->setWordWrap(true);
    kit::setTextColor(label, fg);
    // The stretch argument exists on QBoxLayout, not on QLayout, so this relies on tintedCard
    // giving its box a QBoxLayout.
    static_cast<QBoxLayout*>(box->layout())->addWidget(label, 1);
    return box;
}

QLabel* line(QWidget* parent, const QString& text, bool bold, double scale, const QString& key) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Keeps markup characters in the text literal; by default QLabel guesses whether it was given
    // rich text.
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    if (scale != 1.0) setRelativeFont(label, {scale});
    return label;
}

TapCard* card(QWidget* parent, const QString& key, QVBoxLayout** column) {
    auto* c = new TapCard(parent);
    c->setObjectName(key);
    auto* col = new QVBoxLayout(c);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    *column = col;
    return c;
}

void finishCard(TapCard* c, bool subdued) {
    for (QLabel* l : c->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    const ColorScheme& s = currentTheme().scheme;
    // The style sheet's selector matches on this property, so it is set before the sheet is
    // applied.
    c->setProperty("agendaCard", true);
    c->setStyleSheet(
        QStringLiteral("QPushButton[agendaCard=\"true\"] { text-align: left; border: 1px solid %1; "
                       "border-radius: 12px; background: %2; } "
                       "QPushButton[agendaCard=\"true\"]:hover { background: %3; }")
            .arg(s.outlineVariant.name(), (subdued ? s.surface : s.surfaceContainerLow).name(),
                 s.surfaceContainerHigh.name()));
}

void openWebLink(QWidget* from, const QString& url) {
    if (!safeHttpLink(url)) {
        showSnackBar(from, QStringLiteral("Bağlantı geçerli bir http(s) adresi değil."));
        return;
    }
    if (!openExternal(url)) showSnackBar(from, QStringLiteral("Bağlantı açılamadı."));
}

}  // namespace davo::agenda_ui
