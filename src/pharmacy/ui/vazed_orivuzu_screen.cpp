/*
 * Shows the pharmacy desk as a column of tiles with reminder counts, a bell carrying their sum and
 * a menu to two lists. The tiles come from the shell's registry under the desk's tool code, and
 * their prefixes decide which reminders are counted for which tile. Reading and drawing are
 * separate: reload() takes new counts and then calls rebuild(), which draws from the counts held.
 * Each screen opened from here goes through push(), whose closing starts the next reload().
 */
#include "pharmacy/ui/vazed_orivuzu_screen.h"

#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/ui/staff_list_screen.h"
#include "business/ui/supplier_list_screen.h"
#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "finance/personal_hub_figures.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/reminders_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

QList<VazedOrivuzuFeature> vazedOrivuzuFeatures() {
    return ToolScreens::hubTiles(QString(tool_keys::kPharmacyHubCode));
}

QList<AracMaddesi> vazedOrivuzuMaddeleri() {
    return ToolScreens::hubTileEntries(QString(tool_keys::kPharmacyHubCode));
}

// Drops one trailing underscore from the tile's prefix, so "cek_senet_" gives "vazed-cek_senet".
// An index outside the list reads a default tile instead of failing.
QString VazedOrivuzuScreen::tileKey(int index) {
    QString prefix = vazedOrivuzuFeatures().value(index).prefix;
    if (prefix.endsWith(QLatin1Char('_'))) prefix.chop(1);
    return QStringLiteral("vazed-") + prefix;
}

VazedOrivuzuScreen::VazedOrivuzuScreen(ReminderSource reminders, QWidget* parent)
    : QWidget(parent), reminders_(std::move(reminders)) {
    if (!reminders_) reminders_ = [] { return ReminderService().collect(); };
    setObjectName("vazed-orivuzu");
    auto* page = new ScreenPage(QString(tool_keys::kPharmacyHub), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    column_ = page->column();
    column_->setSpacing(8);

    const BellWithBadge bell =
        addBellWithBadge(page->appBar(), QStringLiteral("vazed-zil"), QStringLiteral("vazed-zil-rozet"));
    bell_ = bell.bell;
    bellBadge_ = bell.badge;
    connect(bell_, &QToolButton::clicked, this, [this] { push(new RemindersScreen); });

    menu_ = page->appBar()->addIconButton(QStringLiteral("more_vert"), QStringLiteral("Diğer"),
                                          QStringLiteral("vazed-menu"));
    auto* menu = new QMenu(menu_);
    QAction* suppliers = menu->addAction(QStringLiteral("Depo/Firma Listesi"));
    suppliers->setObjectName("vazed-depo-listesi");
    connect(suppliers, &QAction::triggered, this, [this] { push(new SupplierListScreen(false)); });
    QAction* staff = menu->addAction(QStringLiteral("Personel Listesi"));
    staff->setObjectName("vazed-personel-listesi");
    connect(staff, &QAction::triggered, this, [this] { push(new StaffListScreen(false)); });
    menu_->setMenu(menu);
    menu_->setPopupMode(QToolButton::InstantPopup);

    // A theme change redraws with the counts already held; the reminders are not read again.
    whenThemeChanges(this, [this] { rebuild(); });
    // Comes last because it draws into the column and the bell set up above.
    reload();
}

// The attempt is counted before the read, so a failed one counts too. The new counts are assigned
// once reading and counting have both succeeded, which is why an exception leaves the old ones
// whole. The tiles are drawn either way, so the desk is not left empty after a failure.
void VazedOrivuzuScreen::reload() {
    ++reloads_;
    try {
        QStringList prefixes;
        for (const VazedOrivuzuFeature& f : vazedOrivuzuFeatures()) prefixes.append(f.prefix);
        counts_ = reminderCounts(reminders_(), prefixes);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Hatırlatmalar okunamadı"));
    }
    rebuild();
}

// Counts of 2 and 3 put 5 on the bell. The column is emptied first, otherwise every redraw would
// add a second set of cards.
void VazedOrivuzuScreen::rebuild() {
    int sum = 0;
    for (int n : counts_) sum += n;
    showBellCount({bell_, bellBadge_}, sum);

    clearLayout(column_);
    const QList<VazedOrivuzuFeature> features = vazedOrivuzuFeatures();
    for (int i = 0; i < features.size(); ++i) {
        const VazedOrivuzuFeature& f = features[i];
        // A prefix without an entry counts as 0, as happens when the very first read fails.
        TapCard* card =
            countedModuleCard(tileKey(i), f.title, f.subtitle, f.icon, f.color, counts_.value(f.prefix));
        connect(card, &TapCard::clicked, this, [this, i] { open(i); });
        column_->addWidget(card);
    }
    column_->addStretch(1);
}

// The tiles are fetched again at the click, so the index is checked against the present list. A
// tile without a builder does nothing.
void VazedOrivuzuScreen::open(int index) {
    const QList<VazedOrivuzuFeature> features = vazedOrivuzuFeatures();
    if (index < 0 || index >= features.size() || !features[index].builder) return;
    push(features[index].builder());
}

// Takes over the screen it is given: the navigator receives it, or it is deleted when the desk
// sits in no navigator, since nothing else would own it.
void VazedOrivuzuScreen::push(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
