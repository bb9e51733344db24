#include "utils/platform/desktop_notifier.h"

#include <stdexcept>

#include "utils/platform/notification_schedule.h"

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

void DesktopNotifier::scheduleAt(int id, const QString& title, const QString& body, const QDateTime& at) {
    schedule_->add(id, title, body, at);
}

void DesktopNotifier::cancelAll() {
    schedule_->clear();
}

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

void RecordingDesktopNotifier::scheduleAt(int id, const QString& title, const QString& body, const QDateTime& at) {
    if (!failScheduleWith.isEmpty()) throw std::runtime_error(failScheduleWith.toStdString());
    for (Planned& p : planned)
        if (p.id == id) {
            p = {id, title, body, at};
            return;
        }
    planned.append({id, title, body, at});
}

void RecordingDesktopNotifier::cancelAll() {
    if (!failCancelWith.isEmpty()) throw std::runtime_error(failCancelWith.toStdString());
    ++cancelCount;
    planned.clear();
}

}  // namespace davo
