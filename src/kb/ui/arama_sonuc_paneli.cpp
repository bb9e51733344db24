#include "kb/ui/arama_sonuc_paneli.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QtMath>

#include "accounts/usage_service.h"
#include "kb/menu_search_controller.h"
#include "kb/menu_visuals.h"
#include "kb/note_plain_text.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "kb/ui/tool_screens.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/search_text.h"

namespace davo {

namespace {

struct DrugScreenSlots {
    SearchDrugScreens::CardBuilder card;
    SearchDrugScreens::ListBuilder list;
    DrugScreenSlots() {
        // The drugs area hands these in at start-up; until then nothing opens.
        card = [](const SearchDrug&) -> QWidget* { return nullptr; };
        list = [](const QString&) -> QWidget* { return nullptr; };
    }
};

DrugScreenSlots& drugSlots() {
    static DrugScreenSlots s;
    return s;
}

QLabel* chevron(QWidget* parent) {
    auto* c = new QLabel(parent);
    c->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), currentTheme().scheme.outline, 22,
                                       parent->devicePixelRatioF()));
    return c;
}

QWidget* sectionHeader(const QString& title, const QString& key, QWidget* parent) {
    QWidget* header = listSectionHeader(title, parent);
    header->setObjectName(key);
    return header;
}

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
    return drugSlots().card;
}
SearchDrugScreens::ListBuilder& SearchDrugScreens::list() {
    return drugSlots().list;
}
void SearchDrugScreens::resetForTests() {
    drugSlots() = DrugScreenSlots();
}

// ---- snippet

SearchSnippet::SearchSnippet(const QString& text, const QStringList& tokens, QWidget* parent)
    : QWidget(parent), text_(text), tokens_(tokens) {
    setObjectName("arama-ozet");
    setRelativeFont(this, {0.88});
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SearchSnippet::layOut(QTextLayout& layout, const QString& text, int width) const {
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const QTextCharFormat mark = highlightFormat(QTextCharFormat());
    for (const TextRange& r : highlightRanges(text, tokens_))
        formats.append({static_cast<int>(r.first), static_cast<int>(r.second - r.first), mark});
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    for (int n = 0; n <= kMaxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(qMax(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

std::pair<QString, int> SearchSnippet::fit(int width) const {
    QString text = text_;
    QTextLayout layout;
    layOut(layout, text, width);
    if (layout.lineCount() > kMaxLines) {
        // Cut at the end of the last line that may show and make room for the "…"; a few
        // rounds at most, each shorter by a word's worth.
        const QTextLine last = layout.lineAt(kMaxLines - 1);
        qsizetype end = last.textStart() + last.textLength();
        for (int round = 0; round < 12 && end > 0; ++round) {
            text = text_.left(end).trimmed() + QStringLiteral("…");
            layOut(layout, text, width);
            if (layout.lineCount() <= kMaxLines) break;
            end -= qMax<qsizetype>(1, (end - last.textStart()) / 4);
        }
    }
    int height = 0;
    for (int i = 0; i < qMin(layout.lineCount(), kMaxLines); ++i) height += qCeil(layout.lineAt(i).height());
    return {text, height};
}

QString SearchSnippet::shownText() const {
    return fit(width() > 0 ? width() : 400).first;
}

int SearchSnippet::heightForWidth(int width) const {
    return fit(width).second;
}

QSize SearchSnippet::sizeHint() const {
    return {400, heightForWidth(400)};
}

QSize SearchSnippet::minimumSizeHint() const {
    return {40, fontMetrics().height()};
}

void SearchSnippet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(currentTheme().mutedText);
    QTextLayout layout;
    layOut(layout, fit(width()).first, width());
    // The whole layout, so that the marks' backgrounds are drawn too; it holds three lines at most.
    layout.draw(&p, QPointF(0, 0));
}

// ---- results list

GlobalSearchResultsList::GlobalSearchResultsList(Content content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)) {
    setObjectName("arama-sonuclari");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    const bool nothing = content_.result.isEmpty() && content_.tools.isEmpty() && content_.drugs.isEmpty();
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
    col->addWidget(buildList());
}

QWidget* GlobalSearchResultsList::buildList() {
    const ColorScheme& s = currentTheme().scheme;
    const GlobalSearchResult& r = content_.result;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("arama-listesi");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 4, 0, 16);
    col->setSpacing(0);
    int position = 0;

    if (r.hint) {
        auto* row = new QWidget(body);
        row->setObjectName("arama-ipucu");
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(20, 8, 20, 4);
        auto* bulb = new QLabel(row);
        bulb->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("lightbulb_outline"), s.primary, 16, devicePixelRatioF()));
        auto* text = new QLabel(*r.hint, row);
        text->setObjectName("arama-ipucu-metni");
        text->setWordWrap(true);
        setRelativeFont(text, {0.88});
        setRole(text, "primaryText");
        line->addWidget(bulb, 0, Qt::AlignTop);
        line->addWidget(text, 1);
        col->addWidget(row);
    }
    if (r.moreTitles) {
        auto* more = new QLabel(kOverflowText, body);
        more->setObjectName("arama-cok-sonuc");
        more->setWordWrap(true);
        more->setContentsMargins(20, 6, 20, 2);
        setRelativeFont(more, {0.85});
        setRole(more, "muted");
        col->addWidget(more);
    }

    if (!content_.tools.isEmpty()) {
        col->addWidget(
            sectionHeader(QStringLiteral("Araçlar"), QStringLiteral("arama-baslik-araclar"), body));
        for (const ToolSearchEntry& tool : content_.tools) {
            ListCard::Content c;
            c.icon = tool.icon;
            c.accent = s.primary;
            c.title = tool.title;
            c.subtitle = QStringLiteral("Araç");
            c.trailing = chevron(body);
            c.position = position++;
            if (content_.onOpenTool) c.onTap = [open = content_.onOpenTool, tool] { open(tool); };
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("arac-sonuc-") + tool.title);
            col->addWidget(card);
        }
    }

    if (!content_.drugs.isEmpty()) {
        const bool more = content_.drugTotal > content_.drugs.size();
        const QString title = more ? QStringLiteral("İlaç Veritabanı (%1 ilaç)").arg(content_.drugTotal)
                                   : QStringLiteral("İlaç Veritabanı");
        col->addWidget(sectionHeader(title, QStringLiteral("arama-baslik-ilac"), body));
        for (const SearchDrug& drug : content_.drugs) {
            ListCard::Content c;
            c.icon = QStringLiteral("medication");
            c.accent = s.primary;
            c.title = drug.name;
            c.subtitle = drugSubtitle(drug);
            c.trailing = chevron(body);
            c.position = position++;
            if (content_.onOpenDrug) c.onTap = [open = content_.onOpenDrug, drug] { open(drug); };
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("ilac-sonuc-") + drug.barcode);
            col->addWidget(card);
        }
        if (more && content_.onShowAllDrugs) {
            ListCard::Content c;
            c.icon = QStringLiteral("list");
            c.accent = s.primary;
            c.title = QStringLiteral("Tümünü İlaç Veritabanı'nda gör (%1)").arg(content_.drugTotal);
            c.trailing = chevron(body);
            c.position = position++;
            c.onTap = content_.onShowAllDrugs;
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("ilac-sonuc-tumu"));
            col->addWidget(card);
        }
    }

    if (!r.menus.isEmpty()) {
        col->addWidget(
            sectionHeader(QStringLiteral("Menüler"), QStringLiteral("arama-baslik-menuler"), body));
        for (const MenuNode& node : r.menus) {
            ListCard::Content c;
            c.icon = visualForMenuTitle(node.title).ikon;
            c.accent = hexToColor(node.colorHex).value_or(s.primary);
            c.title = node.title;
            c.subtitle = node.parentId ? r.breadcrumbFor(*node.parentId) : QString();
            c.trailing = chevron(body);
            c.position = position++;
            if (content_.onOpenMenu) c.onTap = [open = content_.onOpenMenu, node] { open(node); };
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("menu-sonuc-") + node.id);
            col->addWidget(card);
        }
    }

    const QColor itemAccent = s.tertiaryContainer.isValid() ? s.onTertiaryContainer : s.onSecondaryContainer;
    if (!r.items.isEmpty()) {
        col->addWidget(
            sectionHeader(QStringLiteral("İçerikler"), QStringLiteral("arama-baslik-icerikler"), body));
        for (const ContentItem& item : r.items) {
            ListCard::Content c;
            c.icon = contentTypeIcon(item.type);
            c.accent = itemAccent;
            c.title = item.title;
            c.subtitle = r.breadcrumbFor(item.menuNodeId);
            c.position = position++;
            if (content_.onOpenItem) c.onTap = [open = content_.onOpenItem, item] { open(item, {}); };
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("icerik-sonuc-") + item.id);
            col->addWidget(card);
        }
    }

    if (!r.noteHits.isEmpty()) {
        QString title = QStringLiteral("Not içeriğinde");
        if (r.moreNotes) title += QStringLiteral(" (en çok eşleşen 60)");
        col->addWidget(sectionHeader(title, QStringLiteral("arama-baslik-notlar"), body));
        for (const NoteSearchHit& hit : r.noteHits) {
            const ContentItem& item = hit.item;
            QString text = item.noteText.value_or(QString());
            if (text.isEmpty() && item.fileId) text = content_.documentTexts.value(*item.fileId);
            ListCard::Content c;
            c.icon = contentTypeIcon(item.type);
            c.accent = itemAccent;
            c.title = item.title;
            c.subtitle = r.breadcrumbFor(item.menuNodeId);
            if (const std::optional<QString> excerpt = noteSearchSnippet(text, r.tokens))
                c.detail = new SearchSnippet(*excerpt, r.tokens, body);
            c.position = position++;
            if (content_.onOpenItem)
                c.onTap = [open = content_.onOpenItem, item, tokens = r.tokens] { open(item, tokens); };
            auto* card = new ListCard(c, body);
            card->setObjectName(QStringLiteral("not-sonuc-") + item.id);
            col->addWidget(card);
        }
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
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
    connect(controller_, &MenuSearchController::changed, this, &AramaSonucPaneli::refresh);
    whenThemeChanges(this, [this] { refresh(); });
    refresh();
}

void AramaSonucPaneli::refresh() {
    if (shown_) {
        column_->removeWidget(shown_);
        shown_->hide();
        shown_->setParent(nullptr);
        shown_->deleteLater();
    }
    if (controller_->busy()) {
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
        GlobalSearchResultsList::Content c;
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
        shown_ = new GlobalSearchResultsList(std::move(c), this);
    }
    column_->addWidget(shown_);
}

void AramaSonucPaneli::openTool(const ToolSearchEntry& entry) {
    UsageService::instance().recordModule(QStringLiteral("arac:arama/") + entry.title);
    // Above the panel: going back shows the same results.
    if (Navigator* nav = Navigator::of(this)) nav->push(toolSearchScreen(entry));
}

void AramaSonucPaneli::openDrug(const SearchDrug& drug) {
    UsageService::instance().recordModule(QStringLiteral("arac:arama/ilac"));
    if (Navigator* nav = Navigator::of(this)) nav->push(SearchDrugScreens::card()(drug));
}

void AramaSonucPaneli::showAllDrugs() {
    if (Navigator* nav = Navigator::of(this))
        nav->push(SearchDrugScreens::list()(controller_->query().trimmed()));
}

}  // namespace davo
