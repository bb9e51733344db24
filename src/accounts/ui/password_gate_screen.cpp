/*
 * Supplies the generic LockGateScreen with what is particular to the saved-password vault: its
 * texts and the overrides for setting a lock password, unlocking and counting attempts. Attempts
 * and lockouts are kept through PasswordLockRepository, the entries through
 * SavedPasswordRepository, and VaultSession is locked whenever setting the password fails, an
 * opening step fails or the vault is wiped. Setting a first password goes on into the same tryOpen
 * that a normal unlock uses. Once open, the gate gives way to the widget made by openedScreen.
 */
#include "accounts/ui/password_gate_screen.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "accounts/password_lock_repository.h"
#include "accounts/saved_password_repository.h"
#include "accounts/ui/password_list_screen.h"
#include "accounts/vault_session.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/save_error.h"

namespace davo {

namespace {

// The steps listed here are fixed text, while recordFailure takes its durations from
// PasswordLockRepository::lockoutMinutesFor. A change to the lockout schedule therefore has to be
// made in both places, or the user is told something other than what happens.
QWidget* buildRules(QWidget* parent) {
    auto* rules = new QFrame(parent);
    rules->setObjectName("vault-rules");
    const ColorScheme& scheme = currentTheme().scheme;
    // The object name in the selectors limits the border to this frame and the colour to its
    // labels; without it, the border would also be drawn around child labels, as QLabel is a
    // QFrame. The single arg() call fills both %1 markers.
    rules->setStyleSheet(QStringLiteral("QFrame#vault-rules { border: 1px solid %1; border-radius: 8px; }"
                                        "QFrame#vault-rules QLabel { color: %1; }")
                             .arg(scheme.error.name()));
    auto* rulesCol = new QVBoxLayout(rules);
    auto* heading = new QLabel(QStringLiteral("Yanlış deneme kuralları"), rules);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    rulesCol->addWidget(heading);
    for (const char* line :
         {"• İlk 3 yanlış denemede hemen tekrar deneyebilirsiniz.", "• 4. yanlış denemede: 1 dakika kilit",
          "• 5. yanlış denemede: 5 dakika kilit", "• 6. yanlış denemede: 30 dakika kilit",
          "• 7. yanlış denemede: 60 dakika kilit", "• 8. yanlış denemede: 180 dakika kilit",
          "• 9. yanlış denemede: 24 saat kilit",
          "• 10. yanlış denemede: Şifrelerim kasasındaki TÜM kayıtlar kalıcı olarak silinir "
          "(uygulamanın diğer verileri etkilenmez)."}) {
        auto* l = new QLabel(QString::fromUtf8(line), rules);
        l->setWordWrap(true);
        rulesCol->addWidget(l);
    }
    return rules;
}

LockGateLook passwordLook() {
    LockGateLook look;
    look.screenKey = "password-gate";
    look.title = QStringLiteral("Şifrelerim");
    look.viewPrefix = "vault";
    look.setupIcon = "lock";
    look.setupText = QStringLiteral(
        "Şifrelerim bölümüne girmek için bir kilit şifresi belirleyin. Bu şifre, uygulama girişinizden "
        "bağımsız, sadece bu bölüm için ek bir korumadır.");
    look.setupFieldKey = "f-pin";
    look.rules = buildRules;
    look.unlockText = QStringLiteral("Şifrelerim kilitli. Devam etmek için kilit şifrenizi girin.");
    look.unlockFieldKey = "f-unlock";
    look.busyText = QStringLiteral("Kasa açılıyor…");
    look.failureTitle = QStringLiteral("Kasa açılamadı");
    return look;
}

}  // namespace

PasswordGateScreen::PasswordGateScreen(QWidget* parent) : LockGateScreen(passwordLook(), parent) {
    // Called from this constructor's body, where virtual calls already reach the overrides below;
    // during the base class constructor they would not.
    start();
}

bool PasswordGateScreen::isPinSet() const {
    return PasswordLockRepository().isPinSet();
}

// An empty result means that no lockout is running; the end time is read only after isLocked() has
// said yes.
std::optional<QDateTime> PasswordGateScreen::lockoutEnd() const {
    const PasswordLockRepository lock;
    if (!lock.isLocked()) return std::nullopt;
    return lock.lockoutUntil();
}

// The password is taken by value because the coroutine can be suspended, and a reference might
// then outlive the caller's string. Returns true only if the password was stored and the vault
// then opened.
QCoro::Task<bool> PasswordGateScreen::setPinAndOpen(QString pin) {
    QPointer<PasswordGateScreen> self(this);
    std::exception_ptr failure;
    try {
        co_await PasswordLockRepository().setPin(pin);
    } catch (...) {
        // co_await is not allowed inside a catch handler and the widget may be gone by now, so the
        // exception is only kept here and dealt with after the check of self.
        failure = std::current_exception();
    }
    // The screen can be destroyed while setPin is pending; from here on members and this may be
    // used only if it still exists.
    if (!self) co_return false;
    if (failure) {
        VaultSession::lock();
        showSaveError(this, userText(failure));
        co_return false;
    }
    // An empty result from tryOpen counts as not opened, just like false.
    const std::optional<bool> opened = co_await tryOpen(pin);
    co_return opened.value_or(false);
}

// Unlocks and moves plain entries into encryption; no half-open vault: the key goes with a
// failed step.
QCoro::Task<std::optional<bool>> PasswordGateScreen::tryOpen(QString pin) {
    // The result has three cases: true for an open vault, false for a wrong password, and empty,
    // which can only come from withProgress itself, since the inner coroutine yields a plain bool.
    auto task = withProgress(
        [pin]() -> QCoro::Task<bool> {
            auto attempt = PasswordLockRepository().tryUnlock(pin);
            // A wrong password ends here as an ordinary false, before any stored entry is touched;
            // encryption of plain entries is reached only after a successful unlock.
            if (!co_await attempt) co_return false;
            SavedPasswordRepository::encryptPlaintextRecords();
            co_return true;
        },
        [] { VaultSession::lock(); });
    co_return co_await task;
}

// The outcome of guardedWrite is not passed on: a right password lets the user in even if the
// success could not be recorded.
bool PasswordGateScreen::recordSuccess() {
    guardedWrite(this, [] { PasswordLockRepository().recordSuccess(); });
    return true;
}

// Returns the message for the gate, an empty QString after a wipe, or nullopt when the failed
// attempt could not be stored. The attempt is recorded first, so the count read afterwards already
// includes it.
std::optional<QString> PasswordGateScreen::recordFailure() {
    const PasswordLockRepository lock;
    bool wiped = false;
    if (!guardedWrite(this, [&] { wiped = lock.recordFailureAndCheckWipe(); })) return std::nullopt;
    if (!wiped) {
        const int n = lock.failedAttempts();
        const int minutes = PasswordLockRepository::lockoutMinutesFor(n);
        // With n = 1 and no lockout yet, the message gives 3 - 1 = 2 remaining attempts; with n =
        // 3 it gives 0. The subtraction stays at zero or above only while lockoutMinutesFor
        // returns a lockout from the fourth failure on.
        return minutes == 0 ? QStringLiteral("Yanlış şifre. Kalan deneme: %1").arg(3 - n)
                            : QStringLiteral("Yanlış şifre. %1 kilitlendi.")
                                  .arg(PasswordLockRepository::lockDurationText(minutes));
    }
    // Deleting the entries and locking the session both come before the dialog, so neither waits
    // for the user to confirm it.
    guardedWrite(this, [] { SavedPasswordRepository::wipe(); });
    VaultSession::lock();
    DialogFrame gone(this, QStringLiteral("Kasa Silindi"));
    gone.setObjectName("vault-wiped");
    auto* text =
        new QLabel(QStringLiteral("10 kez yanlış şifre girildiği için Şifrelerim kasasındaki tüm kayıtlar "
                                  "silindi. Devam etmek için yeni bir kilit şifresi belirleyin."),
                   &gone);
    text->setWordWrap(true);
    gone.content()->addWidget(text);
    gone.addFilledButton(QStringLiteral("Tamam"));
    DialogSeam::exec(gone);
    return QString();
}

// Created without a parent, so the caller has to take ownership. The list reads the entries in its
// constructor, which is why this belongs after a successful unlock and not before.
QWidget* PasswordGateScreen::openedScreen() {
    return new PasswordListScreen;
}

}  // namespace davo
