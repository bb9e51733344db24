/*
 * Shows a note made of labelled fields as a scrolling list of striped frames, with an app bar for
 * favourites, view switching, copying, PDF output and feedback. The constructor parses the text
 * once; buildBar() and buildList() then create the widgets from those fields and are run again
 * when the view or the theme changes. Each frame holds a table or a field, whose long value may
 * sit in a foldable window. Frames, segments and the starting position share one numbering, which
 * the first scroll to the highlighted segment relies on. Link taps are kept in a list that is
 * renewed together with the labels using it.
 */
#include "clinical/ui/lab_param_view_screen.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "clinical/lab_param_view.h"
#include "core/user_text.h"
#include "kb/note_output.h"
#include "kb/note_plain_text.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/note_image_view.h"
#include "kb/ui/note_rich_text.h"
#include "kb/ui/note_table_view.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"
#include "utils/platform/pdf_output.h"
#include "utils/search_text.h"

namespace davo {

namespace {

// Paints the bottom of a folded value from transparent (at 72 % of its height) to the frame's
// background, so the cut reads as "more below".
class FadeMask : public QWidget {
public:
    // The mask lies over the value, so it lets the mouse through; otherwise text and links beneath
    // it could not be reached.
    explicit FadeMask(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        QColor clear = colour;
        clear.setAlpha(0);
        // For a folded window of 150 pixels the upper 108 stay clear and the colour grows to full
        // strength over the last 42.
        g.setColorAt(0.0, clear);
        g.setColorAt(0.72, clear);
        g.setColorAt(1.0, colour);
        p.fillRect(rect(), g);
    }
};

// Gives odd positions the tinted surface and even ones the plain surface. The frames and the fade
// of a folded value both take their colour from here, so the fade ends in exactly the background
// it lies on.
QColor frameBackground(int position) {
    const ColorScheme& s = currentTheme().scheme;
    return position % 2 == 1 ? s.surfaceContainerLow : s.surface;
}

QToolButton* barButton(AppBar* bar, const QString& icon, const QString& tip, const QString& key) {
    auto* b = new QToolButton(bar);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    // The icon is drawn in the current theme's colour, which is why the whole bar is rebuilt when
    // the theme changes.
    b->setIcon(MaterialIcons::icon(icon, currentTheme().appBarForeground));
    bar->addAction(b);
    return b;
}

}  // namespace

// ---- folding

FoldedValue::FoldedValue(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    setObjectName("lab-folded-value");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The value lies in a window of its own height, or of at most 150 pixels while folded; the
    // window is sized by hand because a layout would squeeze the value instead of cutting it.
    clip_ = new QWidget(this);
    // The window becomes the parent, so the value is cut at its edges and deleted along with it.
    content_->setParent(clip_);
    column->addWidget(clip_);
    fade_ = new FadeMask(clip_);
    // The layout sets only the width of the window. The filter notices this and fits the value to
    // it.
    clip_->installEventFilter(this);
    toggle_ = new QToolButton(this);
    toggle_->setObjectName("lab-fold-toggle");
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setAutoRaise(true);
    column->addWidget(toggle_, 0, Qt::AlignLeft);
    connect(toggle_, &QToolButton::clicked, this, [this] { setFolded(!folded_); });
    // Comes last because it uses the window, the mask and the button created above.
    setFolded(true);
}

// Switches between the cut and the full value; place() then does the measuring, since the height
// depends on folded_.
void FoldedValue::setFolded(bool folded) {
    folded_ = folded;
    fade_->setVisible(folded);
    toggle_->setText(folded ? QStringLiteral("Tamamını göster") : QStringLiteral("Kısalt"));
    toggle_->setIcon(
        MaterialIcons::icon(folded ? QStringLiteral("expand_more") : QStringLiteral("expand_less"),
                            currentTheme().scheme.primary, 20));
    place();
}

// Sizes value, window and mask by hand. A value 400 pixels high gets a window of 150 while folded
// and 400 when opened; one of 90 pixels keeps 90 in both states.
void FoldedValue::place() {
    const int width = clip_->width() > 0 ? clip_->width() : content_->sizeHint().width();
    // Wrapped text needs more height the narrower it is, so the height for the actual width is
    // preferred and the size hint serves only when none is given.
    const int natural = content_->hasHeightForWidth() ? content_->heightForWidth(width) : -1;
    const int full = natural > 0 ? natural : content_->sizeHint().height();
    content_->setGeometry(0, 0, width, full);
    clip_->setFixedHeight(folded_ ? std::min(full, kFoldedHeight) : full);
    fade_->setGeometry(clip_->rect());
    // Siblings are painted in stacking order, so the mask has to be on top of the value to cover
    // it.
    fade_->raise();
}

// Watches the window for two things: the colour of the enclosing frame, which can be found only
// once the value sits inside one, and a new width. The event itself is passed on unchanged.
bool FoldedValue::eventFilter(QObject* watched, QEvent* event) {
    if (watched == clip_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        QWidget* frame = parentWidget();
        while (frame && !frame->property("labFrame").isValid()) frame = frame->parentWidget();
        // The cast relies on the constructor, which puts a FadeMask into fade_. Outside a numbered
        // frame the plain surface colour is used.
        static_cast<FadeMask*>(fade_)->colour =
            frame ? frameBackground(frame->property("labFrame").toInt()) : currentTheme().scheme.surface;
        // place() sets the window's height and so causes another resize. Reacting only to a
        // changed width keeps this from calling itself again and again.
        if (event->type() != QEvent::Resize ||
            static_cast<QResizeEvent*>(event)->oldSize().width() != clip_->width())
            place();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- screen

LabParamViewScreen::LabParamViewScreen(ContentItem item, QStringList highlight, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      words_(std::move(highlight)),
      linkTaps_([this](const QString& ref) {
          // Opening a link may report back after the screen has been closed, so the message is
          // shown only if the screen still exists.
          QPointer<LabParamViewScreen> self(this);
          openNoteLink(this, ref, [self](const QString& message, int ms) {
              if (self) showSnackBar(self, message, ms);
          });
      }) {
    setObjectName("lab-param-view-screen");
    // Blank words are removed before the start segment, the highlighting and the folding are
    // worked out from the list.
    words_.removeIf([](const QString& w) { return w.trimmed().isEmpty(); });
    text_ = item_.noteText.value_or(QString());
    fields_ = parseLabelledFields(text_);
    hasTables_ = fieldsHaveTables(fields_);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // A first bar is needed because buildBar() works by exchanging the present one, which keeps
    // its place at the top of the layout.
    bar_ = new AppBar(item_.title, this);
    layout_->addWidget(bar_);
    buildBar();
    // The hook may be unset, and it may also decline by returning null; in both cases no space is
    // taken.
    if (KbScreens::provenanceBanner())
        if (QWidget* banner = KbScreens::provenanceBanner()(item_)) layout_->addWidget(banner);
    if (item_.fileId) layout_->addWidget(attachedDocumentBar());
    if (KbAreaHooks::legalCaseBrief())
        if (QWidget* brief = KbAreaHooks::legalCaseBrief()(text_, this)) layout_->addWidget(brief);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("lab-list");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    layout_->addWidget(scroll_, 1);
    // Uses the same segment list as buildList() does, so the index found here is also the index in
    // frames_. It is used for the first showing only and is not updated when the view is switched.
    start_ = labStartSegment(labSegments(fields_, tableView_ && hasTables_), words_);
    buildList();
    whenThemeChanges(this, [this] {
        buildBar();
        buildList();
    });
}

LabParamViewScreen::~LabParamViewScreen() {
    // Runs while the screen is still whole; the labels are deleted only afterwards, by the QWidget
    // destructor.
    linkTaps_.clear();
}

// Gives nullptr for a position outside the current list. The pointers last only until the next
// buildList().
QWidget* LabParamViewScreen::segmentFrame(int position) const {
    return position >= 0 && position < frames_.size() ? frames_[position] : nullptr;
}

// Makes a complete new bar, because the toggle's icon and tip depend on the current view and all
// icons on the theme.
void LabParamViewScreen::buildBar() {
    auto* bar = new AppBar(item_.title, this);
    bar->addAction(new FavoriteButton(QStringLiteral("i:") + item_.id, bar));
    if (hasTables_) {
        // Icon and tip name the view that a click leads to, not the one being shown. Notes without
        // tables get no toggle.
        QToolButton* toggle =
            tableView_ ? barButton(bar, QStringLiteral("view_list"), QStringLiteral("Liste görünümü"),
                                   QStringLiteral("lab-view-toggle"))
                       : barButton(bar, QStringLiteral("table_chart"), QStringLiteral("Tablo görünümü"),
                                   QStringLiteral("lab-view-toggle"));
        connect(toggle, &QToolButton::clicked, this, [this] {
            tableView_ = !tableView_;
            buildBar();
            buildList();
        });
    }
    connect(barButton(bar, QStringLiteral("content_copy"), QStringLiteral("Metni kopyala"),
                      QStringLiteral("lab-copy")),
            &QToolButton::clicked, this, [this] { copyText(); });
    connect(barButton(bar, QStringLiteral("print"), QStringLiteral("PDF olarak yazdır"),
                      QStringLiteral("lab-print")),
            &QToolButton::clicked, this, [this] { outputPdf(false); });
    connect(
        barButton(bar, QStringLiteral("share"), QStringLiteral("PDF paylaş"), QStringLiteral("lab-share")),
        &QToolButton::clicked, this, [this] { outputPdf(true); });
    connect(barButton(bar, QStringLiteral("feedback"), QStringLiteral("Geri Bildirim Gönder"),
                      QStringLiteral("lab-feedback")),
            &QToolButton::clicked, this, [this] {
                // The hook is looked up at the click, so it may be registered after the bar was
                // built.
                if (KbScreens::sendFeedback()) KbScreens::sendFeedback()(this, item_.title);
            });
    layout_->replaceWidget(bar_, bar);
    // The click that rebuilt it may still be running in one of its buttons.
    retireWidget(bar_);
    bar_ = bar;
}

void LabParamViewScreen::buildList() {
    // Links in the labels are resolved against this list, so it must be emptied and refilled in
    // step with them; the pointers to the old frames go for the same reason.
    anchors_.clear();
    frames_.clear();
    const ColorScheme& s = currentTheme().scheme;
    const bool tables = tableView_ && hasTables_;
    auto* body = new QWidget;
    body->setObjectName("lab-list-body");
    segments_ = new QVBoxLayout(body);
    segments_->setContentsMargins(0, 0, 0, 16);
    segments_->setSpacing(0);
    const QList<FieldSegment> segments = labSegments(fields_, tables);
    for (int i = 0; i < segments.size(); ++i) {
        auto* frame = new QFrame(body);
        frame->setObjectName(QStringLiteral("lab-segment-%1").arg(i));
        // FoldedValue searches its parents for this property and derives the colour of its fade
        // from the number.
        frame->setProperty("labFrame", i);
        frame->setAttribute(Qt::WA_StyledBackground, true);
        // The selector names the single frame, so the coloured left edge is not repeated on the
        // labels within, which are QFrames too.
        frame->setStyleSheet(
            QStringLiteral("QFrame#lab-segment-%1 { background:%2; border-left:4px solid %3; }")
                .arg(i)
                .arg(frameBackground(i).name(), s.primary.name()));
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(16, 12, 16, 12);
        if (segments[i].field)
            inner->addWidget(fieldSegment(*segments[i].field, i, frame));
        else if (segments[i].table)
            inner->addWidget(new NoteTableView(*segments[i].table, frame));
        segments_->addWidget(frame);
        frames_ << frame;
    }
    segments_->addStretch(1);
    // Read before the body is taken out, because exchanging the widget changes the scroll range
    // and with it the value.
    const int keep = scroll_->verticalScrollBar()->value();
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(body);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    // Before the first showing there is no position worth keeping; scrollToStart() sets that one.
    if (scrolled_) scroll_->verticalScrollBar()->setValue(keep);
}

// Builds the heading and, below it, the value as a column of text blocks and tables. Whether the
// value goes into a foldable window is decided from its text and the highlighted words.
QWidget* LabParamViewScreen::fieldSegment(const LabelledField& field, int position, QWidget* parent) {
    const bool tables = tableView_ && hasTables_;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QTextCharFormat headingFormat;
    headingFormat.setFontWeight(QFont::Bold);
    auto* heading = new QLabel(box);
    heading->setObjectName("lab-field-label");
    heading->setWordWrap(true);
    heading->setTextFormat(Qt::RichText);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The heading is rendered without links, so this list only fills the parameter and is thrown
    // away.
    QList<std::shared_ptr<TapRecognizer>> none;
    // HTML would merge runs of spaces and line breaks; pre-wrap keeps them as written and still
    // wraps long lines.
    heading->setText(
        QStringLiteral("<span style=\"white-space:pre-wrap;\">") +
        spansToHtml(highlightSpans(field.label, words_, headingFormat, currentTheme().matchHighlight), none) +
        QStringLiteral("</span>"));
    setRelativeFont(heading, {18.0 / 14.0, QFont::Bold});
    column->addWidget(heading);

    // Has no parent yet: either the folded window or the column adopts it at the end.
    auto* value = new QWidget;
    value->setObjectName("lab-field-value");
    auto* blocks = new QVBoxLayout(value);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(8);
    int b = 0;
    for (const ValueBlock& block : labValueBlocks(field.value, tables)) {
        if (block.table)
            blocks->addWidget(new NoteTableView(*block.table, value));
        else if (block.lines)
            blocks->addWidget(textBlock(*block.lines, QStringLiteral("%1:%2").arg(position).arg(b), value));
        // Tables are counted too, so a text block's key follows its place in the value: the third
        // block of segment 2 gets "2:2".
        ++b;
    }
    if (labValueFolds(field.value, words_))
        column->addWidget(new FoldedValue(value, box));
    else
        column->addWidget(value);
    return box;
}

// Turns the lines into images and rich-text paragraphs. The key prefix tells this block from all
// others in the note, so that each link can be given a key of its own.
QWidget* LabParamViewScreen::textBlock(const QStringList& lines, const QString& keyPrefix, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QTextCharFormat leadFormat;
    leadFormat.setFontWeight(QFont::Bold);
    leadFormat.setForeground(currentTheme().annotation);
    const auto exists = [](const NoteLink& link) { return noteLinkExists(link.ref); };
    int p = 0;
    for (const LabTextPiece& piece : labTextPieces(lines)) {
        if (piece.image) {
            column->addWidget(new NoteImage(piece.image->path, piece.image->caption, box));
            // Images use up a number as well, so a paragraph's key reflects its place among all
            // pieces.
            ++p;
            continue;
        }
        const ParsedNoteLinks parsed = parseNoteLinks(piece.paragraph->body);
        QList<TextSpan> spans;
        // The heading is made into spans separately, because link positions count from the start
        // of the body and would be shifted by any text put before it.
        if (piece.paragraph->heading)
            spans += highlightSpans(*piece.paragraph->heading + QLatin1Char(' '), words_, leadFormat,
                                    currentTheme().matchHighlight);
        // Segment 2, block 0 and piece 3 give "2:0:3"; a link starting at character 17 then has
        // the key "2:0:3:17".
        const QString key = keyPrefix + QLatin1Char(':') + QString::number(p);
        // Links are laid over spans that are already highlighted, so a search word inside a link
        // keeps its marking. The callback borrows the local key and must not be kept beyond this
        // pass of the loop.
        spans += applyNoteLinks(
            highlightSpans(parsed.text, words_, QTextCharFormat(), currentTheme().matchHighlight),
            parsed.links, exists, s.primary, s.outline, [this, &key](const NoteLink& link) {
                return linkTaps_.of(key + QLatin1Char(':') + QString::number(link.start), link.ref);
            });
        auto* label = new QLabel(box);
        label->setObjectName("lab-paragraph");
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        label->setText(QStringLiteral("<span style=\"white-space:pre-wrap;\">") +
                       spansToHtml(spans, anchors_) + QStringLiteral("</span>"));
        // Keep the plain text for tests and assistive tools.
        label->setAccessibleName(
            (piece.paragraph->heading ? *piece.paragraph->heading + QLatin1Char(' ') : QString()) +
            parsed.text);
        // The label reports the address written into its HTML, and tapAnchor() finds the matching
        // recogniser in anchors_.
        connect(label, &QLabel::linkActivated, this,
                [this](const QString& link) { tapAnchor(QUrl(link), anchors_); });
        column->addWidget(label);
        ++p;
    }
    return box;
}

QWidget* LabParamViewScreen::attachedDocumentBar() {
    QFrame* bar = kit::card(this, "attached-document");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 8, 10, 8);
    row->setSpacing(10);
    QLabel* icon = kit::iconLabel(bar, QStringLiteral("attach_file"), Ink::Primary, 22);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // A missing or blank file name is replaced by a general label, so the bar never shows an empty
    // title.
    const QString name = item_.fileName.value_or(QString()).trimmed();
    auto* title = new QLabel(name.isEmpty() ? QStringLiteral("Ekli belge") : name, bar);
    title->setObjectName("attached-document-name");
    title->setTextFormat(Qt::PlainText);
    setRelativeFont(title, {1.0, QFont::Bold});
    texts->addWidget(title);
    auto* kind = new QLabel(QStringLiteral("Karar belgesi"), bar);
    setRole(kind, "muted");
    setRelativeFont(kind, {0.9});
    texts->addWidget(kind);
    row->addLayout(texts, 1);
    auto* open = new QPushButton(QStringLiteral("Aç"), bar);
    open->setObjectName("attached-document-open");
    setRole(open, "textButton");
    connect(open, &QPushButton::clicked, this, [this] { openItemDocument(this, item_); });
    row->addWidget(open);
    return bar;
}

void LabParamViewScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (scrolled_) return;
    // Set at the first showing, so that coming back to the screen leaves the reader's position
    // alone and buildList() begins to preserve it.
    scrolled_ = true;
    // Once the frames have their geometry.
    QTimer::singleShot(0, this, [this] { scrollToStart(); });
}

void LabParamViewScreen::scrollToStart() {
    // Segment 0 is at the top already, and a negative or too large index names no frame; in these
    // cases nothing moves.
    if (start_ <= 0 || start_ >= frames_.size()) return;
    if (QWidget* body = scroll_->widget())
        if (QLayout* l = body->layout()) l->activate();
    scroll_->verticalScrollBar()->setValue(frames_[start_]->y());
}

void LabParamViewScreen::copyText() {
    // Copies the title, a blank line and the same plain text that goes into the PDF.
    QGuiApplication::clipboard()->setText(item_.title + QStringLiteral("\n\n") + plainNoteText(text_));
    showSnackBar(this, QStringLiteral("Not metni kopyalandı"), 4000);
}

// Builds the PDF and then shares or prints it. Title and text are copied before the wait, and
// after it only locals and the output service are used, so the job can finish although the screen
// has been closed. Only the error message needs the screen.
QCoro::Task<void> LabParamViewScreen::outputPdf(bool share) {
    QPointer<LabParamViewScreen> self(this);
    const QString title = item_.title;
    const QString body = plainNoteText(text_);
    // Carries the error out of the handlers, so that known and unknown exceptions are reported in
    // one place.
    std::optional<QString> failure;
    try {
        QCoro::Task<QByteArray> building = NoteOutput::pdfBytes(body, title, false);
        const QByteArray bytes = co_await std::move(building);
        // The file name passes the title sanitiser: titles come from downloaded packs.
        if (share)
            PdfOutput::instance().share(bytes, NoteOutput::fileName(title));
        else
            PdfOutput::instance().print(bytes, NoteOutput::fileName(title));
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    // Success is not announced here, and a failure is dropped when the screen no longer exists.
    if (failure && self)
        showSnackBar(
            self,
            (share ? QStringLiteral("Paylaşılamadı: ") : QStringLiteral("PDF oluşturulamadı: ")) + *failure,
            4000);
}

}  // namespace davo
