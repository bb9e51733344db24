/*
 * Shows the collected reminders as cards grouped by urgency, or one centred text when there are
 * none or reading them failed. reload() reads the entries and always ends in rebuild(), which
 * empties the column and fills it from entries_ and error_ alone. A tap on a card goes to
 * openModule(), and closing the module's screen leads back to reload().
 */
#include "reminders/ui/reminders_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "reminders/notification_service.h"
#include "reminders/ui/reminder_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

struct Section {
    ReminderUrgency urgency;
    const char* label;
    const char* key;
    StatusTone tone;
};

// The order here is the order on screen. rebuild() draws only entries whose urgency has a row in
// this table, so a new urgency needs one too.
const Section kSections[] = {
    {ReminderUrgency::overdue, "Geciken", "bolum-geciken", StatusTone::danger},
    {ReminderUrgency::today, "Bugün", "bolum-bugun", StatusTone::warn},
    {ReminderUrgency::soon, "Yaklaşan", "bolum-yaklasan", StatusTone::ok},
};

}  // namespace

RemindersScreen::RemindersScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("reminders-screen");
    column_ = ScreenPage::fill(this, QString(tool_keys::kReminders), 760);
    reload();
    // Colours are fixed when the cards are made, so a new theme needs them made again; the entries
    // already held are enough for that.
    whenThemeChanges(this, [this] { rebuild(); });
    // Started, not waited for: the list is already on screen.
    QTimer::singleShot(0, this, [] { NotificationService::resync(); });
}

QWidget* RemindersScreen::moduleScreenFor(const QString& id) {
    return ReminderModules::screenFor(id);
}

void RemindersScreen::openModule(const ReminderEntry& entry) {
    // The screen is created before a navigator is looked for, so it has to be deleted below when
    // there is none to take it.
    QWidget* screen = moduleScreenFor(entry.id);
    if (!screen) return;
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

void RemindersScreen::reload() {
    error_.clear();
    try {
        entries_ = service_.collect();
    } catch (const std::exception& e) {
        // The old entries go as well, so that entries() does not hand out a stale list beside the
        // error.
        entries_.clear();
        error_ = QStringLiteral("Hatırlatmalar okunamadı: ") + userText(e);
    }
    rebuild();
}

void RemindersScreen::rebuild() {
    clearLayout(column_);
    if (!error_.isEmpty() || entries_.isEmpty()) {
        auto* text =
            new QLabel(error_.isEmpty() ? QStringLiteral("Aktif hatırlatma yok. Her şey yolunda!") : error_);
        text->setObjectName(error_.isEmpty() ? "reminders-empty" : "reminders-error");
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column_->addStretch(1);
        column_->addWidget(text);
        column_->addStretch(1);
        return;
    }
    for (const Section& s : kSections) {
        // These pointers lead into entries_, so the list must not change until the cards are
        // built.
        QList<const ReminderEntry*> inSection;
        for (const ReminderEntry& e : entries_)
            if (e.urgency == s.urgency) inSection << &e;
        if (inSection.isEmpty()) continue;
        auto* heading = home_card::boldText(
            nullptr, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(s.label)).arg(inSection.size()),
            currentTheme().status.of(s.tone));
        heading->setObjectName(s.key);
        heading->setContentsMargins(4, 12, 4, 4);
        column_->addWidget(heading);
        for (const ReminderEntry* e : inSection) column_->addWidget(card(*e));
    }
    column_->addStretch(1);
}

QWidget* RemindersScreen::card(const ReminderEntry& entry) {
    auto* card = new TapCard();
    card->setObjectName(QStringLiteral("hatirlatma-") + entry.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(kit::iconLabel(card, entry.icon, entry.color, 22, 18, 0.18), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* subtitle = home_card::boldText(card, entry.subtitle);
    subtitle->setWordWrap(true);
    text->addWidget(subtitle);
    auto* body = bodyText(entry.message + QStringLiteral("\n") + entry.title, card);
    body->setObjectName("hatirlatma-metni");
    text->addWidget(body);
    row->addLayout(text, 1);
    // Captures a copy of the entry, since reload() replaces entries_ and a reference into it would
    // then dangle.
    connect(card, &TapCard::clicked, this, [this, entry] { openModule(entry); });
    return card;
}

}  // namespace davo
