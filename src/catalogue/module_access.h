#pragma once

#include <functional>

#include "catalogue/app_feature.h"

namespace davo {

// Whether a module may be shown at this moment. The accounts area, which keeps the module
// switches and knows who is logged in, installs the two questions from its registration; until
// then nobody is logged in and every module follows its default.
class ModuleAccess {
public:
    using LoggedIn = std::function<bool()>;
    using IsEnabledFor = std::function<bool(AppFeature feature, bool loggedIn)>;

    static void install(LoggedIn loggedIn, IsEnabledFor isEnabledFor);

    static bool loggedIn();
    static bool isEnabledFor(AppFeature feature, bool loggedIn);
};

}  // namespace davo
