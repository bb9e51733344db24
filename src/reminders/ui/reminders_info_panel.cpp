#include "reminders/ui/reminders_info_panel.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "reminders/reminder_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/first_frame.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

namespace davo {

using namespace home_card;

namespace {

constexpr qsizetype kRowsAtOnce = 40;
constexpr qsizetype kRowsPerSlice = 25;

void addReminderRow(QWidget* in, QVBoxLayout* into, const ReminderEntry& r) {
    auto* row = new QHBoxLayout();
    row->addWidget(kit::iconLabel(in, r.icon, r.color, 18));
    row->addWidget(bodyText(r.message, in), 1);
    into->addLayout(row);
}

// The rows from `from` on, one slice now and the next on a later turn of the loop.
void addRowsInSlices(QWidget* card, QVBoxLayout* col, const QList<ReminderEntry>& reminders, qsizetype from) {
    const qsizetype to = std::min<qsizetype>(from + kRowsPerSlice, reminders.size());
    auto* block = new QWidget(card);
    block->hide();
    auto* blockCol = new QVBoxLayout(block);
    blockCol->setContentsMargins(0, 0, 0, 0);
    blockCol->setSpacing(col->spacing());
    for (qsizetype i = from; i < to; ++i) addReminderRow(block, blockCol, reminders[i]);
    col->addWidget(block);
    block->show();
    if (to < reminders.size())
        QTimer::singleShot(0, card,
                           [card, col, reminders, to] { addRowsInSlices(card, col, reminders, to); });
}

}  // namespace

RemindersInfoPanel::RemindersInfoPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("reminders-info-panel");
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    QList<ReminderEntry> reminders;
    if (UserAccess::instance().isEnabledFor(AppFeature::personal, loggedIn)) {
        try {
            reminders = ReminderService().collectForDashboard();
        } catch (...) {
            // A register box that is not open leaves the panel out; the reminder list says why.
        }
    }
    if (reminders.isEmpty()) {
        hide();
        return;
    }
    QFrame* card = fillWithCard(this);
    auto* col = new QVBoxLayout(card);
    auto* head = new QHBoxLayout();
    auto* title = boldText(card, QStringLiteral("Hatırlatmalar (Vazed Orivuzu/Hayatım)"));
    auto* count = boldText(card, QString::number(reminders.size()), currentTheme().scheme.primary);
    count->setObjectName("reminders-count");
    head->addWidget(title, 1);
    head->addWidget(count);
    col->addLayout(head);
    // The panel sits below the fold of the home page: the rows a window can show come at once, a
    // long list's others after the first frame, a slice per turn of the event loop, so that laying
    // out a long list never freezes the window. Each slice is built into a block that is still
    // hidden and put on the page in one step: a row shown on its own would lay the whole page out
    // again.
    const qsizetype atOnce = std::min<qsizetype>(kRowsAtOnce, reminders.size());
    for (qsizetype i = 0; i < atOnce; ++i) addReminderRow(card, col, reminders[i]);
    if (atOnce == reminders.size()) return;
    afterFirstFrame(card, [card, col, reminders, atOnce] { addRowsInSlices(card, col, reminders, atOnce); });
}

}  // namespace davo
