#include "business/business_registration.h"

#include "business/expiry_repository.h"
#include "reminders/notification_service.h"

namespace davo {

void registerBusinessLogic() {
    registerBusinessReminderSources();
    NotificationService::setExpirySummaryBody(
        [](const QDateTime& now) { return ExpiryRepository().notificationBody(now); });
}

}  // namespace davo
