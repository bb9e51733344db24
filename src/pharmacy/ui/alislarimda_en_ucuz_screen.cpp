/*
 * Shows, for each product, the best and the newest purchase as a card that folds open to its
 * depots, with a search field, period chips and a sort switch above. Data runs one way: load reads
 * lines_, rebuildProducts groups them into products_, redrawList filters and orders those into
 * visible_, and buildMoreCards turns visible_ into cards in batches. A change enters this chain at
 * the step it affects, so a new period starts at the grouping and a new search word at the list.
 * products_ and visible_ hold pointers into lines_.
 */
#include "pharmacy/ui/alislarimda_en_ucuz_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/box_store.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_format.h"
#include "pharmacy/tool_titles.h"
#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "ui/kit/themed_icon.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

constexpr int kCardsPerBatch = 30;
// Below this the newest purchase counts as the best one (rounding of imported prices).
constexpr double kSpreadShown = 0.0005;

// Plain text is forced because product and depot names come from imported data, and a label would
// otherwise read tag-like text in them as markup.
QLabel* line(const QString& text, QWidget* parent, const QString& key = {}) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (!key.isEmpty()) label->setObjectName(key);
    return label;
}

QString cardKey(const ProductPurchases& p) {
    return QStringLiteral("purchase-best-") + p.barcode + QLatin1Char('-') + p.name;
}

QString bestLineText(const ProductPurchases& p) {
    // The row keeps its depot as imported, possibly empty, so the fallback name that bestPurchases
    // gave the group has to be applied again here.
    const PurchaseRow& c = *p.cheapest;
    return QStringLiteral("En iyi: ") + formatMoneyDisplay(c.purchasePrice) + QStringLiteral(" · ") +
           (c.depot.isEmpty() ? kUnknownDepot : c.depot) + QStringLiteral(" · ") + formatDateShort(c.date);
}

QString lastLineText(const ProductPurchases& p) {
    const PurchaseRow& n = *p.newest;
    QString text = QStringLiteral("Son alış: ") + formatMoneyDisplay(n.purchasePrice) +
                   QStringLiteral(" · ") + formatDateShort(n.date);
    const double spread = purchaseSpread(p);
    // A best price of 100.00 and a newest of 100.04 differ by 0.0004 and show no note; 100.10
    // gives 0.001 and does.
    if (spread > kSpreadShown)
        text += QStringLiteral(" · en iyiden ") + pct(spread) + QStringLiteral(" pahalı");
    return text + QStringLiteral(" · %1 depo").arg(p.depots.size());
}

// The depot blocks and the barcode, built when the card first opens.
void fillDetails(QVBoxLayout* col, QWidget* host, const ProductPurchases& p) {
    if (!p.barcode.isEmpty()) {
        QLabel* barcode =
            line(QStringLiteral("Barkod: ") + p.barcode, host, QStringLiteral("purchase-best-barcode"));
        barcode->setTextInteractionFlags(Qt::TextSelectableByMouse);
        col->addWidget(barcode);
    }
    for (int i = 0; i < p.depots.size(); ++i) {
        const DepotPurchase& d = p.depots[i];
        auto* block = new QWidget(host);
        block->setObjectName(QStringLiteral("purchase-best-depot-%1").arg(i));
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(0, 6, 0, 0);
        b->setSpacing(2);
        QLabel* heading = line(d.depot + QStringLiteral(" (%1 alış)").arg(d.count), block,
                               QStringLiteral("purchase-best-depot-heading"));
        setRelativeFont(heading, FontStyle(1.0, QFont::Bold));
        // bestPurchases puts the depot with the lowest price first, so the first block gets the
        // colour of the best price.
        if (i == 0) kit::setTextColor(heading, currentTheme().status.ok);
        b->addWidget(heading);
        b->addWidget(line(QStringLiteral("Son alış: ") + purchaseLineText(*d.newest), block,
                          QStringLiteral("purchase-best-depot-last")));
        // Compared by address. When the newest line also has the lowest price, the tie rules of
        // bestPurchases settle on the same row, so a second line appears only if another purchase
        // was cheaper.
        if (d.cheapest != d.newest)
            b->addWidget(line(QStringLiteral("En iyi: ") + purchaseLineText(*d.cheapest), block,
                              QStringLiteral("purchase-best-depot-best")));
        col->addWidget(block);
    }
}

// One product: name, best and newest purchase; a tap folds the depot blocks open.
QWidget* productCard(const ProductPurchases& p, QWidget* parent) {
    QFrame* card = kit::card(parent, cardKey(p));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(0);

    auto* tile = new TapCard(card);
    tile->setObjectName("purchase-best-tile");
    tile->setFlat(true);
    tile->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = line(p.name, tile, QStringLiteral("purchase-best-name"));
    setRelativeFont(title, FontStyle(1.0, QFont::Bold));
    texts->addWidget(title);
    QLabel* best = line(bestLineText(p), tile, QStringLiteral("purchase-best-best"));
    setRelativeFont(best, FontStyle(0.95, QFont::DemiBold));
    kit::setTextColor(best, currentTheme().status.ok);
    texts->addWidget(best);
    QLabel* last = line(lastLineText(p), tile, QStringLiteral("purchase-best-last"));
    setRelativeFont(last, FontStyle(0.95));
    const AppTheme& t = currentTheme();
    kit::setTextColor(last, purchaseSpread(p) > kSpreadShown ? t.scheme.error : t.mutedText);
    texts->addWidget(last);
    row->addLayout(texts, 1);
    auto* chevron = new QLabel(tile);
    setThemedIcon(chevron, QStringLiteral("expand_more"), Ink::OnSurfaceVariant, 22);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // Clicks on the labels have to reach the button below them. The loop sees only labels that
    // exist by now, so one added to the tile later needs the attribute set on its own.
    for (QLabel* l : tile->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(tile);

    auto* details = new QWidget(card);
    details->setObjectName("purchase-best-details");
    auto* detailCol = new QVBoxLayout(details);
    detailCol->setContentsMargins(12, 0, 12, 10);
    detailCol->setSpacing(4);
    details->hide();
    col->addWidget(details);

    // The product is copied: the screen may rebuild its list while the card still exists.
    QObject::connect(tile, &QPushButton::clicked, card, [details, detailCol, chevron, p] {
        // The first tap finds the layout empty and fills it; later ones only show or hide what is
        // there.
        if (detailCol->isEmpty()) fillDetails(detailCol, details, p);
        const bool open = !details->isVisible();
        details->setVisible(open);
        setThemedIcon(chevron, open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                      Ink::OnSurfaceVariant, 22);
    });
    return card;
}

// The content follows the width of the view, which lets the wrapped labels break at the window's
// edge instead of running past it.
QScrollArea* plainScroll(QWidget* parent, const QString& key) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

}  // namespace

// The upload button and body_ have to exist before load, because rebuildBody sets the button's
// visibility and fills body_.
AlislarimdaEnUcuzScreen::AlislarimdaEnUcuzScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("alislarimda-en-ucuz-screen");
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new AppBar(QString(tool_titles::kCheapestPurchases), this);
    upload_ = bar->addIconButton(QStringLiteral("upload"), QStringLiteral("Veri yükle"),
                                 QStringLiteral("purchase-best-upload"));
    connect(upload_, &QToolButton::clicked, this, &AlislarimdaEnUcuzScreen::openImport);
    page->addWidget(bar);
    auto* host = new QWidget(this);
    body_ = new QVBoxLayout(host);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    page->addWidget(host, 1);
    // Text colours are picked when the cards are built, so a new theme needs the body built again;
    // the data is left as it is.
    whenThemeChanges(this, [this] { rebuildBody(); });
    load();
}

void AlislarimdaEnUcuzScreen::load() {
    // products_ points into lines_: drop it before the lines change.
    products_.clear();
    visible_.clear();
    // A closed box counts as no data, which leads to the empty state.
    lines_ = BoxStore::isBoxOpen(PharmacyDataRepository::kBox) ? PharmacyDataRepository().purchases()
                                                               : QList<PurchaseRow>();
    rebuildProducts();
    rebuildBody();
}

// The period counts back from the newest imported line, not from today: with a newest line of 20
// June and 3 months it starts on 20 March. Without months_ the start is empty and all dates count.
void AlislarimdaEnUcuzScreen::rebuildProducts() {
    products_ = bestPurchases(lines_, purchasePeriodStart(lines_, months_));
}

// In the empty state there are no chips to update, so the choice is only remembered and shows when
// the main view is next built.
void AlislarimdaEnUcuzScreen::setMonths(std::optional<int> months) {
    months_ = months;
    rebuildProducts();
    if (!chipRow_) return;
    // Each chip flips its own check mark when clicked, so all are made again from months_; tapping
    // the active period would otherwise leave it unchecked.
    rebuildChips();
    redrawList();
}

void AlislarimdaEnUcuzScreen::setSpreadFirst(bool on) {
    spreadFirst_ = on;
    if (!chipRow_) return;
    rebuildChips();
    redrawList();
}

void AlislarimdaEnUcuzScreen::openImport() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // The navigator is looked up again at closing time, and the data is read again only if this
    // screen is then on top.
    whenClosed(nav->push(new PharmacyDataImportScreen), this, [this] {
        if (Navigator* n = Navigator::of(this); n && n->top() == this) load();
    });
}

// Builds either the empty state or the main view from scratch. The search text is read before the
// old widgets go, as the field is among them; passing through the empty state loses it.
void AlislarimdaEnUcuzScreen::rebuildBody() {
    const QString query = search_ ? search_->text() : QString();
    clearLayout(body_);
    // These pointed to widgets just cleared. setMonths, setSpreadFirst, redrawList and
    // buildMoreCards test for null to learn that the main view is absent.
    search_ = nullptr;
    chipRow_ = nullptr;
    listHost_ = nullptr;
    listScroll_ = nullptr;
    listColumn_ = nullptr;
    upload_->setVisible(!lines_.isEmpty());
    if (lines_.isEmpty()) {
        body_->addWidget(buildEmptyState(), 1);
        return;
    }
    body_->addWidget(buildMain(), 1);
    if (!query.isEmpty()) search_->setText(query);  // redraws through textChanged
}

QWidget* AlislarimdaEnUcuzScreen::buildEmptyState() {
    QScrollArea* scroll = plainScroll(body_->parentWidget(), QStringLiteral("purchase-best-empty"));
    auto* inner = new QWidget(scroll);
    QVBoxLayout* col = centredColumn(inner, 520, 24);
    col->setSpacing(12);
    col->addStretch(1);
    QLabel* icon = kit::iconLabel(inner, QStringLiteral("price_check"), Ink::Primary, 56);
    icon->setAlignment(Qt::AlignCenter);
    col->addWidget(icon);
    QLabel* title =
        line(QStringLiteral("Alım verisi yüklenmemiş"), inner, QStringLiteral("purchase-best-empty-title"));
    setRelativeFont(title, FontStyle(1.2, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    QLabel* text =
        line(QStringLiteral("Bu ekran, eczane programınızdan (Botanik) yüklediğiniz giriş faturası "
                            "satırlarını kullanır. Yüklemek için: Vazed Orivuzu → Eczane Analizi → "
                            "Veri yükle."),
             inner, QStringLiteral("purchase-best-empty-text"));
    text->setAlignment(Qt::AlignCenter);
    col->addWidget(text);
    auto* load = new QPushButton(QStringLiteral("Veri yükle"), inner);
    load->setObjectName("purchase-best-empty-upload");
    setRole(load, "filled");
    setThemedIcon(load, QStringLiteral("upload"), Ink::OnPrimary, 18);
    connect(load, &QPushButton::clicked, this, &AlislarimdaEnUcuzScreen::openImport);
    col->addWidget(load, 0, Qt::AlignHCenter);
    col->addStretch(1);
    scroll->setWidget(inner);
    return scroll;
}

// The search field must be made before the list, because redrawList reads search_ as soon as
// listHost_ is set.
QWidget* AlislarimdaEnUcuzScreen::buildMain() {
    auto* main = new QWidget(body_->parentWidget());
    main->setObjectName("purchase-best-main");
    auto* col = new QVBoxLayout(main);
    col->setContentsMargins(12, 12, 12, 0);
    col->setSpacing(8);

    search_ = listSearchField(QStringLiteral("purchase-best-search"), QStringLiteral("Ürün adı ya da barkod"),
                              main, 20);
    search_->setAccessibleName(search_->placeholderText());
    search_->setMinimumHeight(40);
    connect(search_, &QLineEdit::textChanged, this, [this] { redrawList(); });
    col->addWidget(search_);

    // A scroll area lets the chips slide sideways in a narrow window instead of widening the whole
    // screen.
    QScrollArea* chips = plainScroll(main, QStringLiteral("purchase-best-chips"));
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* chipBody = new QWidget(chips);
    chipRow_ = new QHBoxLayout(chipBody);
    chipRow_->setContentsMargins(0, 0, 0, 0);
    chipRow_->setSpacing(8);
    chips->setWidget(chipBody);
    col->addWidget(chips);
    rebuildChips();
    // One row of chips, with room for the scroll bar a narrow window needs.
    if (QLayoutItem* first = chipRow_->itemAt(0))
        chips->setFixedHeight(first->widget()->sizeHint().height() +
                              chips->horizontalScrollBar()->sizeHint().height());

    auto* listHost = new QWidget(main);
    listHost_ = new QVBoxLayout(listHost);
    listHost_->setContentsMargins(0, 0, 0, 0);
    listHost_->setSpacing(6);
    col->addWidget(listHost, 1);
    redrawList();
    return main;
}

void AlislarimdaEnUcuzScreen::rebuildChips() {
    clearLayout(chipRow_);
    QWidget* host = chipRow_->parentWidget();
    struct Period {
        const char* text;
        const char* key;
        std::optional<int> months;
    };
    const Period periods[] = {
        {"Son 3 ay", "3", 3}, {"Son 6 ay", "6", 6}, {"Son 12 ay", "12", 12}, {"Tümü", "all", std::nullopt}};
    for (const Period& period : periods) {
        auto* chip = new Chip(QString::fromUtf8(period.text), QString(), host);
        chip->setObjectName(QStringLiteral("purchase-best-period-") + QLatin1String(period.key));
        chip->setCheckable(true);
        // An empty months_ equals the empty value of the last period, so "Tümü" is marked when no
        // limit is set.
        chip->setChecked(period.months == months_);
        // period refers to a local array that is gone by the time of the click, so the value is
        // copied.
        const std::optional<int> value = period.months;
        connect(chip, &QPushButton::clicked, this, [this, value] { setMonths(value); });
        chipRow_->addWidget(chip);
    }
    auto* sort = new Chip(QStringLiteral("Farkı büyük olan başta"), QString(), host);
    sort->setObjectName("purchase-best-sort");
    sort->setCheckable(true);
    sort->setChecked(spreadFirst_);
    connect(sort, &QPushButton::clicked, this, [this] { setSpreadFirst(!spreadFirst_); });
    chipRow_->addWidget(sort);
    chipRow_->addStretch(1);
}

void AlislarimdaEnUcuzScreen::redrawList() {
    if (!listHost_) return;
    // Starts from the full products_ each time, so a shortened query brings products back.
    visible_ = searchPurchases(products_, search_->text());
    if (spreadFirst_) visible_ = sortedBySpread(visible_);
    clearLayout(listHost_);
    // Both pointed into the list just cleared. They stay null when nothing matches, and
    // buildMoreCards then has nothing to do.
    listScroll_ = nullptr;
    listColumn_ = nullptr;
    built_ = 0;
    QWidget* host = listHost_->parentWidget();

    QLabel* info =
        line(QString::number(visible_.size()) +
                 QStringLiteral(" ürün · Maliyet, gelen kutu başına gerçek alıştır (iskonto ve mal "
                                "fazlası düşülmüş, KDV dahil). Dönem, verideki en yeni alıştan geriye "
                                "sayılır; zamlı ürünlerde eski alışlar ucuz görünür, «etiketin "
                                "%\u2019si» zamdan etkilenmez."),
             host, QStringLiteral("purchase-best-info"));
    setRelativeFont(info, FontStyle(0.85));
    setRole(info, "muted");
    listHost_->addWidget(info);

    if (visible_.isEmpty()) {
        QLabel* none = line(QStringLiteral("Bu aramaya ve döneme uyan alış yok."), host,
                            QStringLiteral("purchase-best-none"));
        none->setAlignment(Qt::AlignCenter);
        listHost_->addWidget(none, 1);
        return;
    }
    listScroll_ = plainScroll(host, QStringLiteral("purchase-best-list"));
    auto* inner = new QWidget(listScroll_);
    listColumn_ = new QVBoxLayout(inner);
    listColumn_->setContentsMargins(0, 0, 0, 12);
    listColumn_->setSpacing(6);
    // Keeps a short list at the top; new cards are inserted before it, so it must stay the last
    // item.
    listColumn_->addStretch(1);
    listScroll_->setWidget(inner);
    listHost_->addWidget(listScroll_, 1);
    // Cards are built a batch at a time as the list nears its end.
    connect(listScroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // With a maximum of 5000 the next batch comes at 4400, before the reader reaches the end.
        // The added cards raise the maximum, which moves that point further down.
        if (listScroll_ && value >= listScroll_->verticalScrollBar()->maximum() - 600) buildMoreCards();
    });
    buildMoreCards();
}

// built_ is both the number of cards made and the index of the next one: 70 products come as 30,
// then 30, then 10. At the end further calls return at once.
void AlislarimdaEnUcuzScreen::buildMoreCards() {
    if (!listColumn_ || built_ >= visible_.size()) return;
    QWidget* inner = listColumn_->parentWidget();
    const int end = std::min(int(visible_.size()), built_ + kCardsPerBatch);
    for (; built_ < end; ++built_)
        listColumn_->insertWidget(listColumn_->count() - 1, productCard(visible_[built_], inner));
}

}  // namespace davo
