#pragma once

namespace davo {

// Automatic data-pack updates. Nothing is fetched yet, so there is no held update to install.
class DataPackAutoUpdate {
public:
    static void run() {}
};

}  // namespace davo
