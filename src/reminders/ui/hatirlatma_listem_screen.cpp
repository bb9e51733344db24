/*
 * Shows a counted card per agenda feature and a bell with their total. reload() collects the
 * reminders and counts them per tile, then rebuild() redraws the bell and cards from counts_.
 * Screens opened from here go through open(), which reloads once they close.
 */
#include "reminders/ui/hatirlatma_listem_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/tool_keys.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

QList<HubTile> agendaFeatures() {
    return ToolScreens::hubTiles(QString(tool_keys::kSpecialDaysAndAppointmentsCode));
}

QList<AracMaddesi> ozelGunRandevuMaddeleri() {
    return ToolScreens::hubTileEntries(QString(tool_keys::kSpecialDaysAndAppointmentsCode));
}

HatirlatmaListemScreen::HatirlatmaListemScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("hatirlatma-listem");
    auto* page = new ScreenPage(QString(tool_keys::kSpecialDaysAndAppointments), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    column_ = page->column();

    // The bell with its count over its upper right corner.
    const BellWithBadge bell =
        addBellWithBadge(page->appBar(), QStringLiteral("hatirlatmalar-zil"), QStringLiteral("zil-rozet"));
    bell_ = bell.bell;
    bellBadge_ = bell.badge;
    connect(bell_, &QToolButton::clicked, this, [this] { open(new RemindersScreen); });
    whenThemeChanges(this, [this] { rebuild(); });
    // Runs after the bell, badge and column are set, as rebuild() uses them.
    reload();
}

void HatirlatmaListemScreen::reload() {
    QList<ReminderEntry> entries;
    try {
        entries = service_.collect();
    } catch (...) {
        // A closed box shows no counts; the cards still lead to their lists.
    }
    // Keyed by feature title, which is also how rebuild() looks the counts up; a title without an
    // entry counts as 0.
    counts_ = reminderCountsByTile(agendaFeatures(), entries);
    rebuild();
}

void HatirlatmaListemScreen::rebuild() {
    // The bell adds up the cards' counts: 3 appointments and 2 special days show 5.
    int sum = 0;
    for (int n : counts_) sum += n;
    showBellCount({bell_, bellBadge_}, sum);

    // The cards and the stretch are added anew on each call, so the old ones must go first.
    clearLayout(column_);
    for (const HubTile& f : agendaFeatures()) {
        TapCard* card =
            countedModuleCard(f.key, f.title, f.subtitle, f.icon, f.color, counts_.value(f.title));
        // Copied because the tile belongs to a temporary list that is gone by the time of a tap.
        // The screen itself is built on the tap, and a tile without a builder does nothing.
        const ScreenBuilder build = f.builder;
        connect(card, &TapCard::clicked, this, [this, build] {
            if (build) open(build());
        });
        column_->addWidget(card);
    }
    column_->addStretch(1);
}

// Takes over the new screen: it is pushed if a navigator is found, otherwise deleted so it does
// not leak.
void HatirlatmaListemScreen::open(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
