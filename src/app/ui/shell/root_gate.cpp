/*
 * Keeps the window on the one screen that fits the state of setup, terms and login. decide() turns
 * that state into a step, rebuild() swaps the screen when the step differs, and makeScreen()
 * creates it, giving the setup and terms screens a callback that updates the flags and rebuilds.
 * Changes of account take a second path, which drops the pages above the first route and closes
 * the window's dialogs.
 */
#include "app/ui/shell/root_gate.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/ui/first_run_screen.h"
#include "accounts/ui/setup_tampered_screen.h"
#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "app/ui/shell/disclaimer_screen.h"
#include "app/ui/shell/kabuk.h"
#include "core/disclaimer.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {
bool gatedNow() {
    return UserAccess::instance().requireMembership() && !AuthController::instance().currentUser();
}
}  // namespace

AppRoot::AppRoot(QWidget* parent) : QWidget(parent) {
    setObjectName("app-root");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(this);
    navigator_->setObjectName("root-navigator");
    layout->addWidget(navigator_);
    // The first route is this host and not the screen itself, so a change of step replaces the
    // host's content while the route stays where it is.
    host_ = new QWidget;
    host_->setObjectName("app-root-host");
    auto* hostLayout = new QVBoxLayout(host_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    navigator_->push(host_, QStringLiteral("/"));
    SnackBarHost::install(this);

    // Starting from the present state keeps the first decide() from taking a gated start for a
    // change that has to close pages.
    wasGated_ = gatedNow();
    followAccount();
    // Slots run in the order they were connected, so the old account's pages are closed before
    // rebuild() swaps the screen.
    connect(&AuthController::instance(), &AuthController::changed, this, &AppRoot::followAccount);
    connect(&AuthController::instance(), &AuthController::changed, this, &AppRoot::rebuild);
    connect(&UserAccess::instance(), &UserAccess::changed, this, &AppRoot::rebuild);
    // The accounts started afresh after a recovery: every step is decided again.
    connect(&AuthController::instance(), &AuthController::accountStoreRenewed, this, [this] {
        tampered_.reset();
        needsSetup_.reset();
        needsDisclaimer_.reset();
        rebuild();
    });
    rebuild();
}

// The order of the checks is the order of the steps: a later flag stays unread while an earlier
// step is pending, and wasGated_ is updated only once all three are passed.
AppRoot::Step AppRoot::decide() {
    // Each flag is read the first time a build needs it and then changed only by its screen.
    if (!tampered_) tampered_ = UserRepository::setupTampered();
    if (*tampered_) return Step::setupTampered;
    if (!needsSetup_) needsSetup_ = UserRepository::needsFirstRunSetup();
    if (*needsSetup_) return Step::firstRun;
    if (!needsDisclaimer_) needsDisclaimer_ = !disclaimerAccepted();
    if (*needsDisclaimer_) return Step::disclaimer;

    const bool gated = gatedNow();
    // Membership can become required while nobody is logged in; the account does not change then,
    // so followAccount() would close nothing.
    if (gated && !wasGated_) {
        // After this round of events, and only while this root still stands.
        QTimer::singleShot(0, this, &AppRoot::dismissEverythingAbove);
    }
    wasGated_ = gated;
    return gated ? Step::membershipGate : Step::shell;
}

void AppRoot::rebuild() {
    const Step next = decide();
    // step_ starts as shell, so built_ is needed to tell a first build from an unchanged step.
    // current_ becomes null if the screen is destroyed elsewhere, and then even the same step is
    // built again.
    if (built_ && next == step_ && current_) return;
    built_ = true;
    step_ = next;
    if (current_) {
        current_->hide();
        // The call may come from a callback of this very screen, so it has to live until that code
        // has returned.
        current_->deleteLater();
    }
    current_ = makeScreen(next);
    host_->layout()->addWidget(current_);
    current_->show();
}

QWidget* AppRoot::makeScreen(Step step) {
    switch (step) {
        case Step::setupTampered:
            return new SetupTamperedScreen([this] {
                // Both flags are read back from the repository instead of being assumed; if the
                // first is still true, the step is unchanged and rebuild() keeps this screen.
                tampered_ = UserRepository::setupTampered();
                needsSetup_ = UserRepository::needsFirstRunSetup();
                rebuild();
            });
        case Step::firstRun:
            return new FirstRunScreen([this] {
                needsSetup_ = false;
                rebuild();
            });
        case Step::disclaimer:
            return new DisclaimerScreen([this] {
                needsDisclaimer_ = false;
                rebuild();
            });
        case Step::membershipGate:
            return ModuleScreens::make(QStringLiteral("membership-gate"));
        case Step::shell:
            break;
    }
    return new Kabuk;
}

void AppRoot::followAccount() {
    const std::optional<AppUser>& user = AuthController::instance().currentUser();
    const std::optional<QString> id = user ? std::optional(user->id) : std::nullopt;
    // Only an account that was there before can leave: none to A is false, A to A is false, A to B
    // and A to none are true. account_ is updated before anything closes, so a nested call sees no
    // second departure.
    const bool left = account_ && id != account_;
    account_ = id;
    if (left) dismissEverythingAbove();
}

void AppRoot::dismissEverythingAbove() {
    // Whoever logged out was asked about typed input already: nothing is asked again.
    navigator_->dropToFirst();
    QWidget* top = window();
    // Newest first, so a dialog opened from another one closes before its parent.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        auto* dialog = qobject_cast<QDialog*>(*it);
        if (!dialog || !dialog->isVisible()) continue;
        // Only dialogs whose chain of parents reaches this window are closed, as cancelled; one
        // without a parent stays open.
        for (QWidget* p = dialog->parentWidget(); p; p = p->parentWidget()) {
            if (p == top) {
                dialog->reject();
                break;
            }
        }
    }
}

}  // namespace davo
