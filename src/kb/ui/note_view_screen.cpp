/*
 * Shows one note as rendered lines with links and search, and lets it be edited as plain text when
 * editing is on. text_ is the working copy: the editor writes into it, save puts it into item_ and
 * the repository, and rebuildViewIndex derives the line index from it. renderLines turns the
 * index, the matches and the link states into a fresh document, so a change to one of them needs
 * another call. buildBar likewise replaces the top bar whole after a change of mode, search or
 * annotation. mayLeave tries to save first and asks the user only when that fails.
 */
#include "kb/ui/note_view_screen.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/box_store.h"
#include "core/user_text.h"
#include "kb/content_repository.h"
#include "kb/deep_link.h"
#include "kb/editing_mode.h"
#include "kb/note_output.h"
#include "kb/note_versions.h"
#include "kb/ui/annotation_widgets.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/note_rich_text.h"
#include "kb/ui/share_link_button.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/unsaved_input.h"
#include "utils/clock_timer.h"
#include "utils/platform/pdf_output.h"

namespace davo {

namespace {

// The dialog shown while the PDF is made; only the program closes it.
class PdfProgressDialog : public DialogFrame {
public:
    explicit PdfProgressDialog(QWidget* parent) : DialogFrame(parent, QString()) {
        setObjectName("pdf-hazirlaniyor");
        titleLabel()->hide();
        auto* bar = new QProgressBar(this);
        // An equal minimum and maximum make the bar show activity without an amount.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        content()->addWidget(bar);
        content()->addWidget(new QLabel(QStringLiteral("PDF hazırlanıyor..."), this));
        setModal(true);
    }
    void finish() {
        finishing_ = true;
        done(QDialog::Accepted);
    }
    // Escape and the window's close button arrive here and do nothing while the PDF is being made.
    // finish closes through done and does not need this method.
    void reject() override {
        if (finishing_) QDialog::reject();
    }

private:
    bool finishing_ = false;
};

void showPdfFailure(QWidget* context, const QString& error) {
    DialogFrame dialog(context, QStringLiteral("PDF oluşturulamadı"));
    dialog.setObjectName("pdf-olusturulamadi");
    auto* text = new QLabel(error, &dialog);
    text->setObjectName("pdf-olusturulamadi-metin");
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dialog.content()->addWidget(text);
    dialog.addFilledButton(QStringLiteral("Kapat"));
    DialogSeam::exec(dialog);
}

// "Kaydetmeden çık" answers yes, "Ekranda kal" no.
bool askLeaveUnsaved(QWidget* context) {
    DialogFrame dialog(context, QStringLiteral("Not kaydedilemedi"));
    dialog.setObjectName("not-kaydedilemedi");
    auto* text =
        new QLabel(QStringLiteral("Değişiklikleriniz kaydedilmedi. Ekranda kalıp metni kopyalayabilir ya da "
                                  "yeniden deneyebilirsiniz. Kaydetmeden çıkarsanız yazdıklarınız kaybolur."),
                   &dialog);
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    QPushButton* leave = dialog.addCancelButton(QStringLiteral("Kaydetmeden çık"));
    leave->setObjectName("not-kaydetmeden-cik");
    // The button's existing connections to the dialog are removed first, so that it can mean yes.
    // Leaving is then accept and staying is reject, which makes Escape count as staying.
    QObject::disconnect(leave, nullptr, &dialog, nullptr);
    QObject::connect(leave, &QPushButton::clicked, &dialog, &QDialog::accept);
    QPushButton* stay = dialog.addFilledButton(QStringLiteral("Ekranda kal"), false);
    stay->setObjectName("not-ekranda-kal");
    QObject::connect(stay, &QPushButton::clicked, &dialog, &QDialog::reject);
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

QToolButton* barButton(AppBar* bar, const QString& icon, const QColor& colour, const QString& tip,
                       const QString& key) {
    // The button is a child of the bar and is deleted with it when buildBar puts a new bar in
    // place, so a pointer to it must not be kept beyond that.
    auto* b = new QToolButton(bar);
    b->setObjectName(key);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setIcon(MaterialIcons::icon(icon, colour));
    bar->addAction(b);
    return b;
}

}  // namespace

NoteViewScreen::NoteViewScreen(ContentItem item, bool forceEdit, std::optional<QString> highlight,
                               std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      highlight_(std::move(highlight)),
      onChanged_(std::move(onChanged)),
      linkTaps_([this](const QString& ref) {
          // The message may arrive after the screen is gone, so the callback tests a guarded
          // pointer before it uses the screen.
          QPointer<NoteViewScreen> self(this);
          openNoteLink(this, ref, [self](const QString& message, int ms) {
              if (self) showSnackBar(self, message, ms);
          });
      }) {
    setObjectName("note-view-screen");
    // The window's close and every other way out ask while an edit is not saved; the find field
    // and the view hold nothing to lose.
    UnsavedInput::track(this, [this] { return unsaved_; });
    text_ = item_.noteText.value_or(QString());
    // An empty note opens straight in the editor, but neither emptiness nor forceEdit counts while
    // editing is off.
    editing_ = KbEditing::isOn() && (forceEdit || text_.isEmpty());

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    searchTimer_ = new ClockTimer(this);
    searchTimer_->setSingleShot(true);
    searchTimer_->setInterval(kSearchDebounceMs);
    connect(searchTimer_, &ClockTimer::timeout, this, [this] { runSearch(); });

    // This bar only holds the place in the layout. buildBar, first reached through setEditing
    // below, swaps it for one with buttons.
    bar_ = new AppBar(item_.title, this);
    layout_->addWidget(bar_);
    buildSearchBar();
    layout_->addWidget(searchBar_);
    banner_ = KbScreens::provenanceBanner() ? KbScreens::provenanceBanner()(item_) : nullptr;
    if (banner_) layout_->addWidget(banner_);
    auto* annotationBox = new QWidget(this);
    annotationHost_ = new QVBoxLayout(annotationBox);
    annotationHost_->setContentsMargins(12, 8, 12, 0);
    layout_->addWidget(annotationBox);

    view_ = new QTextBrowser(this);
    view_->setObjectName("not-metni");
    // The links carry tap numbers and no real addresses, so the browser must not follow them;
    // anchorClicked hands them to tapAnchor.
    view_->setOpenLinks(false);
    view_->setOpenExternalLinks(false);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    connect(view_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { tapAnchor(url, anchors_); });
    layout_->addWidget(view_, 1);

    editor_ = new QPlainTextEdit(this);
    editor_->setObjectName("not-duzenleyici");
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setPlaceholderText(QStringLiteral("Notunuzu buraya yazın..."));
    // Filled before textChanged is connected, so loading the note does not count as an edit.
    editor_->setPlainText(text_);
    editor_->setContentsMargins(16, 16, 16, 16);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        // text_ follows the editor at each change, so save and the copy and PDF functions can read
        // it without asking the editor.
        text_ = editor_->toPlainText();
        if (editing_ && !unsaved_) unsaved_ = true;
    });
    layout_->addWidget(editor_, 1);

    // The order matters from here on: setEditing builds the bar, which needs the outline from the
    // index and the loaded annotation to choose its buttons.
    rebuildViewIndex();
    renderLines();
    try {
        annotation_ = AnnotationRepository::forContent(item_.id);
    } catch (...) {
        annotation_.reset();  // an unreadable box shows no annotation
    }
    refreshAnnotationCard();
    setEditing(editing_);
    connect(searchField_, &QLineEdit::textChanged, this, [this] { onSearchTextChanged(); });
    whenThemeChanges(this, [this] {
        refreshAnnotationCard();
        buildBar();
        renderLines();
    });

    const QString wanted = highlight_.value_or(QString()).trimmed();
    // setText starts the search timer through the connection made above, so the first matches
    // appear after the debounce interval and not at once. Trimming only decides whether there is
    // something to look for; the field gets the text as it came. A note that opens in the editor
    // is not searched.
    if (!wanted.isEmpty() && !editing_) {
        searchOpen_ = true;
        searchBar_->show();
        searchField_->setText(*highlight_);
        buildBar();
    }
}

NoteViewScreen::~NoteViewScreen() {
    // Stops a pending search before the members it reads are destroyed.
    searchTimer_->stop();
    linkTaps_.clear();
}

// Builds a complete new bar and swaps it in, instead of showing and hiding buttons. Which buttons
// appear depends on editing_, the outline, annotation_, searchOpen_ and the stored versions, so a
// change to one of these becomes visible only after another call.
void NoteViewScreen::buildBar() {
    auto* bar = new AppBar(item_.title, this);
    const QColor fg = currentTheme().appBarForeground;
    if (editing_) {
        QToolButton* done = barButton(bar, QStringLiteral("check"), fg, QStringLiteral("Kaydet ve Kapat"),
                                      QStringLiteral("not-kaydet-kapat"));
        connect(done, &QToolButton::clicked, this, [this] { toggleEditing(); });
    } else {
        if (!index_.outline.isEmpty()) {
            QToolButton* outline = barButton(bar, QStringLiteral("list"), fg, QStringLiteral("İçindekiler"),
                                             QStringLiteral("not-icindekiler"));
            connect(outline, &QToolButton::clicked, this, [this] { showOutline(); });
        }
        bar->addAction(new FavoriteButton(QStringLiteral("i:") + item_.id, bar));
        if (AnnotationRepository::available()) {
            QToolButton* note =
                annotation_ ? barButton(bar, QStringLiteral("sticky_note_2"), currentTheme().annotation,
                                        QStringLiteral("Şerhimi düzenle"), QStringLiteral("serh-dugmesi"))
                            : barButton(bar, QStringLiteral("note_add"), fg, QStringLiteral("Şerh ekle"),
                                        QStringLiteral("serh-dugmesi"));
            connect(note, &QToolButton::clicked, this, [this] { editAnnotation(); });
        }
        QToolButton* search = searchOpen_
                                  ? barButton(bar, QStringLiteral("search_off"), fg,
                                              QStringLiteral("Aramayı kapat"), QStringLiteral("not-ara"))
                                  : barButton(bar, QStringLiteral("search"), fg,
                                              QStringLiteral("Metinde ara"), QStringLiteral("not-ara"));
        connect(search, &QToolButton::clicked, this, [this] { toggleSearch(); });
        if (KbEditing::isOn()) {
            QToolButton* edit = barButton(bar, QStringLiteral("edit"), fg, QStringLiteral("Düzenle"),
                                          QStringLiteral("not-duzenle"));
            connect(edit, &QToolButton::clicked, this, [this] { toggleEditing(); });
        }
        QToolButton* more = barButton(bar, QStringLiteral("more_vert"), fg, QStringLiteral("Diğer"),
                                      QStringLiteral("not-diger"));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        menu->setObjectName("not-diger-menu");
        const QColor ic = currentTheme().scheme.onSurfaceVariant;
        // The value becomes the action's object name. The action is returned so that some entries
        // can set a further property on it.
        auto entry = [&](const QString& icon, const QString& label, const QString& value, auto&& does) {
            QAction* a = menu->addAction(MaterialIcons::icon(icon, ic, 20), label);
            a->setObjectName(value);
            connect(a, &QAction::triggered, this, does);
            return a;
        };
        if (DeepLink::available())
            entry(QStringLiteral("link"), QStringLiteral("Bağlantıyı kopyala"), QStringLiteral("baglanti"),
                  [this] { copyShareLink(this, QStringLiteral("i:") + item_.id); })
                ->setProperty("key", QStringLiteral("baglanti-kopyala"));
        entry(QStringLiteral("content_copy"), QStringLiteral("Metni kopyala"), QStringLiteral("kopyala"),
              [this] { copyText(); });
        entry(QStringLiteral("print"), QStringLiteral("PDF olarak yazdır"), QStringLiteral("yazdir"),
              [this] { printAsPdf(); });
        entry(QStringLiteral("share"), QStringLiteral("PDF paylaş"), QStringLiteral("paylas"),
              [this] { sharePdf(); });
        bool versions = false;
        // Reading the store may throw; the menu then goes without the history entry, and the rest
        // of the bar is still built.
        try {
            const QString box = QString::fromLatin1(NoteVersions::kBoxName);
            versions = BoxStore::isBoxOpen(box) && NoteVersions::count(BoxStore::box(box), item_.id) > 0;
        } catch (...) {
            versions = false;
        }
        if (versions)
            entry(QStringLiteral("history"), QStringLiteral("Değişiklikler"), QStringLiteral("surumler"),
                  [this] { showVersions(); })
                ->setProperty("key", QStringLiteral("note-versions"));
        entry(QStringLiteral("forum"), QStringLiteral("Geri bildirim gönder"), QStringLiteral("geribildirim"),
              [this] {
                  if (KbScreens::sendFeedback()) KbScreens::sendFeedback()(this, item_.title);
              });
        more->setMenu(menu);
    }
    layout_->replaceWidget(bar_, bar);
    // The click that rebuilt it may still be running in one of its buttons.
    retireWidget(bar_);
    bar_ = bar;
}

void NoteViewScreen::buildSearchBar() {
    searchBar_ = new QWidget(this);
    searchBar_->setObjectName("not-arama-cubugu");
    auto* row = new QHBoxLayout(searchBar_);
    row->setContentsMargins(16, 8, 16, 0);
    row->setSpacing(0);
    searchField_ =
        listSearchField(QStringLiteral("not-ara-alani"), QStringLiteral("Metinde ara..."), searchBar_, 18);
    searchField_->setClearButtonEnabled(false);  // the bar's own close button clears it
    connect(searchField_, &QLineEdit::returnPressed, this, [this] {
        // Enter during the debounce wait runs the search at once, so that nextMatch steps through
        // matches of the text now in the field and not of an earlier one.
        if (searchTimer_->isActive()) flushSearch();
        nextMatch();
    });
    row->addWidget(searchField_, 1);
    row->addSpacing(8);
    counter_ = new QLabel(searchBar_);
    counter_->setObjectName("not-ara-sayac");
    counter_->setFixedWidth(48);
    counter_->setAlignment(Qt::AlignCenter);
    row->addWidget(counter_);
    auto tool = [&](const QString& icon, const QString& tip, const QString& key) {
        auto* b = new QToolButton(searchBar_);
        b->setObjectName(key);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.onSurface, 22));
        row->addWidget(b);
        return b;
    };
    up_ =
        tool(QStringLiteral("keyboard_arrow_up"), QStringLiteral("Önceki"), QStringLiteral("not-ara-onceki"));
    down_ = tool(QStringLiteral("keyboard_arrow_down"), QStringLiteral("Sonraki"),
                 QStringLiteral("not-ara-sonraki"));
    QToolButton* close =
        tool(QStringLiteral("close"), QStringLiteral("Aramayı kapat"), QStringLiteral("not-ara-kapat"));
    connect(up_, &QToolButton::clicked, this, [this] { prevMatch(); });
    connect(down_, &QToolButton::clicked, this, [this] { nextMatch(); });
    connect(close, &QToolButton::clicked, this, [this] { toggleSearch(); });
    searchBar_->hide();
    // Comes last because it writes to counter_, up_ and down_. There are no matches yet, so both
    // arrows start disabled.
    updateCounter();
}

// The line index, the remembered link states and the recognisers all depend on text_ and are
// renewed together. Recognisers are keyed by line and start, and after an inserted line the key
// "3:5" may belong to a different link. renderLines has to follow, because the shown document
// still uses the old index and anchors.
void NoteViewScreen::rebuildViewIndex() {
    index_ = NoteViewIndex::build(text_);
    linkExists_.clear();
    linkTaps_.clear();
}

// Replaces the whole document with one block for each line of the index, so that block number and
// line number are the same; jumpToLine and firstVisibleLine rely on this. It runs again for each
// step between matches, since the current match has a colour of its own.
void NoteViewScreen::renderLines() {
    const AppTheme& t = currentTheme();
    NoteLineStyle style;
    style.accent = t.scheme.primary;
    style.missingLink = t.scheme.outline;
    style.match = t.matchHighlight;
    style.currentMatch = t.currentMatchHighlight;
    NoteLineHighlight highlight{&matches_, current_, matchLength_};
    const auto exists = [this](const NoteLink& link) {
        // Rendering repeats often, so a ref is resolved once and the answer is kept until
        // rebuildViewIndex. A target that appears or vanishes in the meantime is noticed only
        // after that.
        auto it = linkExists_.constFind(link.ref);
        if (it != linkExists_.constEnd()) return it.value();
        const bool found = noteLinkExists(link.ref);
        linkExists_.insert(link.ref, found);
        return found;
    };
    // Tap numbers start again with each document: the first link becomes "tap:0" and the second
    // "tap:1", matching their places in this list.
    anchors_.clear();
    // Built block by block rather than from HTML, which would drop the empty lines.
    auto* doc = new QTextDocument(view_);
    doc->setDocumentMargin(12);
    doc->setDefaultFont(view_->font());
    QTextCursor cursor(doc);
    QTextBlockFormat block;
    block.setTopMargin(1);
    block.setBottomMargin(1);
    cursor.setBlockFormat(block);
    for (int line = 0; line < index_.lines.size(); ++line) {
        // The empty character format keeps the look of the previous line's last run from carrying
        // over to an empty line.
        if (line > 0) cursor.insertBlock(block, QTextCharFormat());
        const auto recognizer = [this, line](const NoteLink& link) {
            return linkTaps_.of(QStringLiteral("%1:%2").arg(line).arg(link.start), link.ref);
        };
        for (const TextSpan& span : noteLineSpans(index_, line, style, highlight, exists, recognizer)) {
            QTextCharFormat f = span.format;
            if (span.recognizer) {
                f.setAnchor(true);
                f.setAnchorHref(QStringLiteral("tap:%1").arg(anchors_.size()));
                anchors_.append(span.recognizer);
            }
            cursor.insertText(span.text, f);
        }
    }
    // The new document starts at the top, so the position is read before the swap and put back
    // after it. Otherwise stepping between matches would first throw the reader to the start.
    const int keep = view_->verticalScrollBar()->value();
    // The view may delete a document it made itself; one of ours goes when replaced.
    QPointer<QTextDocument> old = view_->document();
    view_->setDocument(doc);
    if (old && old != doc && old->parent() == view_) old->deleteLater();
    view_->verticalScrollBar()->setValue(keep);
}

void NoteViewScreen::refreshAnnotationCard() {
    clearLayout(annotationHost_);
    // The box is hidden as a whole when there is no annotation or the editor is open, so that its
    // margins take no room either.
    annotationHost_->parentWidget()->setVisible(annotation_.has_value() && !editing_);
    if (!annotation_) return;
    annotationHost_->addWidget(new AnnotationCard(*annotation_, [this] { editAnnotation(); }));
}

void NoteViewScreen::onSearchTextChanged() {
    // Typing does not search by itself; runSearch follows when the single-shot timer fires.
    searchTimer_->start();
}

void NoteViewScreen::flushSearch() {
    // Stopping the timer first keeps the same search from running a second time.
    searchTimer_->stop();
    runSearch();
}

void NoteViewScreen::runSearch() {
    const QString query = searchField_->text();
    // Matches are offsets into the folded text, and the length of the query serves for all of
    // them. current_ is the index of the marked match, or -1 when there is none.
    matches_ = findNoteMatches(index_.folded, query);
    matchLength_ = query.size();
    current_ = matches_.isEmpty() ? -1 : 0;
    updateCounter();
    renderLines();
    if (!matches_.isEmpty()) scrollToMatch(0, false);
}

void NoteViewScreen::updateCounter() {
    counter_->setText(noteMatchCounter(searchField_->text(), int(matches_.size()), current_));
    up_->setEnabled(!matches_.isEmpty());
    down_->setEnabled(!matches_.isEmpty());
}

int NoteViewScreen::firstVisibleLine() const {
    // The point is the top left corner of the viewport, and the number of the block found there is
    // the line's index.
    return view_->cursorForPosition(QPoint(0, 0)).blockNumber();
}

void NoteViewScreen::jumpToLine(int line, double fraction, bool animate) {
    const QTextBlock block = view_->document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    const QRectF rect = view_->document()->documentLayout()->blockBoundingRect(block);
    QScrollBar* bar = view_->verticalScrollBar();
    // The fraction leaves part of the viewport above the line. A line at 1000 in a viewport 600
    // high with 0.3 gives 1000 - 180 = 820. A line at 100 would give -80, which is raised to the
    // bar's minimum.
    const int target =
        std::clamp(int(rect.top() - fraction * view_->viewport()->height()), bar->minimum(), bar->maximum());
    if (!animate) {
        bar->setValue(target);
        return;
    }
    // No start value is set, so the animation begins at the bar's value at the time it starts.
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(250);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setEndValue(target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void NoteViewScreen::scrollToMatch(int index, bool animate) {
    if (index < 0 || index >= matches_.size()) return;
    // The match is an offset from the start of the text, so lineStarts is used to find the line to
    // scroll to.
    jumpToLine(lineIndexForOffset(index_.lineStarts, matches_[index]), 0.3, animate);
}

void NoteViewScreen::nextMatch() {
    if (matches_.isEmpty()) return;
    // current_ changes first because the counter, the highlight and the scroll target all follow
    // it. renderLines must come before the scrolling: it replaces the document and puts the old
    // position back, which would undo a jump made earlier.
    current_ = nextNoteMatch(current_, int(matches_.size()));
    updateCounter();
    renderLines();
    scrollToMatch(current_);
}

void NoteViewScreen::prevMatch() {
    if (matches_.isEmpty()) return;
    current_ = previousNoteMatch(current_, int(matches_.size()));
    updateCounter();
    renderLines();
    scrollToMatch(current_);
}

void NoteViewScreen::toggleSearch() {
    searchOpen_ = !searchOpen_;
    searchBar_->setVisible(searchOpen_ && !editing_);
    // Focus is set from the event loop, after the bar has been rebuilt below, and the call is
    // dropped if the field is destroyed first. Closing clears the field, which starts the timer,
    // so the old highlights go with the next search and not at once.
    if (searchOpen_)
        QTimer::singleShot(0, searchField_, [f = searchField_] { f->setFocus(); });
    else
        searchField_->clear();
    buildBar();
}

void NoteViewScreen::showOutline() {
    if (index_.outline.isEmpty()) return;
    BottomSheet sheet(this, QString());
    sheet.setObjectName("not-icindekiler-sayfasi");
    sheet.titleLabel()->hide();
    const ColorScheme& s = currentTheme().scheme;
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(&sheet);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("list"), s.primary, 22, devicePixelRatioF()));
    head->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("İçindekiler"), &sheet);
    kit::setTextColor(title, s.primary, 800);
    head->addWidget(title);
    head->addStretch(1);
    auto* count = new QLabel(QStringLiteral("%1 başlık").arg(index_.outline.size()), &sheet);
    count->setObjectName("not-icindekiler-sayi");
    setRole(count, "muted");
    setRelativeFont(count, {0.9});
    head->addWidget(count);
    sheet.content()->addLayout(head);
    auto* list = new QListWidget(&sheet);
    list->setObjectName("not-icindekiler-listesi");
    list->setFrameShape(QFrame::NoFrame);
    list->setWordWrap(true);
    for (const NoteOutlineEntry& e : std::as_const(index_.outline)) {
        auto* row = new QListWidgetItem(e.text, list);
        QFont f = list->font();
        // pointSizeF is -1 for a font whose size is set in pixels, and such a font is left as it
        // is. At 13 points a top-level heading becomes 14.
        if (e.level == 0 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 14.0 / 13.0);
        f.setWeight(e.level <= 1 ? QFont::Bold : QFont::Normal);
        row->setFont(f);
        row->setData(Qt::UserRole, e.line);
        row->setToolTip(e.text);
    }
    // Each level sits one step further in.
    list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 4px 4px 4px 16px; }"));
    // Rows were added in the order of the outline, so row i belongs to entry i. The indent is a
    // blank as wide as a digit, three for each level: level 2 gets six. The tooltip keeps the text
    // without them.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setText(QString(index_.outline[i].level * 3, QChar(0x2007)) + index_.outline[i].text);
    connect(list, &QListWidget::itemClicked, &sheet, [&sheet, list](QListWidgetItem* item) {
        // The row travels back in the dialog's result, shifted by kChoiceBase to keep it apart
        // from a plain close: row 3 returns kChoiceBase + 3.
        sheet.done(BottomSheet::kChoiceBase + list->row(item));
    });
    sheet.content()->addWidget(list, 1);
    // The sheet takes at least 70 percent of the window, so a height of 1000 gives 700.
    if (QWidget* w = window()) sheet.setMinimumHeight(int(w->height() * 0.7));
    const int result = DialogSeam::exec(sheet);
    if (result < BottomSheet::kChoiceBase) return;
    const int chosen = result - BottomSheet::kChoiceBase;
    if (chosen >= 0 && chosen < index_.outline.size()) jumpToLine(index_.outline[chosen].line, 0.1, false);
}

void NoteViewScreen::editAnnotation() {
    // The screen may be destroyed while the annotation editor is open, so self is tested before a
    // member is touched. When nothing changed, the card and the bar stay as they are.
    QPointer<NoteViewScreen> self(this);
    const AnnotationEditorResult result = showAnnotationEditor(this, item_.id, item_.title, annotation_);
    if (!self || !result.changed) return;
    annotation_ = result.annotation;
    refreshAnnotationCard();
    buildBar();
}

// Switches what is visible and nothing more: saving, reloading the editor and renewing the index
// are done by toggleEditing around it. editing_ is set first because buildBar reads it.
void NoteViewScreen::setEditing(bool on) {
    editing_ = on;
    view_->setVisible(!on);
    editor_->setVisible(on);
    searchBar_->setVisible(searchOpen_ && !on);
    if (banner_) banner_->setVisible(!on);
    annotationHost_->parentWidget()->setVisible(annotation_.has_value() && !on);
    buildBar();
}

bool NoteViewScreen::save() {
    // item_ takes the new text for the write and gets the old one back when the write fails, so it
    // keeps matching what was last saved. text_ still holds what the user typed and unsaved_ stays
    // set, so saving can be tried again.
    const std::optional<QString> before = item_.noteText;
    item_.noteText = text_;
    const bool ok = guardedWrite(
        this, [this] { ContentRepository::update(item_); }, QStringLiteral("Not kaydedilemedi"));
    if (!ok) {
        item_.noteText = before;
        return false;
    }
    unsaved_ = false;
    if (onChanged_) onChanged_();
    return true;
}

void NoteViewScreen::toggleEditing() {
    // Leaving the editor needs a successful save; when it fails, the editor stays open with the
    // text. Without edits there is no write, and onChanged_ is not called.
    if (editing_ && unsaved_ && !save()) return;
    if (!editing_) {
        // Matches are offsets into the text as it was, so the search is dropped before the text
        // can change. Blocking the field's signals and stopping the timer keep a search from
        // running behind the editor.
        searchOpen_ = false;
        searchField_->blockSignals(true);
        searchField_->clear();
        searchField_->blockSignals(false);
        searchTimer_->stop();
        matches_.clear();
        current_ = -1;
        updateCounter();
        // Signals are blocked because the textChanged handler would otherwise write text_ back
        // from the editor while it is being filled.
        editor_->blockSignals(true);
        editor_->setPlainText(text_);
        editor_->blockSignals(false);
        setEditing(true);
        return;
    }
    setEditing(false);
    rebuildViewIndex();
    renderLines();
    // setEditing has already built a bar, but from the outline of the old text. The new index may
    // have gained its first heading or lost its last, and the outline button has to follow.
    buildBar();
}

// Edits are saved without a question, and the user is asked only when the write fails. True means
// that the screen may close.
bool NoteViewScreen::mayLeave() {
    if (!unsaved_) return true;
    if (save()) return true;
    // The dialog runs its own event loop, during which the screen may be destroyed; the answer
    // then no longer matters.
    QPointer<NoteViewScreen> self(this);
    if (!askLeaveUnsaved(this) || !self) return false;
    // The user has given the edits up, so the check registered with UnsavedInput must not hold the
    // screen back again.
    unsaved_ = false;
    return true;
}

void NoteViewScreen::copyText() {
    QGuiApplication::clipboard()->setText(item_.title + QStringLiteral("\n\n") + stripNoteLinks(text_));
    showSnackBar(this, QStringLiteral("Not metni kopyalandı"), 4000);
}

// Title and text are copied before the first suspension, and item_ is not read after it, because
// the screen may be destroyed while the PDF is made. From then on the coroutine uses only its own
// locals and the guarded pointers; a later change must keep to that.
QCoro::Task<void> NoteViewScreen::printAsPdf() {
    QPointer<NoteViewScreen> self(this);
    QPointer<PdfProgressDialog> progress = new PdfProgressDialog(this);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, unlike exec, so the coroutine can go on to build the PDF.
    progress->open();
    const QString title = item_.title;
    const QString body = text_;
    std::optional<QString> failure;
    try {
        QCoro::Task<QByteArray> building =
            NoteOutput::pdfBytes(body, title, NoteOutput::isPetition(item_, body));
        const QByteArray bytes = co_await std::move(building);
        // Closed before printing, so that the modal dialog is out of the way when print runs.
        if (progress) progress->finish();
        PdfOutput::instance().print(bytes, NoteOutput::fileName(title));
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    // Needed when building threw and the call above was skipped. The failure dialog comes after
    // this and so does not open on top of the progress dialog.
    if (progress) progress->finish();
    if (failure && self) showPdfFailure(self, *failure);
}

QCoro::Task<void> NoteViewScreen::sharePdf() {
    // Follows the same rule as printAsPdf: after the suspension only the copies and the guarded
    // pointer are used. There is no progress dialog here, and a failure goes to the snack bar.
    QPointer<NoteViewScreen> self(this);
    const QString title = item_.title;
    const QString body = text_;
    std::optional<QString> failure;
    try {
        QCoro::Task<QByteArray> building =
            NoteOutput::pdfBytes(body, title, NoteOutput::isPetition(item_, body));
        const QByteArray bytes = co_await std::move(building);
        PdfOutput::instance().share(bytes, NoteOutput::fileName(title));
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    if (failure && self) showSnackBar(self, QStringLiteral("Paylaşılamadı: ") + *failure, 4000);
}

void NoteViewScreen::showVersions() {
    Navigator* nav = Navigator::of(this);
    // Both the navigator and the registered opener may be absent, and then nothing happens.
    if (!nav || !KbScreens::noteVersions()) return;
    nav->push(KbScreens::noteVersions()(item_));
}

}  // namespace davo
