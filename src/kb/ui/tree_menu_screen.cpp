/*
 * Shows a menu branch as a flat list whose rows carry their depth, and repaints them as an
 * indented tree. rebuild() derives rows_ from nodeId_ and expanded_, then fills the list with one
 * item per row, in the same order. A tap comes back as a row index: on a menu with content it
 * flips the id in expanded_ and rebuilds, on an item it opens the content. The delegate knows
 * nothing of rows_ and reads only the data roles, so whatever it paints must be stored there by
 * rebuild().
 */
#include "kb/ui/tree_menu_screen.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "kb/code_titles.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/kb_openers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Pixels per level, and the width kept for the arrow. At depth 2 the arrow starts 2 * 22 + 12 = 56
// pixels from the row's left edge and the title at 78.
constexpr int kIndent = 22;
constexpr int kArrowSlot = 22;

// Paints a row: stripe, indentation, the arrow of a menu with content, the code apart in the
// primary colour, then the rest of the title.
class TreeRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The 20 extra pixels are the 10 above and 10 below the text in paint(). The list uses uniform
    // item sizes, so the height must not depend on the row.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(200, option.fontMetrics.height() + 20);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ColorScheme& s = currentTheme().scheme;
        p->save();
        // A scheme may leave surfaceContainerLow unset; the stripes then share one colour.
        const QColor low = s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface;
        p->fillRect(option.rect, index.row() % 2 == 0 ? s.surface : low);
        if (option.state & QStyle::State_MouseOver) {
            QColor hover = s.primary;
            hover.setAlphaF(0.06);
            p->fillRect(option.rect, hover);
        }
        const int depth = index.data(TreeMenuScreen::DepthRole).toInt();
        int x = option.rect.left() + depth * kIndent + 12;
        const QRect line(x, option.rect.top() + 10, option.rect.right() - 12 - x, option.rect.height() - 20);
        if (index.data(TreeMenuScreen::HasContentRole).toBool()) {
            const bool open = index.data(TreeMenuScreen::ExpandedRole).toBool();
            const QPixmap arrow =
                MaterialIcons::pixmap(open ? QStringLiteral("expand_more") : QStringLiteral("chevron_right"),
                                      s.outline, 20, p->device() ? p->device()->devicePixelRatioF() : 1.0);
            p->drawPixmap(x, line.top() + (line.height() - 20) / 2, arrow);
        }
        // Added with or without an arrow, so that titles of the same depth line up.
        x += kArrowSlot;
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 13.5 / 13.0);
        const QString code = index.data(TreeMenuScreen::CodeRole).toString();
        if (!code.isEmpty()) {
            QFont bold = font;
            bold.setWeight(QFont::ExtraBold);
            p->setFont(bold);
            p->setPen(s.primary);
            const int w = QFontMetrics(bold).horizontalAdvance(code);
            p->drawText(QRect(x, line.top(), w + 1, line.height()), Qt::AlignLeft | Qt::AlignVCenter, code);
            x += w + 10;
        }
        p->setFont(font);
        p->setPen(s.onSurface);
        // Takes what the indentation and the code have left. On a narrow list that can fall below
        // zero, hence the lower bound.
        const QRect rest(x, line.top(), qMax(0, option.rect.right() - 12 - x), line.height());
        p->drawText(rest, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(index.data(TreeMenuScreen::RestRole).toString(),
                                                  Qt::ElideRight, rest.width()));
        p->restore();
    }
};

}  // namespace

TreeMenuScreen::TreeMenuScreen(QString nodeId, QString title, QWidget* parent)
    : QWidget(parent), nodeId_(std::move(nodeId)), title_(std::move(title)) {
    setObjectName("tree-menu-screen");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new AppBar(title_, this);
    bar->addAction(new FavoriteButton(QStringLiteral("m:") + nodeId_));
    col->addWidget(bar);
    list_ = new QListWidget(this);
    list_->setObjectName("tree-menu-list");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setItemDelegate(new TreeRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { tapRow(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { tapRow(list_->row(item)); });
    empty_ = new QLabel(QStringLiteral("Henüz bir şey yok."), this);
    empty_->setObjectName("tree-empty");
    empty_->setAlignment(Qt::AlignCenter);
    col->addWidget(list_, 1);
    col->addWidget(empty_, 1);
    // Paired with menuScreenClosed() in the destructor under the same id; nodeId_ must not change
    // in between.
    menuScreenOpened(nodeId_);
    rebuild();
    // The delegate reads the theme at each paint, so a repaint is enough and the rows need no
    // rebuild.
    whenThemeChanges(this, [this] { list_->viewport()->update(); });
}

TreeMenuScreen::~TreeMenuScreen() {
    menuScreenClosed(nodeId_);
}

void TreeMenuScreen::rebuild() {
    try {
        rows_ = buildMenuTreeRows(nodeId_, expanded_);
    } catch (const std::exception&) {
        rows_.clear();  // without the stores there is nothing to list
    }
    // Read before clear() removes the rows it refers to, and put back once the new ones are in.
    const int scroll = list_->verticalScrollBar() ? list_->verticalScrollBar()->value() : 0;
    list_->clear();
    for (const MenuTreeRow& row : rows_) {
        // Each row stands for either a menu or an item; without a node, the item must be set.
        const QString title = row.node ? row.node->title : row.item->title;
        const CodeTitleParts parts = splitCodeTitle(title);
        auto* item = new QListWidgetItem(title, list_);
        item->setData(DepthRole, row.depth);
        item->setData(KindRole, row.node ? QStringLiteral("menu") : QStringLiteral("item"));
        item->setData(HasContentRole, row.node && row.hasContent);
        item->setData(ExpandedRole, row.node && expanded_.contains(row.node->id));
        item->setData(CodeRole, parts.code.value_or(QString()));
        // A title split into the code "A10" and the text "Diyabet" stores the two apart; one
        // without a code goes here whole and leaves CodeRole empty, so nothing is painted in bold.
        item->setData(RestRole, parts.code ? parts.text.value_or(QString()) : title);
        item->setToolTip(title);
    }
    list_->verticalScrollBar()->setValue(scroll);
    // Exactly one of the list and the empty label is visible.
    list_->setVisible(!rows_.isEmpty());
    empty_->setVisible(rows_.isEmpty());
}

void TreeMenuScreen::tapRow(int index) {
    if (index < 0 || index >= rows_.size()) return;
    // A copy, because rebuild() replaces rows_ and would leave a reference dangling.
    const MenuTreeRow row = rows_[index];
    if (row.node) {
        if (!row.hasContent) return;
        // remove() returns false when the id was not there, which makes this a toggle. Ids of open
        // sub-menus stay in the set when their parent closes.
        if (!expanded_.remove(row.node->id)) expanded_.insert(row.node->id);
        rebuild();
        return;
    }
    openContentItem(this, *row.item);
}

}  // namespace davo
