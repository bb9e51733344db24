/*
 * Shows prepared analysis rows in tabs, each with its own sort orders, under one shared search
 * field. The screen folds the typed text and hands it to the current page, which turns the chosen
 * sort and the query into a list of row indices. The model exposes those rows through a pointer
 * into the page's tab data, and the delegate paints them, so no row has a widget of its own. Each
 * sort order arrives as a finished row list, so changing the sort only switches lists.
 */
#include "pharmacy/ui/pharmacy_analysis_list_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/relative_font.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Row geometry, in pixels at the program's 10-point font.
constexpr int kPadX = 16;
constexpr int kPadY = 8;
constexpr int kNumberWidth = 36;
constexpr int kGap = 12;
constexpr int kBarHeight = 4;
constexpr int kBarGap = 6;
// Free space below the last row. sizeHint() adds it and paint() takes it off again, so both must
// test for the last row in the same way.
constexpr int kPageEnd = 24;

// base must be sized in points, because pointSizeF() gives -1 for a font set in pixels. A negative
// weight keeps the weight of base.
QFont scaled(const QFont& base, double factor, int weight = -1) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * factor);
    if (weight >= 0) f.setWeight(QFont::Weight(weight));
    return f;
}

QFont titleFont(const QFont& base) {
    return scaled(base, 1.0, QFont::DemiBold);
}
// From a 10-point base this gives about 8.57 points.
QFont smallFont(const QFont& base) {
    return scaled(base, 12.0 / 14.0);
}
QFont valueFont(const QFont& base) {
    // The program's fonts set their digits at one width, so the values line up as columns.
    return scaled(base, 1.0, QFont::Bold);
}

}  // namespace

AnalysisRowModel::AnalysisRowModel(QObject* parent) : QAbstractListModel(parent) {}

// The model does not own rows, which must stay alive and unchanged until the next call. shown
// holds positions in rows, and each must be in range because data() does not check them. With
// shown as {4, 7}, the view's first line is rows[4] and its second rows[7].
void AnalysisRowModel::show(const QList<AnalysisRow>* rows, QList<int> shown) {
    beginResetModel();
    rows_ = rows;
    shown_ = std::move(shown);
    endResetModel();
}

// A valid parent is a row, and rows have no children in a flat list. Before the first show(), or
// after one with null, the model is empty.
int AnalysisRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !rows_ ? 0 : int(shown_.size());
}

QVariant AnalysisRowModel::data(const QModelIndex& index, int role) const {
    if (!rows_ || !index.isValid() || index.row() >= shown_.size()) return {};
    const AnalysisRow& row = (*rows_)[shown_[index.row()]];
    switch (role) {
        case Qt::DisplayRole:
            return row.title;
        case Qt::ToolTipRole:
            return row.subtitle.isEmpty()
                       ? row.title + QStringLiteral("\n") + row.value
                       : row.title + QStringLiteral("\n") + row.subtitle + QStringLiteral("\n") + row.value;
        // Counts the lines on view, not the place in the full list, so a filtered list is numbered
        // from 1 again.
        case NumberRole:
            return index.row() + 1;
        case SubtitleRole:
            return row.subtitle;
        case ValueRole:
            return row.value;
        case BarRole:
            // An invalid value means the row has no bar at all. A bar of 0 is valid and still gets
            // its empty track.
            return row.bar ? QVariant(*row.bar) : QVariant();
        case WarnRole:
            return row.warn;
        default:
            return {};
    }
}

// Limits the value to what fits the track: 1.7 becomes 1 and -0.2 becomes 0. NaN is sorted out
// first because std::clamp would pass it through.
std::optional<double> AnalysisRowDelegate::drawnFraction(const QVariant& bar) {
    if (!bar.isValid()) return std::nullopt;
    const double f = bar.toDouble();
    if (std::isnan(f)) return std::nullopt;
    return std::clamp(f, 0.0, 1.0);
}

// These sums must match the positions in paint(). With a title height of 16, a small line spacing
// of 14, two subtitle lines and a bar, the row needs 16 + 16 + 2 + 28 + 10 = 72 pixels, or 96 as
// the last row.
QSize AnalysisRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // No text is measured: the height follows the number of lines, so thousands of rows lay out at once.
    const QFontMetrics title(titleFont(option.font));
    const QFontMetrics small(smallFont(option.font));
    const QString subtitle = index.data(AnalysisRowModel::SubtitleRole).toString();
    int height = kPadY * 2 + title.height();
    // One more line than there are line breaks; the 2 is the gap under the title that paint()
    // leaves too.
    if (!subtitle.isEmpty()) height += 2 + small.lineSpacing() * int(subtitle.count(QLatin1Char('\n')) + 1);
    if (index.data(AnalysisRowModel::BarRole).isValid()) height += kBarGap + kBarHeight;
    if (index.row() == index.model()->rowCount() - 1) height += kPageEnd;
    return {200, height};
}

// The value is measured first, because the title and the subtitle lines get only the width it
// leaves over. The bar comes last, below the whole text block.
void AnalysisRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const AppTheme& theme = currentTheme();
    const bool warn = index.data(AnalysisRowModel::WarnRole).toBool();
    const QColor text = option.palette.color(QPalette::Text);
    const QColor accent = warn ? theme.scheme.error : text;
    QRect r = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    if (index.row() == index.model()->rowCount() - 1) r.setBottom(r.bottom() - kPageEnd);

    // The view uses one painter for many rows, so fonts, pens and the antialiasing hint must not
    // carry over to the next one.
    painter->save();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, theme.scheme.surfaceContainerLow);

    const QFont tFont = titleFont(option.font);
    const QFont sFont = smallFont(option.font);
    const QFont vFont = valueFont(option.font);
    const QFontMetrics tm(tFont);
    const QFontMetrics sm(sFont);
    const QFontMetrics vm(vFont);

    // Number, in the narrow column at the left, on the title's line.
    painter->setFont(sFont);
    painter->setPen(theme.mutedText);
    painter->drawText(QRect(r.left(), r.top(), kNumberWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(AnalysisRowModel::NumberRole).toString());

    // Value at the right, vertically centred on the text block.
    const QString value = index.data(AnalysisRowModel::ValueRole).toString();
    const int valueWidth = vm.horizontalAdvance(value);
    const int textLeft = r.left() + kNumberWidth;
    // With r from 16 to 415 and a value 60 wide, the text runs from 52 to 343, which is 291
    // pixels. In a narrow row a long value can push this left of textLeft, and the width is then
    // held at 0.
    const int textRight = r.right() - valueWidth - kGap;
    const QString subtitle = index.data(AnalysisRowModel::SubtitleRole).toString();
    const QStringList lines = subtitle.isEmpty() ? QStringList() : subtitle.split(QLatin1Char('\n'));
    // Leaves the bar out, so the value is centred on the text alone; the bar's position is counted
    // from this height as well.
    const int blockHeight = tm.height() + (lines.isEmpty() ? 0 : 2 + sm.lineSpacing() * int(lines.size()));
    painter->setFont(vFont);
    painter->setPen(accent);
    painter->drawText(QRect(r.right() - valueWidth, r.top(), valueWidth, blockHeight),
                      Qt::AlignRight | Qt::AlignVCenter, value);

    // Title and subtitle lines, each cut at the value.
    const int textWidth = std::max(0, textRight - textLeft);
    painter->setFont(tFont);
    painter->setPen(text);
    painter->drawText(QRect(textLeft, r.top(), textWidth, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    int y = r.top() + tm.height() + 2;
    painter->setFont(sFont);
    painter->setPen(theme.mutedText);
    for (const QString& line : lines) {
        painter->drawText(QRect(textLeft, y, textWidth, sm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                          sm.elidedText(line, Qt::ElideRight, textWidth));
        y += sm.lineSpacing();
    }

    // The bar under the text, from the title column to the right edge.
    const QVariant bar = index.data(AnalysisRowModel::BarRole);
    if (bar.isValid()) {
        const QRectF track(textLeft, r.top() + blockHeight + kBarGap, r.right() - textLeft, kBarHeight);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.scheme.surfaceContainerHighest);
        painter->drawRoundedRect(track, 2, 2);
        // A missing or zero fraction leaves just the track. On a track 200 wide, 0.25 fills 50
        // pixels.
        if (const std::optional<double> fraction = drawnFraction(bar); fraction && *fraction > 0) {
            painter->setBrush(warn ? theme.scheme.error : theme.scheme.primary);
            painter->drawRoundedRect(QRectF(track.left(), track.top(), track.width() * *fraction, kBarHeight),
                                     2, 2);
        }
    }
    painter->restore();
}

// Builds the widgets but shows no rows yet; the first applyQuery() or selectSort() fills the model
// through refresh().
AnalysisTabPage::AnalysisTabPage(const AnalysisTab& tab, QWidget* parent) : QWidget(parent), tab_(tab) {
    // One slot for each sort order, left empty until folded() needs it.
    folded_.resize(tab_.sorts.size());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    head->setSpacing(8);
    if (tab_.note) {
        auto* note = new QLabel(*tab_.note, this);
        note->setObjectName(QStringLiteral("analysis-note"));
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setRelativeFont(note, FontStyle(13.0 / 14.0));
        setRole(note, "muted");
        head->addWidget(note);
    }
    // With a single sort order there is nothing to choose, so no chips are made and chips_ stays
    // empty.
    if (tab_.sorts.size() >= 2) {
        auto* chipHost = new QWidget(this);
        chipHost->setObjectName(QStringLiteral("analysis-sorts"));
        auto* flow = new FlowLayout(chipHost, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < tab_.sorts.size(); ++i) {
            auto* chip = new Chip(tab_.sorts[i].label, QString(), chipHost);
            chip->setObjectName(QStringLiteral("analysis-sort-") + QString::number(i));
            chip->setCheckable(true);
            chip->setChecked(i == 0);
            connect(chip, &Chip::clicked, this, [this, i] { selectSort(i); });
            flow->addWidget(chip);
            chips_ << chip;
        }
        head->addWidget(chipHost);
    }
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("analysis-count"));
    setRelativeFont(count_, FontStyle(12.0 / 14.0));
    setRole(count_, "muted");
    head->addWidget(count_);
    col->addLayout(head);

    model_ = new AnalysisRowModel(this);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("analysis-rows"));
    list_->setModel(model_);
    // A view does not take ownership of its delegate, so the delegate gets the list as its parent.
    list_->setItemDelegate(new AnalysisRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out 500 at a time with a return to the event loop in between, so a long list
    // does not hold up the window.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(500);
    list_->setMouseTracking(true);
    list_->viewport()->setAutoFillBackground(false);
    col->addWidget(list_, 1);

    empty_ = new QLabel(QStringLiteral("Gösterilecek satır yok."), this);
    empty_->setObjectName(QStringLiteral("analysis-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    setRole(empty_, "muted");
    // Has the same stretch as the list; refresh() shows exactly one of the two, and that one takes
    // the space.
    col->addWidget(empty_, 1);
}

// Folds the rows of the current sort on first use and keeps the result, so later keystrokes only
// compare. It needs at least one sort order. refresh() uses the matches as row positions, so the
// texts must stay in row order.
const QList<QString>& AnalysisTabPage::folded() {
    std::optional<QList<QString>>& f = folded_[selected_];
    if (!f) f = foldedRowTexts(tab_.sorts[selected_].rows);
    return *f;
}

// An index out of range goes to the nearest sort: of three sorts, 7 selects the last and -1 the
// first.
void AnalysisTabPage::selectSort(int index) {
    if (tab_.sorts.isEmpty()) return;
    index = std::clamp(index, 0, int(tab_.sorts.size()) - 1);
    // Done before the early return, because a click on the chip already chosen may have unchecked
    // it.
    for (int i = 0; i < chips_.size(); ++i) static_cast<Chip*>(chips_[i])->setChecked(i == index);
    if (index == selected_ && applied_) return;
    selected_ = index;
    refresh();
}

// The query must already be folded, since it is compared with folded row texts. applied_ lets the
// first call through even when the query is empty and equal to query_, otherwise the page would
// stay blank.
void AnalysisTabPage::applyQuery(const QString& foldedQuery) {
    if (applied_ && foldedQuery == query_) return;
    query_ = foldedQuery;
    refresh();
}

void AnalysisTabPage::refresh() {
    applied_ = true;
    if (tab_.sorts.isEmpty()) {
        model_->show(nullptr, {});
    } else {
        const QList<AnalysisRow>& rows = tab_.sorts[selected_].rows;
        QList<int> shown;
        if (query_.isEmpty()) {
            // Without a query every row is shown in its own order, so three rows give 0, 1, 2.
            shown.resize(rows.size());
            std::iota(shown.begin(), shown.end(), 0);
        } else {
            shown = matchingRows(folded(), query_);
        }
        // rows refers into tab_, so the pointer kept by the model stays good after this function
        // returns.
        model_->show(&rows, std::move(shown));
    }
    const int total = tab_.sorts.isEmpty() ? 0 : int(tab_.sorts[selected_].rows.size());
    // Read after show(), so it reflects the new filter. With 7 matches among 120 rows the label
    // reads "7 / 120 satır", and without a query "120 satır".
    const int shownCount = model_->rowCount();
    count_->setText(query_.isEmpty() ? QString::number(total) + QStringLiteral(" satır")
                                     : QString::number(shownCount) + QStringLiteral(" / ") +
                                           QString::number(total) + QStringLiteral(" satır"));
    list_->setVisible(shownCount > 0);
    empty_->setVisible(shownCount == 0);
}

PharmacyAnalysisListScreen::PharmacyAnalysisListScreen(const QString& title, const QList<AnalysisTab>& tabs,
                                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("pharmacy-analysis-list-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(title, this));

    // A single tab needs no bar, so later code tests tabBar_ before using it.
    if (tabs.size() >= 2) {
        tabBar_ = new QTabBar(this);
        tabBar_->setObjectName(QStringLiteral("analysis-tabs"));
        tabBar_->setDocumentMode(true);
        tabBar_->setExpanding(false);
        tabBar_->setUsesScrollButtons(true);
        tabBar_->setElideMode(Qt::ElideNone);
        tabBar_->setDrawBase(true);
        for (const AnalysisTab& tab : tabs) tabBar_->addTab(tab.title);
        outer->addWidget(tabBar_);
    }

    auto* searchHost = new QWidget(this);
    auto* searchRow = new QVBoxLayout(searchHost);
    searchRow->setContentsMargins(16, 8, 16, 0);
    search_ = listSearchField(QStringLiteral("analysis-search"),
                              QStringLiteral("Ürün adı, barkod ya da firma ara"), searchHost, 18);
    searchRow->addWidget(search_);
    outer->addWidget(searchHost);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("analysis-pages"));
    for (int i = 0; i < tabs.size(); ++i) {
        auto* page = new AnalysisTabPage(tabs[i], pages_);
        page->setObjectName(QStringLiteral("analysis-page-") + QString::number(i));
        pages_->addWidget(page);
    }
    outer->addWidget(pages_, 1);

    // Connected only now, because QTabBar already emits currentChanged when its first tab is
    // added, and at that point pages_ did not exist.
    if (tabBar_) connect(tabBar_, &QTabBar::currentChanged, this, &PharmacyAnalysisListScreen::setCurrentTab);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Trimmed and folded once here, so the pages receive a query ready to compare and outer
        // spaces do not matter.
        query_ = foldSearch(text.trimmed());
        applyQuery();
    });
    applyQuery();
}

int PharmacyAnalysisListScreen::currentTab() const {
    return pages_->currentIndex();
}

// Serves both the tab bar's signal and direct calls. Moving the bar emits the signal and enters
// this function again, but the bar then already has the index, so it goes no deeper. The second
// applyQuery() finds the same query and does nothing.
void PharmacyAnalysisListScreen::setCurrentTab(int index) {
    if (index < 0 || index >= pages_->count()) return;
    if (tabBar_ && tabBar_->currentIndex() != index) tabBar_->setCurrentIndex(index);
    pages_->setCurrentIndex(index);
    applyQuery();
}

// Gives null for an index out of range, which callers have to test.
AnalysisTabPage* PharmacyAnalysisListScreen::page(int index) const {
    return qobject_cast<AnalysisTabPage*>(pages_->widget(index));
}

int PharmacyAnalysisListScreen::pageCount() const {
    return pages_->count();
}

// Only the shown page filters at once; the others catch up when they are shown.
void PharmacyAnalysisListScreen::applyQuery() {
    // Without tabs the current index is -1, page() gives null and nothing happens. A page that
    // already has this query skips the work.
    if (AnalysisTabPage* current = page(pages_->currentIndex())) current->applyQuery(query_);
}

}  // namespace davo
