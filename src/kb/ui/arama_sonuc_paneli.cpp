/*
 * Shows what a MenuSearchController found and opens what the user picks. The panel redraws at each
 * change the controller reports, with a progress view while it is busy and a results list
 * otherwise. The list flattens tools, drugs, menus, contents and note hits into rows and makes
 * widgets for them only as far as scrolling or the selection needs; a new search refills those
 * widgets where it can. Mouse taps and openSelected() share one set of callbacks, which lead
 * through the panel to the Navigator or to the functions its owner passed in.
 */
#include "kb/ui/arama_sonuc_paneli.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

#include "accounts/auth_controller.h"
#include "accounts/usage_service.h"
#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "kb/menu_search_controller.h"
#include "kb/menu_visuals.h"
#include "kb/note_plain_text.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/search_text.h"

namespace davo {

namespace {

// Both slots hold a callable from the start, so the panel can call them without testing: calling
// an empty std::function would throw.
struct DrugScreenSlots {
    SearchDrugScreens::CardBuilder card;
    SearchDrugScreens::ListBuilder list;
    DrugScreenSlots() {
        // The drugs area hands these in at start-up; until then nothing opens.
        card = [](const SearchDrug&) -> QWidget* { return nullptr; };
        list = [](const QString&) -> QWidget* { return nullptr; };
    }
};

// One instance for the whole program, created on first use, so registering a builder does not
// depend on the order in which static objects are set up.
DrugScreenSlots& drugSlots() {
    static DrugScreenSlots s;
    return s;
}

// The colour is fixed in the pixmap when it is drawn. The parent must not be null, since its pixel
// ratio is read.
QLabel* chevron(QWidget* parent) {
    auto* c = new QLabel(parent);
    c->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), currentTheme().scheme.outline, 22,
                                       parent->devicePixelRatioF()));
    return c;
}

// makeRow() later casts a kept header to SectionHeader, so the widget returned here has to be of
// that type.
QWidget* sectionHeader(const QString& title, const QString& key, QWidget* parent) {
    QWidget* header = listSectionHeader(title, parent);
    header->setObjectName(key);
    return header;
}

// Joins what is known about the drug. Substance " Parasetamol ", barcode 123 and a drug outside
// the list give "Parasetamol · 123 · EK-4/A dışı"; a missing or blank substance is left out
// together with its separator.
QString drugSubtitle(const SearchDrug& drug) {
    QStringList parts;
    const QString substance = drug.activeSubstance.value_or(QString()).trimmed();
    if (!substance.isEmpty()) parts << substance;
    parts << drug.barcode;
    if (!drug.inEk4a) parts << QStringLiteral("EK-4/A dışı");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

// ---- drug screens

SearchDrugScreens::CardBuilder& SearchDrugScreens::card() {
    // Handed out by reference: assigning to the result replaces the builder for every later
    // caller.
    return drugSlots().card;
}
SearchDrugScreens::ListBuilder& SearchDrugScreens::list() {
    return drugSlots().list;
}
void SearchDrugScreens::resetForTests() {
    // Fresh slots bring back the builders that return null.
    drugSlots() = DrugScreenSlots();
}

// ---- snippet

SearchSnippet::SearchSnippet(const QString& text, const QStringList& tokens, QWidget* parent)
    : QWidget(parent), text_(text), tokens_(tokens) {
    setObjectName("arama-ozet");
    setRelativeFont(this, {0.88});
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth() only if the size policy says so; without the flag a wrapped
    // snippet would get the height of its size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks go through to the card underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Used for measuring and for painting alike, so that the line breaks drawn are the ones the height
// was computed from. The highlights are computed on the text passed in, which may be a shortened
// one, and not on `text_`.
void SearchSnippet::layOut(QTextLayout& layout, const QString& text, int width) const {
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const QTextCharFormat mark = highlightFormat(QTextCharFormat(), currentTheme().matchHighlight);
    // The ranges hold start and end, while Qt wants start and length: 4 to 9 becomes start 4,
    // length 5.
    for (const TextRange& r : highlightRanges(text, tokens_))
        formats.append({static_cast<int>(r.first), static_cast<int>(r.second - r.first), mark});
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    // Lays out one line more than may show. That extra line is how fit() notices a text that is
    // too long, without breaking all of a long note into lines.
    for (int n = 0; n <= kMaxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Keeps the line width positive while the widget still has no width.
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// Returns the text that fits the allowed lines at this width, together with its height. The last
// answer is kept in `fitWidth_` and `fitted_`; a `fitWidth_` of -1 marks it as outdated, so
// whatever changes the text, the tokens or the font has to set that.
std::pair<QString, int> SearchSnippet::fit(int width) const {
    // The layout asks for the height at one width several times; the text and font stay.
    if (width == fitWidth_) return fitted_;
    QString text = text_;
    QTextLayout layout;
    layOut(layout, text, width);
    if (layout.lineCount() > kMaxLines) {
        // Cut at the end of the last line that may show and make room for the "…"; a few
        // rounds at most, each shorter by a word's worth.
        const QTextLine last = layout.lineAt(kMaxLines - 1);
        // The offset is valid in `text_`, because the first layout was made from the uncut text.
        qsizetype end = last.textStart() + last.textLength();
        for (int round = 0; round < 12 && end > 0; ++round) {
            text = text_.left(end).trimmed() + QStringLiteral("…");
            layOut(layout, text, width);
            if (layout.lineCount() <= kMaxLines) break;
            // Takes off a quarter of what is left of the last line, but at least one character, so
            // each round makes progress. With a last line from 100 to 140 the cuts are tried at
            // 140, 130 and 123.
            end -= qMax<qsizetype>(1, (end - last.textStart()) / 4);
        }
    }
    int height = 0;
    // Each line is rounded up by itself, so the sum never falls below the real height: three lines
    // of 15.3 px give 48. Lines beyond the limit are not counted, even if the rounds above ran
    // out.
    for (int i = 0; i < qMin(layout.lineCount(), kMaxLines); ++i) height += qCeil(layout.lineAt(i).height());
    fitWidth_ = width;
    fitted_ = {text, height};
    return fitted_;
}

// The same text and tokens keep the measured result. Otherwise the cache is dropped first, because
// updateGeometry() makes the layout ask for the height again.
void SearchSnippet::setText(const QString& text, const QStringList& tokens) {
    if (text == text_ && tokens == tokens_) return;
    text_ = text;
    tokens_ = tokens;
    fitWidth_ = -1;
    updateGeometry();
    update();
}

QString SearchSnippet::shownText() const {
    // Before the first layout the width can be 0; 400 is then assumed, the same width sizeHint()
    // uses.
    return fit(width() > 0 ? width() : 400).first;
}

int SearchSnippet::heightForWidth(int width) const {
    return fit(width).second;
}

QSize SearchSnippet::sizeHint() const {
    return {400, heightForWidth(400)};
}

// Narrow and one line high, so that a snippet does not force its card to stay wide.
QSize SearchSnippet::minimumSizeHint() const {
    return {40, fontMetrics().height()};
}

void SearchSnippet::changeEvent(QEvent* event) {
    // A new font breaks the lines elsewhere even at the same width.
    if (event->type() == QEvent::FontChange) fitWidth_ = -1;
    QWidget::changeEvent(event);
}

void SearchSnippet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Theme colours are read at every paint, here and in layOut(), not stored in the snippet.
    p.setPen(currentTheme().mutedText);
    QTextLayout layout;
    layOut(layout, fit(width()).first, width());
    // The whole layout, so that the marks' backgrounds are drawn too; it holds three lines at most.
    layout.draw(&p, QPointF(0, 0));
}

// ---- results list

namespace {

// Rows built below the visible part, so that scrolling finds them ready.
constexpr int kPrefetchPx = 300;
// Before the list has a size of its own: a screenful as tall as this at the least.
constexpr int kFirstScreenPx = 600;

}  // namespace

GlobalSearchResultsList::GlobalSearchResultsList(Content content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName("arama-sonuclari");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const bool nothing = content_.result.isEmpty() && content_.tools.isEmpty() && content_.drugs.isEmpty();
    // With nothing found the list is only a label and `scroll_` is not set. setContent() and
    // fill() read that as "no rows here to refill or extend".
    if (nothing) {
        auto* empty = new QLabel(content_.emptyText, this);
        empty->setObjectName("arama-bos");
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        empty->setContentsMargins(24, 24, 24, 24);
        setRole(empty, "muted");
        col->addWidget(empty);
        return;
    }
    collectRows();
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("arama-listesi");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget(scroll_);
    col_ = new QVBoxLayout(body_);
    col_->setContentsMargins(0, 4, 0, 16);
    col_->setSpacing(0);
    // This stretch stays the last entry of the layout and pushes the rows to the top; buildTo()
    // inserts each row before it.
    col_->addStretch(1);
    // Equals the top margin set above, since the first row begins there. setContent() starts from
    // the same value.
    builtBottom_ = 4;
    scroll_->setWidget(body_);
    col->addWidget(scroll_);
    // Builds the first screenful before the list has a size. A parent still without height gives
    // 600 + 300 = 900 px, one of 800 px gives 1100.
    buildTo(qMax(parent ? parent->height() : 0, kFirstScreenPx) + kPrefetchPx);
    // A taller viewport uncovers rows just as scrolling does, so both lead to fill().
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fill(); });
}

// Refills this list for a new search and returns true. It returns false, with nothing changed, if
// this list or the new content is the empty case; the caller then has to build a new list.
bool GlobalSearchResultsList::setContent(Content content) {
    const bool nothing = content.result.isEmpty() && content.tools.isEmpty() && content.drugs.isEmpty();
    if (!scroll_ || nothing) return false;
    // The rows built so far wait to be refilled, each for a row of its kind.
    for (QWidget* w : std::as_const(builtRows_)) {
        col_->removeWidget(w);
        // Widgets are sorted by type and then by the object names makeRow() gives them. What
        // matches nothing is taken for a header, so a new kind of row that is not a card needs its
        // own branch here.
        if (auto* card = qobject_cast<ListCard*>(w)) {
            card->setSelected(false);
            spare_.cards.append(card);
        } else if (w->objectName() == QLatin1String("arama-ipucu")) {
            spare_.hint = w;
        } else if (w->objectName() == QLatin1String("arama-cok-sonuc")) {
            spare_.overflow = w;
        } else {
            spare_.headers.append(w);
        }
    }
    // These describe the old content, and collectRows() only appends, so they have to be emptied
    // before it runs.
    builtRows_.clear();
    rows_.clear();
    cardRows_.clear();
    selected_ = -1;
    builtBottom_ = 4;
    content_ = std::move(content);
    collectRows();
    {
        // A new search starts at the top, as a new list would.
        const QSignalBlocker quiet(scroll_->verticalScrollBar());
        scroll_->verticalScrollBar()->setValue(0);
    }
    buildTo(qMax(scroll_->viewport()->height(), kFirstScreenPx) + kPrefetchPx);
    // Rows the new results have no use for.
    for (QWidget* w : std::as_const(spare_.cards)) retireWidget(w);
    for (QWidget* w : std::as_const(spare_.headers)) retireWidget(w);
    for (QWidget* w : {spare_.hint, spare_.overflow})
        if (w) retireWidget(w);
    // Forgets the widgets just retired, so that no later makeRow() hands one of them out.
    spare_ = Spare();
    return true;
}

// Lists the rows in display order without making widgets. `index` counts within the list of the
// row's own kind, while `cardRows_` maps card numbers to row numbers, leaving out headers and
// notices. A hint and two tools give the rows Hint, Header, Tool, Tool and `cardRows_` {2, 3}.
void GlobalSearchResultsList::collectRows() {
    const GlobalSearchResult& r = content_.result;
    if (r.hint) rows_.append({RowKind::Hint, 0, {}, {}});
    if (r.moreTitles) rows_.append({RowKind::Overflow, 0, {}, {}});
    auto section = [this](RowKind kind, qsizetype count, const QString& title, const QString& key) {
        // A section without hits gets no header either.
        if (count == 0) return;
        rows_.append({RowKind::Header, 0, title, key});
        for (int i = 0; i < count; ++i) {
            cardRows_.append(int(rows_.size()));
            rows_.append({kind, i, {}, {}});
        }
    };
    section(RowKind::Tool, content_.tools.size(), QStringLiteral("Araçlar"),
            QStringLiteral("arama-baslik-araclar"));
    if (!content_.drugs.isEmpty()) {
        // With 40 drugs found and 5 handed over, the header states 40 and a card leading to the
        // full list follows the 5. That card is added only if there is a callback for it.
        const bool more = content_.drugTotal > content_.drugs.size();
        const QString title = more ? QStringLiteral("İlaç Veritabanı (%1 ilaç)").arg(content_.drugTotal)
                                   : QString(tool_keys::kDrugDatabase);
        section(RowKind::Drug, content_.drugs.size(), title, QStringLiteral("arama-baslik-ilac"));
        if (more && content_.onShowAllDrugs) {
            cardRows_.append(int(rows_.size()));
            rows_.append({RowKind::AllDrugs, 0, {}, {}});
        }
    }
    section(RowKind::Menu, r.menus.size(), QStringLiteral("Menüler"), QStringLiteral("arama-baslik-menuler"));
    section(RowKind::Item, r.items.size(), QStringLiteral("İçerikler"),
            QStringLiteral("arama-baslik-icerikler"));
    QString notes = QStringLiteral("Not içeriğinde");
    if (r.moreNotes) notes += QStringLiteral(" (en çok eşleşen 60)");
    section(RowKind::Note, r.noteHits.size(), notes, QStringLiteral("arama-baslik-notlar"));
}

// The width used to estimate row heights. A viewport not yet shown or laid out has no meaningful
// width, so the parent's is taken then, and 400 if that is no use either.
int GlobalSearchResultsList::rowWidth() const {
    if (scroll_ && scroll_->viewport()->width() > 100 && scroll_->isVisible())
        return scroll_->viewport()->width();
    const QWidget* p = parentWidget();
    return p && p->width() > 100 ? p->width() : 400;
}

// Makes rows strictly from top to bottom until the estimated bottom edge reaches `bottom` or the
// rows run out. `builtRows_` is therefore a prefix of `rows_`, and its size is the number of the
// next row.
void GlobalSearchResultsList::buildTo(int bottom) {
    const int width = rowWidth();
    while (builtRows_.size() < rows_.size() && builtBottom_ < bottom) {
        // The widget has to be made before it is appended: bindCard() takes the size of
        // `builtRows_` as the number of the row in hand.
        QWidget* w = makeRow(rows_[builtRows_.size()]);
        col_->insertWidget(col_->count() - 1, w);  // above the closing stretch
        builtRows_.append(w);
        builtBottom_ += w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    }
}

void GlobalSearchResultsList::fill() {
    if (!scroll_ || builtRows_.size() == rows_.size()) return;
    // Scrolled to 500 in a viewport of 700 px, the rows are built down to 500 + 700 + 300 = 1500.
    buildTo(scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() + kPrefetchPx);
}

bool GlobalSearchResultsList::eventFilter(QObject* watched, QEvent* event) {
    if (scroll_ && watched == scroll_->viewport() && event->type() == QEvent::Resize) fill();
    // The resize is only observed and passed on, as the viewport still needs it.
    return QWidget::eventFilter(watched, event);
}

// Says what opening a row does; the result is empty for headers and notices or if the callback is
// missing. The closures hold copies of the callback and the entry, so they stay valid when
// setContent() replaces `content_`.
std::function<void()> GlobalSearchResultsList::tapOf(const Row& row) const {
    const GlobalSearchResult& r = content_.result;
    switch (row.kind) {
        case RowKind::Tool:
            if (content_.onOpenTool)
                return [open = content_.onOpenTool, tool = content_.tools[row.index]] { open(tool); };
            break;
        case RowKind::Drug:
            if (content_.onOpenDrug)
                return [open = content_.onOpenDrug, drug = content_.drugs[row.index]] { open(drug); };
            break;
        case RowKind::AllDrugs:
            return content_.onShowAllDrugs;
        case RowKind::Menu:
            if (content_.onOpenMenu)
                return [open = content_.onOpenMenu, node = r.menus[row.index]] { open(node); };
            break;
        case RowKind::Item:
            // A content row passes no search words, while a note hit below passes the tokens of
            // the search.
            if (content_.onOpenItem)
                return [open = content_.onOpenItem, item = r.items[row.index]] { open(item, {}); };
            break;
        case RowKind::Note:
            if (content_.onOpenItem)
                return [open = content_.onOpenItem, item = r.noteHits[row.index].item, tokens = r.tokens] {
                    open(item, tokens);
                };
            break;
        default:
            break;
    }
    return {};
}

// Takes a spare widget of the right kind if setContent() left one, and creates one otherwise. A
// spare is removed from `spare_` as it is taken, or setContent() would retire it while it is on
// show.
QWidget* GlobalSearchResultsList::makeRow(const Row& row) {
    const ColorScheme& s = currentTheme().scheme;
    const GlobalSearchResult& r = content_.result;
    QWidget* body = body_;
    switch (row.kind) {
        case RowKind::Hint: {
            if (QWidget* w = std::exchange(spare_.hint, nullptr)) {
                // Relies on the label's object name set below; the result of findChild() is used
                // without a test.
                w->findChild<QLabel*>("arama-ipucu-metni")->setText(*r.hint);
                return w;
            }
            auto* w = new QWidget(body);
            w->setObjectName("arama-ipucu");
            auto* line = new QHBoxLayout(w);
            line->setContentsMargins(20, 8, 20, 4);
            auto* bulb = new QLabel(w);
            bulb->setPixmap(MaterialIcons::pixmap(QStringLiteral("lightbulb_outline"), s.primary, 16,
                                                  devicePixelRatioF()));
            auto* text = new QLabel(*r.hint, w);
            text->setObjectName("arama-ipucu-metni");
            text->setWordWrap(true);
            setRelativeFont(text, {0.88});
            setRole(text, "primaryText");
            line->addWidget(bulb, 0, Qt::AlignTop);
            line->addWidget(text, 1);
            return w;
        }
        case RowKind::Overflow: {
            // The text is a constant, so a kept label needs no refilling.
            if (QWidget* w = std::exchange(spare_.overflow, nullptr)) return w;
            auto* more = new QLabel(kOverflowText, body);
            more->setObjectName("arama-cok-sonuc");
            more->setWordWrap(true);
            more->setContentsMargins(20, 6, 20, 2);
            setRelativeFont(more, {0.85});
            setRole(more, "muted");
            return more;
        }
        case RowKind::Header:
            if (!spare_.headers.isEmpty()) {
                auto* header = static_cast<SectionHeader*>(spare_.headers.takeFirst());
                header->setTitle(row.title);
                // The key differs between sections, so a reused header has to take over the new
                // name as well.
                header->setObjectName(row.key);
                return header;
            }
            return sectionHeader(row.title, row.key, body);
        default:
            break;
    }
    // The kinds handled above are the ones that are not cards; whatever is left is drawn by a
    // ListCard.
    return bindCard(row, spare_.cards.isEmpty() ? nullptr : spare_.cards.takeFirst());
}

// Describes the row in a ListCard::Content and then either refills `card` or, if it is null,
// creates a new one. The number of the row comes from `builtRows_`, so this may run only for the
// row about to be appended.
ListCard* GlobalSearchResultsList::bindCard(const Row& row, ListCard* card) {
    const ColorScheme& s = currentTheme().scheme;
    const GlobalSearchResult& r = content_.result;
    QWidget* body = body_;
    // A chevron the card shows already serves again.
    auto trailingChevron = [&] { return card && card->trailing() ? card->trailing() : chevron(body); };
    // A card: its position counts the cards above it, for the stripes.
    const int position = int(cardRows_.indexOf(int(builtRows_.size())));
    // A theme without a tertiary container falls back to the secondary one.
    const QColor itemAccent = s.tertiaryContainer.isValid() ? s.onTertiaryContainer : s.onSecondaryContainer;
    ListCard::Content c;
    c.accent = s.primary;
    c.position = position;
    c.onTap = tapOf(row);
    QString key;
    switch (row.kind) {
        case RowKind::Tool: {
            const ToolSearchEntry& tool = content_.tools[row.index];
            c.icon = tool.icon;
            c.title = tool.title;
            c.subtitle = QStringLiteral("Araç");
            c.trailing = trailingChevron();
            // The card is greyed but keeps its tap, which leads to the login through openTool().
            if (tool.loginNeeded) {
                c.accent = s.outline;
                c.muted = true;
                c.subtitle = AramaSonucPaneli::kLoginNeededText;
            }
            key = QStringLiteral("arac-sonuc-") + tool.title;
            break;
        }
        case RowKind::Drug: {
            const SearchDrug& drug = content_.drugs[row.index];
            c.icon = QStringLiteral("medication");
            c.title = drug.name;
            c.subtitle = drugSubtitle(drug);
            c.trailing = trailingChevron();
            key = QStringLiteral("ilac-sonuc-") + drug.barcode;
            break;
        }
        case RowKind::AllDrugs:
            c.icon = QStringLiteral("list");
            c.title = QStringLiteral("Tümünü İlaç Veritabanı'nda gör (%1)").arg(content_.drugTotal);
            c.trailing = trailingChevron();
            key = QStringLiteral("ilac-sonuc-tumu");
            break;
        case RowKind::Menu: {
            const MenuNode& node = r.menus[row.index];
            c.icon = visualForMenuTitle(node.title).ikon;
            // A menu whose colour cannot be read gets the primary colour.
            c.accent = hexToColor(node.colorHex).value_or(s.primary);
            c.title = node.title;
            // Shows the path of the parent, not of the menu itself; a top-level menu has no
            // subtitle.
            c.subtitle = node.parentId ? r.breadcrumbFor(*node.parentId) : QString();
            c.trailing = trailingChevron();
            key = QStringLiteral("menu-sonuc-") + node.id;
            break;
        }
        case RowKind::Item: {
            const ContentItem& item = r.items[row.index];
            c.icon = contentTypeIcon(item.type);
            c.accent = itemAccent;
            c.title = item.title;
            c.subtitle = r.breadcrumbFor(item.menuNodeId);
            key = QStringLiteral("icerik-sonuc-") + item.id;
            break;
        }
        case RowKind::Note: {
            const ContentItem& item = r.noteHits[row.index].item;
            QString text = item.noteText.value_or(QString());
            // Without a text of its own the item is represented by the text of its file; if there
            // is none, the excerpt is sought in an empty string.
            if (text.isEmpty() && item.fileId) text = content_.documentTexts.value(*item.fileId);
            c.icon = contentTypeIcon(item.type);
            c.accent = itemAccent;
            c.title = item.title;
            c.subtitle = r.breadcrumbFor(item.menuNodeId);
            if (const std::optional<QString> excerpt = noteSearchSnippet(text, r.tokens)) {
                // A refilled card that already shows a snippet keeps that widget and only gets the
                // new text.
                if (auto* snippet = card ? qobject_cast<SearchSnippet*>(card->detail()) : nullptr) {
                    snippet->setText(*excerpt, r.tokens);
                    c.detail = snippet;
                } else {
                    c.detail = new SearchSnippet(*excerpt, r.tokens, body);
                }
            }
            key = QStringLiteral("not-sonuc-") + item.id;
            break;
        }
        default:
            break;
    }
    if (card) {
        card->setContent(c);
    } else {
        card = new ListCard(c, body);
    }
    card->setObjectName(key);
    card->setSelected(position == selected_);
    return card;
}

void GlobalSearchResultsList::moveSelection(int step) {
    if (cardRows_.isEmpty()) return;
    // With ten cards and none selected, a step of 1 gives card 0, a step of 5 card 4 and a step of
    // -1 card 0. From card 8 a step of 5 stops at card 9; the selection does not wrap around.
    const int next = qBound(0, selected_ < 0 ? (step > 0 ? step - 1 : 0) : selected_ + step, cardCount() - 1);
    if (next == selected_) return;
    // Null for a card whose row has not been built yet.
    auto cardAt = [this](int card) -> ListCard* {
        const int row = cardRows_[card];
        return row < builtRows_.size() ? static_cast<ListCard*>(builtRows_[row]) : nullptr;
    };
    if (selected_ >= 0)
        if (ListCard* old = cardAt(selected_)) old->setSelected(false);
    // Set before building, so that bindCard() sees the new selection. The loop then builds on
    // until the chosen row exists: a target one pixel below the built part makes buildTo() add at
    // least one row.
    selected_ = next;
    while (builtRows_.size() <= cardRows_[selected_]) buildTo(builtBottom_ + 1);
    ListCard* card = cardAt(selected_);
    card->setSelected(true);
    // After the layout has placed a card just built.
    QTimer::singleShot(0, this, [this, card = QPointer<ListCard>(card)] {
        // The pointer is null if the card was deleted before the timer fired.
        if (card) scroll_->ensureWidgetVisible(card, 0, 0);
    });
}

// Works on the row data, so the card need not be built. Without a selection the first card is
// opened; false means that there was nothing to open.
bool GlobalSearchResultsList::openSelected() {
    if (cardRows_.isEmpty()) return false;
    const std::function<void()> tap = tapOf(rows_[cardRows_[qMax(0, selected_)]]);
    if (!tap) return false;
    tap();
    return true;
}

// ---- panel

AramaSonucPaneli::AramaSonucPaneli(MenuSearchController* controller, OpenMenu openMenu, OpenItem openItem,
                                   QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      openMenu_(std::move(openMenu)),
      openItem_(std::move(openItem)) {
    setObjectName("arama-sonuc-paneli");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    connect(controller_, &MenuSearchController::changed, this, [this] { refresh(true); });
    // Every colour anew: a refilled card keeps what it drew its chevron with.
    whenThemeChanges(this, [this] { refresh(false); });
    // The first view; there is no list to refill yet.
    refresh(false);
}

// With `refill` the present list is asked to take the new content; without it, or if the list
// declines, the view is replaced. While the controller is busy the progress view takes its place.
void AramaSonucPaneli::refresh(bool refill) {
    const bool busy = controller_->busy();
    // A query of less than two letters shows no results: the hosts put something else in the
    // panel's place then, so the list stays as it is, hidden, and the next search refills it.
    if (refill && !busy && !controller_->active() && qobject_cast<GlobalSearchResultsList*>(shown_)) return;
    GlobalSearchResultsList::Content c;
    if (!busy) {
        c.result = controller_->result();
        c.onOpenMenu = openMenu_;
        c.onOpenItem = openItem_;
        c.tools = controller_->toolHits();
        c.onOpenTool = [this](const ToolSearchEntry& e) { openTool(e); };
        c.drugs = controller_->drugHits();
        c.drugTotal = controller_->drugTotal();
        c.onOpenDrug = [this](const SearchDrug& d) { openDrug(d); };
        c.onShowAllDrugs = [this] { showAllDrugs(); };
        c.emptyText = kEmptyText;
        c.documentTexts = controller_->documentTexts();
    }
    auto* list = qobject_cast<GlobalSearchResultsList*>(shown_);
    // The content is passed as a copy, because it is still needed for a new list if this returns
    // false.
    if (refill && !busy && list && list->setContent(c)) {
        afterRefresh();
        return;
    }
    if (shown_) {
        column_->removeWidget(shown_);
        retireWidget(shown_);
    }
    if (busy) {
        auto* wait = new QWidget(this);
        wait->setObjectName("arama-hazirlaniyor");
        auto* col = new QVBoxLayout(wait);
        col->addStretch(1);
        auto* ring = new ProgressRing(wait, 32, 3);
        col->addWidget(ring, 0, Qt::AlignHCenter);
        auto* text = new QLabel(kPreparingText, wait);
        text->setObjectName("arama-hazirlaniyor-metni");
        text->setAlignment(Qt::AlignCenter);
        setRole(text, "muted");
        col->addSpacing(12);
        col->addWidget(text);
        col->addStretch(2);
        shown_ = wait;
    } else {
        shown_ = new GlobalSearchResultsList(std::move(c), this);
    }
    column_->addWidget(shown_);
    afterRefresh();
}

// Carries out an openSelected() that had to wait for its results. The flag is lowered first,
// because openSelected() raises it again if the controller is waiting once more.
void AramaSonucPaneli::afterRefresh() {
    if (openWhenDone_ && !controller_->busy()) {
        openWhenDone_ = false;
        openSelected();
    }
}

void AramaSonucPaneli::moveSelection(int step) {
    // Does nothing while the progress view is shown.
    if (auto* list = qobject_cast<GlobalSearchResultsList*>(shown_)) list->moveSelection(step);
}

void AramaSonucPaneli::openSelected() {
    // A text typed within the pause, or one the indexes are still built for: open what it finds.
    if (controller_->isWaiting() || controller_->busy()) {
        // Raised before runPending(), so that afterRefresh() already sees it if the controller
        // reports its change during that call.
        openWhenDone_ = true;
        controller_->runPending();
        return;
    }
    // The hidden list still holds the rows of an earlier search; without this test its first card
    // would open for a query that has no results.
    if (!controller_->active()) return;
    if (auto* list = qobject_cast<GlobalSearchResultsList*>(shown_)) list->openSelected();
}

void AramaSonucPaneli::openTool(const ToolSearchEntry& entry) {
    // Returns before the use is recorded, so a tool counts only when it is really opened.
    if (entry.loginNeeded) {
        openLogin(entry);
        return;
    }
    UsageService::instance().recordModule(QStringLiteral("arac:arama/") + entry.title);
    // Above the panel: going back shows the same results.
    if (Navigator* nav = Navigator::of(this)) nav->push(toolSearchScreen(entry));
}

void AramaSonucPaneli::openLogin(const ToolSearchEntry& entry) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // After a login the tool that was clicked opens, above the same words finding it open; a
    // login left without logging in shows the results as they were.
    whenClosed(nav->push(ModuleScreens::make(QStringLiteral("login"))), this, [this, entry] {
        // Runs however the login screen was left, so the results match the present login state.
        if (controller_->active()) controller_->run();
        if (!AuthController::instance().currentUser()) return;
        // The flag is lowered on a copy; with it still set openTool() would lead straight back to
        // the login.
        ToolSearchEntry open = entry;
        open.loginNeeded = false;  // a logged-in user reaches every tool
        openTool(open);
    });
}

void AramaSonucPaneli::openDrug(const SearchDrug& drug) {
    // All drugs share one key here, unlike tools, which are recorded by title.
    UsageService::instance().recordModule(QStringLiteral("arac:arama/ilac"));
    if (Navigator* nav = Navigator::of(this)) nav->push(SearchDrugScreens::card()(drug));
}

// Hands the trimmed query on to the list builder.
void AramaSonucPaneli::showAllDrugs() {
    if (Navigator* nav = Navigator::of(this))
        nav->push(SearchDrugScreens::list()(controller_->query().trimmed()));
}

}  // namespace davo
