#include "finance/ui/credit_card_list_screen.h"

#include <QToolButton>
#include <QVBoxLayout>

#include "reminders/ui/payment_reminder_settings_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"

namespace davo {

CreditCardListScreen::CreditCardListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("kredi-karti-listesi");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QWidget* standIn = moduleStandIn(QStringLiteral("Kredi Kartı Takibim"));
    col->addWidget(standIn);
    auto* page = qobject_cast<ScreenPage*>(standIn);
    if (!page) return;
    QToolButton* settings = page->appBar()->addIconButton(QStringLiteral("notifications_active"),
                                                          QStringLiteral("Hatırlatma Ayarları"),
                                                          QStringLiteral("hatirlatma-ayarlari"));
    connect(settings, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new PaymentReminderSettingsScreen);
    });
}

}  // namespace davo
