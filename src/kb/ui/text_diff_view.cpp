/*
 * Computes a text difference in the background and replaces a progress ring with the coloured
 * result or an error line. The constructor puts up the ring and starts fill(), which waits for
 * computeDiff() and then calls showChunks() or showFailure(). Both begin by clearing the column,
 * so they can be called again in any order. The result text has no scroll bar of its own but grows
 * to its full height.
 */
#include "kb/ui/text_diff_view.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTextBrowser>
#include <QTextCursor>

#include "ui/kit/app_theme.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Takes the texts by value and the view as a QPointer because it goes on after the constructor has
// returned, and the view may be deleted before the result comes.
QCoro::Task<void> fill(QPointer<TextDiffView> view, QString before, QString after) {
    QList<DiffChunk> chunks;
    bool ok = true;
    try {
        QCoro::Task<QList<DiffChunk>> computing = computeDiff(std::move(before), std::move(after));
        chunks = co_await std::move(computing);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!view) co_return;
    if (ok)
        view->showChunks(chunks);
    else
        view->showFailure();
}

// Shows its whole text at its width; the page around it scrolls.
class WholeText : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    void fit() {
        // The width comes first, since the document's height depends on where its lines wrap.
        document()->setTextWidth(viewport()->width());
        setFixedHeight(int(document()->size().height()) + 8);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QTextBrowser::resizeEvent(event);
        // A new width wraps the lines differently, so the height is worked out again. The resize
        // that follows from the new height keeps the width and gives the same height, which ends
        // the cycle.
        fit();
    }
};

QWidget* legendEntry(const QColor& colour, const QString& text, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(6);
    auto* square = new QLabel(w);
    square->setFixedSize(12, 12);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(colour.name()));
    row->addWidget(square);
    row->addWidget(new QLabel(text, w));
    return w;
}

}  // namespace

TextDiffView::TextDiffView(const QString& before, const QString& after, QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 8, 0, 8);
    auto* ring = new ProgressRing(this, 28, 3);
    ring->setObjectName("diff-loading");
    column_->addWidget(ring, 0, Qt::AlignHCenter);
    // The coroutine starts running inside this call, so column_ and the ring must already be in
    // place.
    fill(this, before, after);
}

void TextDiffView::clear() {
    clearLayout(column_);
}

void TextDiffView::showFailure() {
    clear();
    auto* error = new QLabel(QStringLiteral("Fark hesaplanamadı."), this);
    error->setObjectName("diff-error");
    setRole(error, "errorText");
    column_->addWidget(error);
    column_->addStretch();
}

void TextDiffView::showChunks(const QList<DiffChunk>& chunks) {
    clear();
    // Made from the complete chunks; only the text further down uses the shortened ones.
    auto* summary = new QLabel(diffSummaryText(chunks), this);
    summary->setObjectName("diff-summary");
    summary->setWordWrap(true);
    setRelativeFont(summary, {1.0, QFont::Bold});
    column_->addWidget(summary);

    const QColor inserted = currentTheme().diffInserted;
    const QColor removed = currentTheme().diffRemoved;
    auto* legend = new QWidget(this);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 4, 0, 4);
    legendRow->addWidget(legendEntry(inserted, QStringLiteral("Eklenen"), legend));
    legendRow->addWidget(legendEntry(removed, QStringLiteral("Çıkarılan"), legend));
    legendRow->addStretch();
    column_->addWidget(legend);

    auto* text = new WholeText(this);
    text->setObjectName("diff-text");
    text->setOpenLinks(false);
    text->setFrameShape(QFrame::NoFrame);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QTextCursor cursor(text->document());
    const QColor normal = palette().color(QPalette::Text);
    QColor dimmed = normal;
    dimmed.setAlphaF(0.6);
    for (const DiffChunk& chunk : shortenUnchanged(chunks)) {
        // A new format for each chunk, so that the strike-out and background of one do not run on
        // into the next. With the chunks "5" (-1), "10" (1) and " mg" (0), "5" is struck through
        // on the removal colour, "10" stands on the insertion colour and " mg" stays plain.
        QTextCharFormat f;
        f.setForeground(normal);
        if (chunk.kind > 0) f.setBackground(inserted);
        if (chunk.kind < 0) {
            f.setBackground(removed);
            f.setFontStrikeOut(true);
            f.setForeground(dimmed);
        }
        cursor.insertText(chunk.text, f);
    }
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Called by hand once the text is in, as inserting it does not itself resize the widget.
    text->fit();
    column_->addWidget(text);
    column_->addStretch();
}

}  // namespace davo
