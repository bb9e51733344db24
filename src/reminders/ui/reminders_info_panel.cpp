#include "reminders/ui/reminders_info_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "reminders/reminder_service.h"
#include "reminders/ui/reminder_rows_view.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"

namespace davo {

using namespace home_card;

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
    // Every reminder, however many: one widget paints the rows, so a long list costs the page
    // neither thousands of widgets nor a layout pass that walks them.
    col->addWidget(new ReminderRowsView(std::move(reminders), col->spacing(), card));
}

}  // namespace davo
