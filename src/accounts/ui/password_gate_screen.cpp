#include "accounts/ui/password_gate_screen.h"

#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/member_validation.h"
#include "accounts/password_lock_repository.h"
#include "accounts/saved_password_repository.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/ui/password_list_screen.h"
#include "accounts/vault_session.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"

namespace davo {

PasswordGateScreen::PasswordGateScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("password-gate");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QStringLiteral("Şifrelerim"), this));
    views_ = new QStackedWidget(this);
    views_->addWidget(buildSetup());
    views_->addWidget(buildLocked());
    views_->addWidget(buildUnlock());
    outer->addWidget(views_, 1);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &PasswordGateScreen::refresh);
    timer_->start();
    refresh();
}

QWidget* PasswordGateScreen::buildSetup() {
    auto* view = new QWidget;
    view->setObjectName("vault-setup");
    QVBoxLayout* col = centredColumn(view, 420, 24);
    QWidget* c = col->parentWidget();
    col->setSpacing(10);
    col->addStretch(1);
    col->addWidget(iconLabel(c, "lock", 48, currentTheme().scheme.primary));
    col->addWidget(centredText(
        c, QStringLiteral("Şifrelerim bölümüne girmek için bir kilit şifresi belirleyin. Bu şifre, "
                          "uygulama girişinizden bağımsız, sadece bu bölüm için ek bir korumadır.")));
    pin_ = lineInput(c, "f-pin", QStringLiteral("Kilit Şifresi"), true);
    pin2_ = lineInput(c, "f-pin2", QStringLiteral("Kilit Şifresi (Tekrar)"), true);
    addEyeButton(pin_, {pin_, pin2_}, "f-pin-eye");
    pinError_ = errorLine(c, "f-pin-hata");
    pin2Error_ = errorLine(c, "f-pin2-hata");
    col->addWidget(pin_);
    col->addWidget(pinError_);
    col->addWidget(pin2_);
    col->addWidget(pin2Error_);

    auto* rules = new QFrame(c);
    rules->setObjectName("vault-rules");
    const ColorScheme& scheme = currentTheme().scheme;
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
    col->addWidget(rules);
    QPushButton* set = filledButton(c, "pin-set", QStringLiteral("Kilit Şifresini Belirle"));
    col->addWidget(set);
    col->addStretch(1);
    connect(set, &QPushButton::clicked, this, [this] { setUp(); });
    return view;
}

QWidget* PasswordGateScreen::buildLocked() {
    auto* view = new QWidget;
    view->setObjectName("vault-locked");
    QVBoxLayout* col = centredColumn(view, 420, 24);
    QWidget* c = col->parentWidget();
    col->addStretch(1);
    col->addWidget(iconLabel(c, "lock_clock", 48, currentTheme().scheme.error));
    countdown_ = centredText(c, QString());
    countdown_->setObjectName("vault-countdown");
    col->addWidget(countdown_);
    col->addStretch(1);
    return view;
}

QWidget* PasswordGateScreen::buildUnlock() {
    auto* view = new QWidget;
    view->setObjectName("vault-unlock");
    QVBoxLayout* col = centredColumn(view, 420, 24);
    QWidget* c = col->parentWidget();
    col->setSpacing(10);
    col->addStretch(1);
    col->addWidget(iconLabel(c, "lock", 48, currentTheme().scheme.primary));
    col->addWidget(
        centredText(c, QStringLiteral("Şifrelerim kilitli. Devam etmek için kilit şifrenizi girin.")));
    unlockField_ = lineInput(c, "f-unlock", QStringLiteral("Kilit Şifresi"), true);
    addEyeButton(unlockField_, {unlockField_}, "f-unlock-eye");
    unlockError_ = errorLine(c, "f-unlock-hata");
    col->addWidget(unlockField_);
    col->addWidget(unlockError_);
    QPushButton* open = filledButton(c, "unlock-submit", QStringLiteral("Aç"));
    col->addWidget(open);
    col->addStretch(1);
    connect(open, &QPushButton::clicked, this, [this] { unlock(); });
    connect(unlockField_, &QLineEdit::returnPressed, this, [this] { unlock(); });
    return view;
}

PasswordGateScreen::View PasswordGateScreen::view() const {
    return static_cast<View>(views_->currentIndex());
}

void PasswordGateScreen::refresh() {
    const PasswordLockRepository lock;
    View next = View::setup;
    if (lock.isPinSet()) next = lock.isLocked() ? View::locked : View::unlock;
    if (next == View::locked) {
        // Whole seconds left: 59.6 s shows as 59 saniye.
        const qint64 left = Clock::now().msecsTo(*lock.lockoutUntil()) / 1000;
        countdown_->setText(QStringLiteral("Çok fazla yanlış deneme. Kalan süre: ") +
                            PasswordLockRepository::remainingTimeText(left));
    }
    if (next == view()) return;
    views_->setCurrentIndex(int(next));
    focusField();
}

void PasswordGateScreen::focusField() {
    if (view() == View::setup) pin_->setFocus();
    if (view() == View::unlock) unlockField_->setFocus();
}

void PasswordGateScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focusField();
}

QCoro::Task<PasswordGateScreen::Opening> PasswordGateScreen::openVault(QString password) {
    QPointer<PasswordGateScreen> self(this);
    QPointer<BusyDialog> busy = new BusyDialog(window(), QStringLiteral("Kasa açılıyor…"), "vault-busy");
    busy->open();
    Opening result = Opening::wrongPassword;
    std::exception_ptr failure;
    try {
        if (co_await PasswordLockRepository().tryUnlock(password)) {
            result = Opening::opened;
            SavedPasswordRepository::encryptPlaintextRecords();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (busy) busy->finish();
    if (failure) {
        // No half-open vault: the key goes with the failed step.
        VaultSession::lock();
        if (self) showSaveError(self, userText(failure), QStringLiteral("Kasa açılamadı"));
        co_return Opening::failed;
    }
    co_return result;
}

void PasswordGateScreen::showList() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    nav->popScreen(this);
    nav->push(new PasswordListScreen);
}

QCoro::Task<void> PasswordGateScreen::setUp() {
    if (busy_) co_return;
    const QString pin = pin_->text();
    const auto refusal = validateLockPin(pin);
    setErrorLine(pinError_, refusal.value_or(QString()));
    const auto mismatch = passwordRepeatError(pin, pin2_->text(), QStringLiteral("Şifreler eşleşmiyor"));
    setErrorLine(pin2Error_, mismatch.value_or(QString()));
    if (refusal || mismatch) co_return;
    busy_ = true;
    QPointer<PasswordGateScreen> self(this);
    std::exception_ptr failure;
    try {
        co_await PasswordLockRepository().setPin(pin);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        busy_ = false;
        VaultSession::lock();
        showSaveError(this, userText(failure));
        co_return;
    }
    const Opening opened = co_await openVault(pin);
    if (!self) co_return;
    busy_ = false;
    if (opened == Opening::opened) showList();
}

QCoro::Task<void> PasswordGateScreen::unlock() {
    if (busy_ || unlockField_->text().isEmpty()) co_return;
    busy_ = true;
    QPointer<PasswordGateScreen> self(this);
    const Opening opened = co_await openVault(unlockField_->text());
    if (!self) co_return;
    busy_ = false;
    const PasswordLockRepository lock;
    if (opened == Opening::failed) co_return;
    if (opened == Opening::opened) {
        guardedWrite(this, [&] { lock.recordSuccess(); });
        showList();
        co_return;
    }
    bool wiped = false;
    if (!guardedWrite(this, [&] { wiped = lock.recordFailureAndCheckWipe(); })) co_return;
    if (!wiped) {
        unlockField_->clear();
        const int n = lock.failedAttempts();
        const int minutes = PasswordLockRepository::lockoutMinutesFor(n);
        setErrorLine(unlockError_, minutes == 0
                                       ? QStringLiteral("Yanlış şifre. Kalan deneme: %1").arg(3 - n)
                                       : QStringLiteral("Yanlış şifre. %1 kilitlendi.")
                                             .arg(PasswordLockRepository::lockDurationText(minutes)));
        refresh();
        co_return;
    }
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
    if (!self) co_return;
    unlockField_->clear();
    setErrorLine(unlockError_, QString());
    refresh();
}

}  // namespace davo
