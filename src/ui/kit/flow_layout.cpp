/*
 * Arranges items in rows through one routine, doLayout: heightForWidth only measures with it and
 * setGeometry also moves the items, so the height asked for and the rows shown agree. The layout
 * owns its items until takeAt hands them back, which is how the destructor frees them.
 */
#include "ui/kit/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace davo {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpace_(hSpacing), vSpace_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const {
    return doLayout(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items_) {
        // isVisibleTo tells whether the widget would show along with its parent, so rows can be
        // measured before the window is on view.
        if (item->widget() && !item->widget()->isVisibleTo(parentWidget())) continue;
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + hSpace_;
        // The gap after an item does not count: three 60 wide items with gaps of 8 need 196 and
        // fit in 200, a fourth would end at 264 and wraps. The lineHeight test keeps an item wider
        // than the row from leaving an empty row above it.
        if (nextX - hSpace_ > area.right() + 1 && lineHeight > 0) {
            x = area.x();
            y += lineHeight + vSpace_;
            nextX = x + hint.width() + hSpace_;
            lineHeight = 0;
        }
        if (!testOnly) item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace davo
