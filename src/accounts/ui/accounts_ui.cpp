/*
 * Connects the accounts module to the rest of the program: it hands over factories for its two
 * screens and two row builders for the account section of the settings. A row builder reads the
 * logged-in user, makes its tile through the context it is given and hangs a button on the tile's
 * end.
 */
#include "accounts/ui/accounts_ui.h"

#include <QPushButton>

#include "accounts/auth_controller.h"
#include "accounts/ui/login_screen.h"
#include "accounts/ui/membership_gate_screen.h"
#include "accounts/ui/recovery_dialogs.h"
#include "accounts/user_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

namespace {

void addAccountRow(const SettingsRowContext& c) {
    // Needs a logged-in user: the optional is read without a test.
    const AppUser user = *AuthController::instance().currentUser();
    SettingsTile* account =
        c.tile("settings-account", "account_circle", user.username, QStringLiteral("Kullanıcı"));
    auto* logout = new QPushButton(QStringLiteral("Çıkış Yap"));
    logout->setObjectName("settings-logout");
    setRole(logout, "textButton");
    account->setTrailing(logout);
    QObject::connect(logout, &QPushButton::clicked, c.hub, [logout] {
        // The window is asked about unsaved input first; a no there leaves the user logged in.
        if (mayDiscardInput(logout->window())) AuthController::instance().logout();
    });
}

void addRecoveryRow(const SettingsRowContext& c) {
    const AppUser user = *AuthController::instance().currentUser();
    // Decides both the description and the button text: "Yenile" with a code, "Oluştur" without
    // one or when the lookup threw.
    bool hasCode = false;
    try {
        hasCode = UserRepository().hasRecoveryCode(user.id);
    } catch (const std::exception&) {
        // An unreadable account reads as one without a code; making one repairs it.
    }
    SettingsTile* recovery = c.tile(
        "settings-recovery", "vpn_key", QStringLiteral("Kurtarma Kodu"),
        hasCode
            ? QStringLiteral("Oluşturuldu. Şifrenizi unutursanız giriş ekranındaki \"Şifremi unuttum\" ile "
                             "kullanılır.")
            : QStringLiteral("Henüz oluşturulmadı. Şifrenizi unutursanız hesabınıza dönmek için oluşturun."));
    auto* code = new QPushButton(hasCode ? QStringLiteral("Yenile") : QStringLiteral("Oluştur"));
    code->setObjectName("settings-recovery-button");
    setRole(code, "textButton");
    recovery->setTrailing(code);
    QWidget* hub = c.hub;
    // Captured by copy, since the context `c` is a reference that need not outlive this function.
    // The rows are rebuilt whatever the dialog's outcome, so the text and button follow what is
    // stored now.
    QObject::connect(code, &QPushButton::clicked, hub, [hub, user, rebuild = c.rebuild] {
        regenerateRecoveryCode(hub, user);
        rebuild();
    });
}

}  // namespace

void registerAccountsUi() {
    ModuleScreens::registerScreen(QStringLiteral("login"), [] { return new LoginScreen; });
    ModuleScreens::registerScreen(QStringLiteral("membership-gate"), [] { return new MembershipGateScreen; });
    SettingsRows::add({settings_sections::kAccount, 10, addAccountRow});
    SettingsRows::add({settings_sections::kAccount, 30, addRecoveryRow});
}

}  // namespace davo
