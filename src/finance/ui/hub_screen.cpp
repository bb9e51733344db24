/*
 * Shows the month's payment summary above a column of cards that open other screens. reload()
 * reads the figures into month_ and calls rebuild(), which clears the column and fills it again
 * from month_ and the catalogue's tiles. A theme change runs rebuild() alone, so it repaints
 * without reading the data. open() closes the circle: when the opened screen is closed, reload()
 * runs again.
 */
#include "finance/ui/hub_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The key becomes the object name of the amount label, not of the box, so a lookup by that name
// finds the figure itself.
QWidget* summaryColumn(QWidget* parent, const QString& caption, double amount, const QString& key) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* label = new QLabel(caption, box);
    setRole(label, "muted");
    setRelativeFont(label, FontStyle(0.9));
    auto* value = home_card::boldText(box, formatMoneyDisplay(amount));
    value->setObjectName(key);
    col->addWidget(label);
    col->addWidget(value);
    return box;
}

// Created without a parent; the column's layout gives it one when rebuild() adds it. The figures
// are shown as they stand in HubMonth, and nothing is summed here.
QWidget* summaryPanel(const HubMonth& m) {
    auto* panel = new QFrame();
    panel->setObjectName("ay-ozet");
    setRole(panel, "card");
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    col->addWidget(home_card::boldText(panel, QStringLiteral("Bu Ay Ödeme Özeti")));
    QString line = QStringLiteral("Çek/Senet, Banka Kredisi ve Sigorta tutarları");
    // The subtitle names the amounts of the general account only when they add something. With
    // fixed = 0 it lists cheques and notes, loans and insurance alone.
    if (m.fixed > 0)
        line +=
            QStringLiteral(" + genel hesaba dahil edilen araç/tazminat/masraf/kredi kartı/kira tutarları");
    auto* subtitle = bodyText(line, panel);
    subtitle->setObjectName("ay-ozet-alt");
    setRole(subtitle, "muted");
    col->addWidget(subtitle);
    auto* row = new QHBoxLayout();
    row->addWidget(summaryColumn(panel, QStringLiteral("Toplam"), m.total, QStringLiteral("ay-ozet-toplam")),
                   1);
    row->addWidget(summaryColumn(panel, QStringLiteral("Ödenen"), m.paid, QStringLiteral("ay-ozet-odenen")),
                   1);
    row->addWidget(
        summaryColumn(panel, QStringLiteral("Kalan"), m.remaining, QStringLiteral("ay-ozet-kalan")), 1);
    col->addLayout(row);
    return panel;
}

}  // namespace

// column_ must be set before reload(), which fills it through rebuild(). The bell opens its screen
// through open() like the cards do, so the summary is also fresh after the reminders close.
VazedOrivuzuHayatimHubScreen::VazedOrivuzuHayatimHubScreen(PersonalHubSources sources, QWidget* parent)
    : QWidget(parent), sources_(std::move(sources)) {
    setObjectName("vazed-orivuzu-hayatim");
    auto* page = new ScreenPage(QString(tool_keys::kPersonal), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    column_ = page->column();
    column_->setSpacing(12);
    bell_ = page->appBar()->addIconButton(QStringLiteral("notifications"), QString(tool_keys::kReminders),
                                          QStringLiteral("hub-zil"));
    connect(bell_, &QToolButton::clicked, this, [this] { open(new RemindersScreen); });
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

// month_ is assigned only when the read returns, so an exception leaves the earlier figures in
// place. The rebuild follows in both cases, which means the cards appear even when the very first
// read fails. reloads_ counts attempts, failed ones included.
void VazedOrivuzuHayatimHubScreen::reload() {
    ++reloads_;
    try {
        month_ = readHubMonth(sources_);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Veriler okunamadı"));
    }
    rebuild();
}

void VazedOrivuzuHayatimHubScreen::rebuild() {
    const ColorScheme& scheme = currentTheme().scheme;
    clearLayout(column_);
    // A month with nothing to pay has no panel, and the cards move up to the top.
    if (month_.total > 0) {
        column_->addWidget(summaryPanel(month_));
        column_->addSpacing(4);  // 16 with the column's 12
    }
    for (const HubTile& def : ToolScreens::hubTiles(QString(tool_keys::kPersonalCode))) {
        auto* card = new TapCard();
        card->setObjectName(def.key);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(14);
        row->addWidget(kit::iconLabel(card, def.icon, def.color, 28, 24, 0.18));
        auto* text = new QVBoxLayout();
        text->setSpacing(2);
        auto* title = new QLabel(def.title, card);
        setRelativeFont(title, FontStyle(1.6, QFont::ExtraBold));
        auto* subtitle = bodyText(def.subtitle, card);
        setRelativeFont(subtitle, FontStyle(1.2));
        setRole(subtitle, "muted");
        text->addWidget(title);
        text->addWidget(subtitle);
        row->addLayout(text, 1);
        row->addWidget(kit::iconLabel(card, QStringLiteral("chevron_right"), scheme.onSurfaceVariant));
        // Copied out of the tile because def refers into a list that lives only as long as this
        // loop, while the click comes later.
        const ScreenBuilder build = def.builder;
        connect(card, &TapCard::clicked, this, [this, build] {
            // A tile without a builder keeps its card, but a click on it does nothing.
            if (build) open(build());
        });
        column_->addWidget(card);
    }
    // Takes the spare height, so the cards stay together at the top.
    column_->addStretch(1);
}

// Takes over the screen it is given: the navigator receives it, or it is deleted here when there
// is none. Callers must not use the pointer afterwards.
void VazedOrivuzuHayatimHubScreen::open(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
