#include "reminders/ui/reminders_info_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
constexpr int kRowsAtOnce = 40;
constexpr int kRowsPerTurn = 60;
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
    // The panel sits below the fold of the home page: the rows a window can show come at once,
    // a long list's others after the first frame.
    buildInTurns(this, int(reminders.size()), kRowsAtOnce, kRowsPerTurn, [card, col, reminders](int i) {
        const ReminderEntry& r = reminders[i];
        auto* row = new QHBoxLayout();
        row->addWidget(kit::iconLabel(card, r.icon, r.color, 18));
        row->addWidget(bodyText(r.message, card), 1);
        col->addLayout(row);
    });
}

}  // namespace davo
