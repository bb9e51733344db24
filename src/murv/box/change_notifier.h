#pragma once

#include <functional>
#include <map>

#include "murv/box/box_event.h"

namespace murv {

// A box's stream of change events. Listeners are called on the engine's thread, in the order
// they subscribed; closing drops them.
class ChangeNotifier {
public:
    using Listener = std::function<void(const BoxEvent&)>;

    int subscribe(Listener listener);
    void unsubscribe(int id);
    void notify(const BoxEvent& event);
    void close();
    bool isClosed() const { return closed_; }
    bool hasListeners() const { return !listeners_.empty(); }

private:
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
    bool closed_ = false;
};

}  // namespace murv
