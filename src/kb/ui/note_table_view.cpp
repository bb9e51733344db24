/*
 * Draws one note table as a grid of labels inside an area that scrolls sideways. build makes the
 * whole grid anew, in the constructor and on each theme change, and ends with applyWidths; a
 * resize that changes the width calls applyWidths alone. The area fixes its own height to that of
 * the grid, so it has no vertical scrolling of its own. Clicks on links go through anchors_, whose
 * order must match the tap numbers written into the labels.
 */
#include "kb/ui/note_table_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>

#include "kb/ui/note_rich_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

NoteTableView::NoteTableView(NoteTable table, QWidget* parent)
    : QScrollArea(parent), table_(std::move(table)), taps_([this](const QString& ref) {
          // The message may arrive after the table is gone, so the callback holds a guarded
          // pointer and tests it.
          QPointer<NoteTableView> self(this);
          openNoteLink(this, ref, [self](const QString& message, int ms) {
              if (self) showSnackBar(self, message, ms);
          });
      }) {
    setObjectName("note-table");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    build();
    whenThemeChanges(this, [this] { build(); });
}

NoteTableView::~NoteTableView() {
    taps_.clear();
}

void NoteTableView::build() {
    const ColorScheme& s = currentTheme().scheme;
    // Colours the theme may leave unset have a fallback. The header's background and text test the
    // same colour, so they switch as a pair.
    const QColor headBg = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
    const QColor headFg = s.primaryContainer.isValid() ? s.onPrimaryContainer : s.onPrimary;
    const QColor border = s.outlineVariant.isValid() ? s.outlineVariant : s.onSurface;
    const QColor stripe = s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface;
    // Tap numbers restart at 0 with the new labels; the old labels that used the former numbers
    // are replaced in this same call.
    anchors_.clear();
    grid_ = new QWidget;
    grid_->setObjectName("note-table-grid");
    grid_->setStyleSheet(QStringLiteral("#note-table-grid { background:%1; border:1px solid %2; }")
                             .arg(s.surface.name(), border.name()));
    cells_ = new QGridLayout(grid_);
    cells_->setContentsMargins(0, 0, 0, 0);
    cells_->setSpacing(0);
    const int columns = int(table_.header.size());
    auto cell = [&](const QString& text, int row, int column, const QColor& bg, const QColor& fg, bool bold,
                    double size) {
        auto* label = new QLabel(grid_);
        label->setObjectName(QStringLiteral("note-table-cell-%1-%2").arg(row).arg(column));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setMargin(8);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        label->setStyleSheet(
            QStringLiteral("background:%1; color:%2; border-right:1px solid %3; border-bottom:1px solid %3;")
                .arg(bg.name(), fg.name(), border.name()));
        setRelativeFont(label, {size / 14.0, bold ? 700 : int(QFont::Normal)});
        if (text.contains(kNoteLinkOpening)) {
            const ParsedNoteLinks parsed = parseNoteLinks(text);
            // The key comes from the text and not from the cell's place, so a rebuild after a
            // theme change asks taps_ for the same keys again.
            const QString key = QString::number(qHash(text));
            QList<TextSpan> spans{{parsed.text, QTextCharFormat(), nullptr, std::nullopt, {}}};
            spans = applyNoteLinks(
                spans, parsed.links, [](const NoteLink& l) { return noteLinkExists(l.ref); }, s.primary,
                s.outline,
                [this, &key](const NoteLink& l) {
                    return taps_.of(key + QLatin1Char(':') + QString::number(l.start), l.ref);
                });
            // Rich text would collapse runs of blanks; pre-wrap keeps the cell's own spacing and
            // still lets lines wrap.
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("<span style=\"white-space:pre-wrap;\">") +
                           spansToHtml(spans, anchors_) + QStringLiteral("</span>"));
            connect(label, &QLabel::linkActivated, this,
                    [this](const QString& link) { tapAnchor(QUrl(link), anchors_); });
        } else {
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
        }
        cells_->addWidget(label, row, column);
    };
    for (int c = 0; c < columns; ++c) cell(table_.header[c], 0, c, headBg, headFg, true, 13);
    // Body row r sits in grid row r + 1, below the header. The header sets the number of columns:
    // a shorter row is filled up with empty cells, and cells beyond the header are not shown.
    for (int r = 0; r < table_.rows.size(); ++r) {
        const QColor bg = r % 2 == 1 ? stripe : s.surface;
        for (int c = 0; c < columns; ++c)
            cell(c < table_.rows[r].size() ? table_.rows[r][c] : QString(), r + 1, c, bg, s.onSurface, c == 0,
                 13.5);
    }
    // setWidget deletes the grid of an earlier build. The new labels have no widths yet, so
    // applyWidths has to follow.
    setWidget(grid_);
    applyWidths();
}

void NoteTableView::applyWidths() {
    // Before the viewport has a width the widget's own is used; when that is zero too, the layout
    // is computed without a width.
    const double available = viewport()->width() > 0 ? double(viewport()->width()) : double(width());
    layout_ = noteTableLayout(available > 0 ? std::optional<double>(available) : std::nullopt,
                              int(table_.header.size()));
    for (int c = 0; c < layout_.columnWidths.size(); ++c)
        for (int r = 0; r < cells_->rowCount(); ++r)
            if (QLayoutItem* item = cells_->itemAtPosition(r, c))
                item->widget()->setFixedWidth(layout_.columnWidths[c]);
    grid_->setFixedWidth(layout_.tableWidth);
    // The cell widths are fixed before this because wrapped text takes its height from them.
    // Without cells heightForWidth gives no positive value, and the size hint is used instead.
    grid_->setFixedHeight(grid_->heightForWidth(layout_.tableWidth) > 0
                              ? grid_->heightForWidth(layout_.tableWidth)
                              : cells_->sizeHint().height());
    setHorizontalScrollBarPolicy(layout_.scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A visible scroll bar takes its room from the viewport, so its height is added: a grid of 200
    // with a bar of 14 needs 214.
    setFixedHeight(grid_->height() + (layout_.scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
}

QSize NoteTableView::sizeHint() const {
    return {layout_.naturalWidth, height()};
}

void NoteTableView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // applyWidths changes this widget's height, which brings another resize event; reacting to the
    // width alone keeps that from going round in circles.
    if (event->oldSize().width() != event->size().width()) applyWidths();
}

}  // namespace davo
