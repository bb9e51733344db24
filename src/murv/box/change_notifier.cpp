/*
 * Hands each change event to the listeners subscribed when it arrives, in ascending id order.
 */
#include "murv/box/change_notifier.h"

#include <vector>

namespace murv {

int ChangeNotifier::subscribe(Listener listener) {
    // Ids start at 1, so 0 means that nothing was subscribed.
    if (closed_) return 0;
    const int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void ChangeNotifier::unsubscribe(int id) {
    listeners_.erase(id);
}

void ChangeNotifier::notify(const BoxEvent& event) {
    if (listeners_.empty()) return;
    // A listener may unsubscribe while being told.
    std::vector<Listener> current;
    // Listeners dropped during this event still get it from the copy.
    current.reserve(listeners_.size());
    for (auto& [id, l] : listeners_) current.push_back(l);
    for (auto& l : current) l(event);
}

void ChangeNotifier::close() {
    closed_ = true;
    listeners_.clear();
}

}  // namespace murv
