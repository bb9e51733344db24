/*
 * Measures and paints a list of icon-and-message rows inside a single widget. Text widths are
 * taken once per font, and from them layoutFor() works out each row's top and height for one width
 * and keeps that result. Size hints, rowRect() and painting all read this kept layout, so they
 * agree on where a row lies. A font change drops both the measures and the layout.
 */
#include "reminders/ui/reminder_rows_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "ui/kit/material_icons.h"

namespace davo {

namespace {

constexpr int kIconSize = 18;
constexpr int kIconBox = kIconSize + 4;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
// Serves as a width no label reaches, so a message with a line break, given this advance, fails
// the one-line test in textHeight() and is measured in full.
constexpr int kUnbounded = 1 << 24;

}  // namespace

ReminderRowsView::ReminderRowsView(QList<ReminderEntry> rows, int gap, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), gap_(std::max(0, gap)) {
    setObjectName("reminder-rows");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// A fresh Layout has width -1, which no real width equals, so the next layoutFor() computes again.
void ReminderRowsView::forgetMeasures() {
    advances_.clear();
    lineHeight_ = 0;
    layout_ = Layout();
}

// With a gap of 8, a width of 200 leaves 200 - 22 - 8 = 170 for the text. The floor of 1 keeps a
// very narrow widget from asking for a zero or negative width.
int ReminderRowsView::textWidth(int width) const {
    return std::max(1, width - kIconBox - gap_);
}

// A message that fits on one line takes one line; only the longer ones are wrapped, as a
// word-wrapped label would wrap them.
int ReminderRowsView::textHeight(qsizetype i, int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (advances_.empty()) {
        advances_.reserve(static_cast<std::size_t>(rows_.size()));
        for (const ReminderEntry& r : rows_)
            advances_.push_back(r.message.contains(QLatin1Char('\n')) ? kUnbounded
                                                                      : metrics.horizontalAdvance(r.message));
        lineHeight_ =
            metrics.boundingRect(QRect(0, 0, kUnbounded, kUnbounded), kTextFlags, QStringLiteral("Ag"))
                .height();
    }
    if (advances_[static_cast<std::size_t>(i)] <= width) return lineHeight_;
    return metrics.boundingRect(QRect(0, 0, width, kUnbounded), kTextFlags, rows_[i].message).height();
}

// Holds one width at a time. The returned reference points into layout_, so a call with another
// width changes what it shows.
const ReminderRowsView::Layout& ReminderRowsView::layoutFor(int width) const {
    if (layout_.width == width) return layout_;
    Layout l;
    l.width = width;
    l.tops.reserve(static_cast<std::size_t>(rows_.size()) + 1);
    l.heights.reserve(static_cast<std::size_t>(rows_.size()));
    const int text = textWidth(width);
    int y = 0;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const int h = std::max(kIconBox, textHeight(i, text));
        l.tops.push_back(y);
        l.heights.push_back(h);
        // The gap stands only between rows: two rows of 22 with a gap of 8 get tops 0 and 30 and
        // end at 52.
        y += h + (i + 1 < rows_.size() ? gap_ : 0);
    }
    // Without rows this is the only entry, 0, so heightForWidth() can always read the last one.
    l.tops.push_back(y);
    layout_ = std::move(l);
    return layout_;
}

QRect ReminderRowsView::rowRect(qsizetype i) const {
    const Layout& l = layoutFor(width());
    const auto at = static_cast<std::size_t>(i);
    return QRect(0, l.tops[at], width(), l.heights[at]);
}

int ReminderRowsView::heightForWidth(int width) const {
    return layoutFor(width).tops.back();
}

QSize ReminderRowsView::sizeHint() const {
    const int width = layout_.width > 0 ? layout_.width : 400;
    return QSize(width, heightForWidth(width));
}

QSize ReminderRowsView::minimumSizeHint() const {
    return QSize(kIconBox + gap_ + fontMetrics().averageCharWidth() * 8, 0);
}

void ReminderRowsView::paintEvent(QPaintEvent* event) {
    const Layout& l = layoutFor(width());
    if (rows_.isEmpty()) return;
    QPainter painter(this);
    const QRect exposed = event->rect();
    // The first row whose bottom reaches into the exposed part, then on while rows start in it.
    const auto first = std::upper_bound(l.tops.begin(), l.tops.end() - 1, exposed.top()) - l.tops.begin();
    const int text = textWidth(width());
    // upper_bound gives the first row that starts below the exposed top, so the row before it may
    // still reach in. With tops 0 and 30 and an exposed top of 35 it gives 2, and painting starts
    // at row 1.
    for (auto i = std::max<qsizetype>(0, first - 1); i < rows_.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int top = l.tops[at];
        if (top > exposed.bottom()) break;
        const int h = l.heights[at];
        const ReminderEntry& r = rows_[i];
        const QPixmap icon = MaterialIcons::pixmap(r.icon, r.color, kIconSize, devicePixelRatioF());
        const QSize iconSize = icon.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint((kIconBox - iconSize.width()) / 2, top + (h - iconSize.height()) / 2),
                           icon);
        style()->drawItemText(&painter, QRect(kIconBox + gap_, top, text, h), kTextFlags, palette(),
                              isEnabled(), r.message, foregroundRole());
    }
}

void ReminderRowsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        forgetMeasures();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace davo
