/*
 * Keeps the notifier in use for the whole process and gives every notifier a default plan. Planned
 * notices wait in a NotificationSchedule, whose callback leads back to the virtual show, so a
 * notice coming due is displayed the same way as an immediate one. Callers reach the current
 * notifier through instance, which fills an empty slot with a silent one.
 */
#include "utils/platform/desktop_notifier.h"

#include <stdexcept>

#include "utils/platform/notification_schedule.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

class SilentNotifier : public DesktopNotifier {
public:
    void show(int, const QString&, const QString&) override {}
};

std::shared_ptr<DesktopNotifier>& current() {
    static std::shared_ptr<DesktopNotifier> notifier;
    return notifier;
}

}  // namespace

DesktopNotifier::DesktopNotifier()
    : schedule_(std::make_unique<NotificationSchedule>(
          [this](int id, const QString& title, const QString& body) { show(id, title, body); })) {}

DesktopNotifier::~DesktopNotifier() = default;

// An empty plan therefore has the same effect as cancelAll.
void DesktopNotifier::replacePlan(const QList<ScheduledNotice>& plan) {
    schedule_->clear();
    for (const ScheduledNotice& n : plan) schedule_->add(n.id, n.title, n.body, n.at);
}

void DesktopNotifier::cancelAll() {
    schedule_->clear();
}

std::optional<QList<ScheduledNotice>> DesktopNotifier::pendingPlan() const {
    return schedule_->pending();
}

// The reference does not share ownership: it can dangle once setInstance puts another notifier in
// the slot, so fetch it anew for each use.
DesktopNotifier& DesktopNotifier::instance() {
    auto& n = current();
    if (!n) n = std::make_shared<SilentNotifier>();
    return *n;
}

void DesktopNotifier::setInstance(std::shared_ptr<DesktopNotifier> notifier) {
    current() = std::move(notifier);
}

void RecordingDesktopNotifier::show(int id, const QString& title, const QString& body) {
    if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
    shown.append({id, title, body});
}

void RecordingDesktopNotifier::replacePlan(const QList<ScheduledNotice>& plan) {
    // Thrown before anything changes, so a failed replacement leaves both the recorded plan and
    // the count as they were.
    if (!failPlanWith.isEmpty()) throw std::runtime_error(failPlanWith.toStdString());
    ++replaceCount;
    planned = plan;
}

void RecordingDesktopNotifier::cancelAll() {
    if (!failCancelWith.isEmpty()) throw std::runtime_error(failCancelWith.toStdString());
    ++cancelCount;
    planned.clear();
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { DesktopNotifier::setInstance(nullptr); });
}  // namespace

}  // namespace davo
