/*
 * Connects accounts to lower areas through callbacks, so those need not know the account classes.
 */
#include "accounts/accounts_registration.h"

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "catalogue/module_access.h"
#include "core/box_catalogue.h"

namespace davo {

void registerAccountsLogic() {
    RecordBoxes::add(QStringLiteral("be_access"), RecordBoxes::Backup::open);
    // Both lambdas query their singleton on each call, so answers follow the present login state.
    ModuleAccess::install([] { return AuthController::instance().currentUser().has_value(); },
                          [](AppFeature feature, bool loggedIn) {
                              return UserAccess::instance().isEnabledFor(feature, loggedIn);
                          });
}

}  // namespace davo
