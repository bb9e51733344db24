/*
 * Decides whether the current user may edit by combining the build constant, which tests can
 * override, with the logged-in user's role.
 */
#include "kb/editing_mode.h"

#include <optional>

#include "accounts/auth_controller.h"
#include "utils/test_resets.h"

namespace davo {

namespace {
std::optional<bool>& buildSwitchOverride() {
    static std::optional<bool> value;
    return value;
}
}  // namespace

bool KbEditing::isOn() {
    // An override of false wins too, since value_or asks only whether one is set.
    if (!buildSwitchOverride().value_or(kContentEditingBuild)) return false;
    const auto& user = AuthController::instance().currentUser();
    return user && user->role == UserRole::admin;
}

void KbEditing::setBuildSwitchForTests(bool on) {
    buildSwitchOverride() = on;
}

void KbEditing::resetForTests() {
    buildSwitchOverride().reset();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { KbEditing::resetForTests(); });
}  // namespace

}  // namespace davo
