/*
 * Builds a hub page from a load panel, a card for each tool and a bell with the sum of the
 * reminder counts. Reading and drawing are separate steps: reload() fetches the counts and the
 * load into members, and rebuild() draws the page from those members. A theme change needs only
 * the second step, while closing a screen opened from here runs both. The load bar and its panel
 * are made new on each rebuild and hold fixed values.
 */
#include "finance/ui/benim_hayatim_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "reminders/reminder_service.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/money_format.h"

namespace davo {

QList<HubTile> benimHayatimFeatures() {
    return ToolScreens::hubTiles(QString(tool_keys::kMyLifeCode));
}

QList<AracMaddesi> benimHayatimMaddeleri() {
    return ToolScreens::hubTileEntries(QString(tool_keys::kMyLifeCode));
}

LoadBar::LoadBar(const QList<LoadRow>& rows, QWidget* parent) : QWidget(parent) {
    setObjectName("yuk-cubugu");
    setFixedHeight(14);
    QList<double> amounts;
    for (const LoadRow& r : rows) amounts.append(r.amount);
    // loadShares gives one share per row in the same order, which lets the loop below pair colours
    // and shares by index.
    const QList<double> shares = loadShares(amounts);
    for (int i = 0; i < rows.size(); ++i) segments_.append({QColor::fromRgba(rows[i].color), shares[i]});
}

void LoadBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Clipping to the pill rounds the outer ends of the bar while the segments themselves are
    // plain rectangles. At the fixed height of 14 the corner radius is 7.
    p.setClipPath(pill);
    // The background is drawn first and stays visible when there are no segments.
    p.fillRect(r, currentTheme().scheme.surfaceContainerHighest);
    // Holds the left edge of the next segment. In a bar 300 wide, shares of 0.75 and 0.25 give a
    // first segment from 0 to 225 and a last one from 225 to the end, where the clip cuts off the
    // extra pixel.
    double x = r.left();
    for (int i = 0; i < segments_.size(); ++i) {
        // The last segment runs to the end, so rounding leaves no gap.
        const double w = i + 1 == segments_.size() ? r.right() - x + 1 : r.width() * segments_[i].second;
        p.fillRect(QRectF(x, r.top(), w, r.height()), segments_[i].first);
        x += w;
    }
}

LoadBreakdownPanel::LoadBreakdownPanel(const PersonalLoad& load, QWidget* parent) : QFrame(parent) {
    setObjectName("yuk-paneli");
    setRole(this, "card");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(10);
    auto* header = new QHBoxLayout();
    auto* title = home_card::boldText(this, QStringLiteral("Aylık Finansal Yük Dağılımı"));
    auto* total = home_card::boldText(this, formatMoneyDisplay(load.total()));
    total->setObjectName("yuk-toplam");
    header->addWidget(title, 1);
    header->addWidget(total);
    col->addLayout(header);
    // The bar and the legend use the same rows, so their colours and order agree and a part of 0
    // appears in neither.
    const QList<LoadRow> rows = loadRows(load);
    bar_ = new LoadBar(rows, this);
    col->addWidget(bar_);
    auto* legendBox = new QWidget(this);
    // A flow layout lets the legend entries wrap onto another line when the panel is narrow.
    auto* legend = new FlowLayout(legendBox, 14, 6);
    legend->setContentsMargins(0, 0, 0, 0);
    for (const LoadRow& r : rows) {
        auto* item = new QWidget(legendBox);
        auto* line = new QHBoxLayout(item);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto* dot = new QLabel(item);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 5px;").arg(QColor::fromRgba(r.color).name()));
        auto* text =
            new QLabel(r.label + QStringLiteral(": ") + formatMoneyFromCents(std::llround(r.amount * 100.0)) +
                           QStringLiteral(" TL"),
                       item);
        text->setObjectName("yuk-satir");
        line->addWidget(dot);
        line->addWidget(text);
        legend->addWidget(item);
    }
    col->addWidget(legendBox);
}

BenimHayatimScreen::BenimHayatimScreen(PersonalHubSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("benim-hayatim");
    auto* page = new ScreenPage(QString(tool_keys::kMyLife), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    column_ = page->column();
    column_->setSpacing(8);

    // The bell with the sum of the tiles' counts over its upper right corner.
    const BellWithBadge bell = addBellWithBadge(page->appBar(), QStringLiteral("benim-hayatim-zil"),
                                                QStringLiteral("benim-hayatim-zil-rozet"));
    bell_ = bell.bell;
    bellBadge_ = bell.badge;
    connect(bell_, &QToolButton::clicked, this, [this] { open(new RemindersScreen); });

    menu_ = page->appBar()->addIconButton(QStringLiteral("more_vert"), QStringLiteral("Diğer"),
                                          QStringLiteral("benim-hayatim-menu"));
    // The button is the menu's parent because setMenu() does not take ownership.
    auto* menu = new QMenu(menu_);
    QAction* banks = menu->addAction(QStringLiteral("Banka Listesi"));
    banks->setObjectName("benim-hayatim-banka-listesi");
    connect(banks, &QAction::triggered, this,
            [this] { open(ModuleScreens::make(QStringLiteral("bank-list"))); });
    menu_->setMenu(menu);
    // Opens the menu as soon as the button is pressed, as the button has no action of its own.
    menu_->setPopupMode(QToolButton::InstantPopup);

    whenThemeChanges(this, [this] { rebuild(); });
    // Comes last because reload() ends in rebuild(), which uses the column, the bell and its
    // badge.
    reload();
}

void BenimHayatimScreen::reload() {
    // Counts attempts, so a reload whose read fails is included.
    ++reloads_;
    try {
        // Both read first, then both shown: a failure changes nothing.
        QMap<QString, int> counts = reminderCountsByTile(benimHayatimFeatures(), sources_.reminders());
        const PersonalLoad load = readPersonalLoad(sources_);
        // Nothing is assigned until both reads have succeeded. If either throws, the rebuild below
        // draws the previous figures again, or the initial empty ones on the first load.
        counts_ = std::move(counts);
        load_ = load;
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Veriler okunamadı"));
    }
    rebuild();
}

void BenimHayatimScreen::rebuild() {
    int sum = 0;
    // Tiles with 2 and 3 reminders put 5 on the bell.
    for (int n : counts_) sum += n;
    showBellCount({bell_, bellBadge_}, sum);

    // The old cards and the closing stretch have to go first, otherwise each rebuild would append
    // a second set below them.
    clearLayout(column_);
    // Without any load the panel is left out altogether, so no empty bar is shown.
    if (load_.total() > 0) column_->addWidget(new LoadBreakdownPanel(load_));
    for (const HubTile& f : benimHayatimFeatures()) {
        // The counts are looked up by tile title, and a title without an entry gives 0. A
        // different key in reminderCountsByTile would therefore make the counts vanish without an
        // error.
        TapCard* card =
            countedModuleCard(f.key, f.title, f.subtitle, f.icon, f.color, counts_.value(f.title));
        // Copied for the lambda because the tile list is a temporary that ends with this loop,
        // long before a click.
        const ScreenBuilder build = f.builder;
        connect(card, &TapCard::clicked, this, [this, build] { open(build()); });
        column_->addWidget(card);
    }
    // Takes up the spare height so the cards stay together at the top.
    column_->addStretch(1);
}

// Takes over the screen it is given: the navigator receives it, or it is deleted here when there
// is none. The page is read again once the opened screen closes, since reminders or payments may
// have changed there.
void BenimHayatimScreen::open(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
