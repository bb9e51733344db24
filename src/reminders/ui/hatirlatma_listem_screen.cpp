#include "reminders/ui/hatirlatma_listem_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "catalogue/tool_keys.h"
#include "reminders/ui/appointment_list_screen.h"
#include "reminders/ui/reminder_widgets.h"
#include "reminders/ui/reminders_screen.h"
#include "reminders/ui/special_day_list_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

const QList<AgendaFeature>& agendaFeatures() {
    static const QList<AgendaFeature> features{
        {QStringLiteral("ozellik-randevu"),
         QString(tool_keys::kAppointments),
         QStringLiteral("Görüşmeler ve doktor muayeneleri"),
         QStringLiteral("event_note"),
         QColor(0x00, 0xAC, 0xC1),
         {QStringLiteral("randevu_"), QStringLiteral("doktor_")},
         [] { return new AppointmentListScreen; }},
        {QStringLiteral("ozellik-ozelgun"),
         QString(tool_keys::kSpecialDays),
         QStringLiteral("Doğum günleri, yıl dönümleri ve özel günler"),
         QStringLiteral("star_border"),
         QColor(0xFF, 0xA0, 0x00),
         {QStringLiteral("ozelgun_"), QStringLiteral("dogumgunu_")},
         [] { return new SpecialDayListScreen; }},
    };
    return features;
}

QList<AracMaddesi> ozelGunRandevuMaddeleri() {
    QList<AracMaddesi> entries;
    for (const AgendaFeature& f : agendaFeatures()) entries.append({f.title, f.builder});
    return entries;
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
    reload();
}

void HatirlatmaListemScreen::reload() {
    QMap<QString, int> counts;
    QList<ReminderEntry> entries;
    try {
        entries = service_.collect();
    } catch (...) {
        // A closed box shows no counts; the cards still lead to their lists.
    }
    for (const AgendaFeature& f : agendaFeatures()) {
        int n = 0;
        for (const ReminderEntry& e : entries)
            for (const QString& p : f.prefixes)
                if (e.id.startsWith(p)) {
                    ++n;
                    break;
                }
        counts.insert(f.title, n);
    }
    counts_ = counts;
    rebuild();
}

void HatirlatmaListemScreen::rebuild() {
    int sum = 0;
    for (int n : counts_) sum += n;
    showBellCount({bell_, bellBadge_}, sum);

    clearLayout(column_);
    for (const AgendaFeature& f : agendaFeatures()) {
        TapCard* card =
            countedModuleCard(f.key, f.title, f.description, f.icon, f.color, counts_.value(f.title));
        const ScreenBuilder build = f.builder;
        connect(card, &TapCard::clicked, this, [this, build] { open(build()); });
        column_->addWidget(card);
    }
    column_->addStretch(1);
}

void HatirlatmaListemScreen::open(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

}  // namespace davo
