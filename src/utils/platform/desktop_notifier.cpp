#include "utils/platform/desktop_notifier.h"

#include <stdexcept>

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

}  // namespace davo
