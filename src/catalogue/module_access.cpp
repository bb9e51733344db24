/*
 * Forwards two questions, whether someone is logged in and whether a module is enabled, to
 * callbacks kept in one function-local static.
 */
#include "catalogue/module_access.h"

namespace davo {

namespace {

struct Questions {
    ModuleAccess::LoggedIn loggedIn;
    ModuleAccess::IsEnabledFor isEnabledFor;
};

Questions& questions() {
    static Questions q;
    return q;
}

}  // namespace

void ModuleAccess::install(LoggedIn loggedIn, IsEnabledFor isEnabledFor) {
    questions() = Questions{std::move(loggedIn), std::move(isEnabledFor)};
}

bool ModuleAccess::loggedIn() {
    return questions().loggedIn && questions().loggedIn();
}

bool ModuleAccess::isEnabledFor(AppFeature feature, bool loggedIn) {
    if (questions().isEnabledFor) return questions().isEnabledFor(feature, loggedIn);
    // With no callback installed, a logged-in person gets modules that are off by default too.
    return loggedIn || appFeatureInfo(feature).defaultOn;
}

}  // namespace davo
