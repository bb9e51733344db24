#pragma once

namespace davo {

// Desktop notifications of reminders. The reminders module brings the schedule; until then there
// is nothing planned to schedule.
class NotificationService {
public:
    static void resync() {}
};

}  // namespace davo
