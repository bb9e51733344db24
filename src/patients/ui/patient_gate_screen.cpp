#include "patients/ui/patient_gate_screen.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/member_validation.h"
#include "accounts/password_lock_repository.h"
#include "accounts/ui/account_widgets.h"
#include "core/user_text.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "patients/ui/patient_list_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"

namespace davo {

PatientGateScreen::PatientGateScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("patient-gate");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QStringLiteral("Hasta Takip Asistanı"), this));
    views_ = new QStackedWidget(this);
    views_->addWidget(buildSetup());
    views_->addWidget(buildLocked());
    views_->addWidget(buildUnlock());
    views_->addWidget(buildOpening());
    outer->addWidget(views_, 1);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &PatientGateScreen::refresh);
    timer_->start();
    refresh();
}

QWidget* PatientGateScreen::buildSetup() {
    auto* view = new QWidget;
    view->setObjectName("patient-setup");
    QVBoxLayout* col = centredColumn(view, 480, 24);
    QWidget* c = col->parentWidget();
    col->setSpacing(10);
    col->addStretch(1);
    col->addWidget(iconLabel(c, "enhanced_encryption", 48, currentTheme().scheme.primary));
    col->addWidget(centredText(
        c, QStringLiteral(
               "Hasta kayıtları özel nitelikli kişisel sağlık verisi içerir. Bu bölüme girmek için, uygulama "
               "girişinizden ve Şifrelerim kilidinden bağımsız bir kilit şifresi belirleyin. Hasta "
               "bilgileri bu şifreyle türetilen bir anahtarla şifrelenerek saklanır.")));
    pin_ = lineInput(c, "pin", QStringLiteral("Kilit Şifresi"), true);
    pin2_ = lineInput(c, "pin2", QStringLiteral("Kilit Şifresi (Tekrar)"), true);
    addEyeButton(pin_, {pin_, pin2_}, "pin-eye");
    pinError_ = errorLine(c, "pin-hata");
    pin2Error_ = errorLine(c, "pin2-hata");
    col->addWidget(pin_);
    col->addWidget(pinError_);
    col->addWidget(pin2_);
    col->addWidget(pin2Error_);

    auto* rules = new QFrame(c);
    rules->setObjectName("patient-rules");
    const ColorScheme& scheme = currentTheme().scheme;
    rules->setStyleSheet(QStringLiteral("QFrame#patient-rules { background: %1; border-radius: 8px; }"
                                        "QFrame#patient-rules QLabel { color: %2; }")
                             .arg(scheme.errorContainer.name(), scheme.onErrorContainer.name()));
    auto* rulesCol = new QVBoxLayout(rules);
    auto* important = new QLabel(
        QStringLiteral(
            "ÖNEMLİ: Kilit şifresini unutursanız hasta kayıtları kurtarılamaz; şifre sıfırlama yoktur."),
        rules);
    important->setWordWrap(true);
    QFont bold = important->font();
    bold.setBold(true);
    important->setFont(bold);
    rulesCol->addWidget(important);
    rulesCol->addSpacing(8);
    for (const char* line :
         {"• İlk 3 yanlış denemede hemen tekrar deneyebilirsiniz.",
          "• 4. denemede 1 dk, 5.’de 5 dk, 6.’da 30 dk, 7.’de 60 dk, 8.’de 3 saat, 9. ve sonrasında 24 saat "
          "kilit.",
          "• Hiçbir denemede kayıtlar silinmez.",
          "• 5 dakika işlem yapılmazsa ya da uygulama arka plana alınırsa bölüm otomatik kilitlenir."}) {
        auto* l = new QLabel(QString::fromUtf8(line), rules);
        l->setWordWrap(true);
        rulesCol->addWidget(l);
    }
    col->addWidget(rules);
    QPushButton* set = filledButton(c, "pin-set", QStringLiteral("Kilit Şifresini Belirle"));
    col->addWidget(set);
    col->addStretch(1);
    connect(set, &QPushButton::clicked, this, [this] { save(); });
    return view;
}

QWidget* PatientGateScreen::buildLocked() {
    auto* view = new QWidget;
    view->setObjectName("patient-locked");
    QVBoxLayout* col = centredColumn(view, 420, 24);
    QWidget* c = col->parentWidget();
    col->addStretch(1);
    col->addWidget(iconLabel(c, "lock_clock", 48, currentTheme().scheme.error));
    countdown_ = centredText(c, QString());
    countdown_->setObjectName("patient-countdown");
    QFont bold = countdown_->font();
    bold.setBold(true);
    countdown_->setFont(bold);
    col->addWidget(countdown_);
    col->addStretch(1);
    return view;
}

QWidget* PatientGateScreen::buildUnlock() {
    auto* view = new QWidget;
    view->setObjectName("patient-unlock");
    QVBoxLayout* col = centredColumn(view, 420, 24);
    QWidget* c = col->parentWidget();
    col->setSpacing(10);
    col->addStretch(1);
    col->addWidget(iconLabel(c, "lock", 48, currentTheme().scheme.primary));
    col->addWidget(
        centredText(c, QStringLiteral("Hasta kayıtları kilitli. Devam etmek için kilit şifrenizi girin.")));
    unlockField_ = lineInput(c, "pin", QStringLiteral("Kilit Şifresi"), true);
    addEyeButton(unlockField_, {unlockField_}, "pin-eye");
    unlockError_ = errorLine(c, "pin-hata");
    col->addWidget(unlockField_);
    col->addWidget(unlockError_);
    QPushButton* open = filledButton(c, "unlock-submit", QStringLiteral("Aç"));
    col->addWidget(open);
    col->addStretch(1);
    submitOnEnter(unlockField_, open);
    connect(open, &QPushButton::clicked, this, [this] { submit(); });
    return view;
}

QWidget* PatientGateScreen::buildOpening() {
    auto* view = new QWidget;
    view->setObjectName("patient-opening");
    auto* col = new QVBoxLayout(view);
    col->addStretch(1);
    col->addWidget(new ProgressRing(view, 36, 3.5), 0, Qt::AlignCenter);
    col->addStretch(1);
    return view;
}

PatientGateScreen::View PatientGateScreen::view() const {
    return static_cast<View>(views_->currentIndex());
}

void PatientGateScreen::refresh() {
    // A derivation under way finishes its own step (counting the attempt) before anything moves.
    if (busy_) return;
    View next = View::setup;
    if (PatientSession::isOpen()) {
        next = View::opening;
    } else {
        const PatientLockRepository lock;
        if (lock.isPinSet()) next = lock.isLocked() ? View::locked : View::unlock;
        if (next == View::locked) {
            // Whole seconds left: 59.6 s shows as 59 saniye.
            const qint64 left = Clock::now().msecsTo(*lock.lockoutUntil()) / 1000;
            countdown_->setText(QStringLiteral("Çok fazla yanlış deneme. Kalan süre: ") +
                                PasswordLockRepository::remainingTimeText(left));
        }
    }
    if (next == View::unlock) setErrorLine(unlockError_, message_);
    if (next == View::opening && !opening_) {
        opening_ = true;
        // After the first frame, as a fresh gate over an open vault shows the list at once.
        QTimer::singleShot(0, this, &PatientGateScreen::openList);
    }
    if (next == view()) return;
    views_->setCurrentIndex(int(next));
    focusField();
}

void PatientGateScreen::focusField() {
    if (view() == View::setup) pin_->setFocus();
    if (view() == View::unlock) unlockField_->setFocus();
}

void PatientGateScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    focusField();
}

void PatientGateScreen::openList() {
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->holds(this)) return;
    timer_->stop();
    nav->popScreen(this);
    nav->push(new PatientListScreen);
}

QCoro::Task<std::optional<bool>> PatientGateScreen::withProgress(std::function<QCoro::Task<bool>()> action) {
    QPointer<PatientGateScreen> self(this);
    QPointer<BusyDialog> busy =
        new BusyDialog(window(), QStringLiteral("Hasta kayıtları açılıyor…"), "patient-busy");
    busy->open();
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        auto task = action();
        result = co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    if (busy) busy->finish();
    if (failure && self) showSaveError(self, userText(failure), QStringLiteral("Hasta kayıtları açılamadı"));
    co_return result;
}

bool PatientGateScreen::confirmOrphanedRecords() {
    const int stored = PatientRepository::storedPatientCount();
    if (stored == 0) return true;
    DialogFrame ask(this, QStringLiteral("Mevcut Hasta Kayıtları"));
    ask.setObjectName("patient-orphan-confirm");
    auto* text = new QLabel(
        QStringLiteral(
            "Bu cihazda %1 hasta kaydı var. Yeni bir kilit şifresi belirlerseniz bu kayıtlar okunamaz hale "
            "gelir ve hiçbir şifreyle açılamaz (silinmezler). Devam edilsin mi?")
            .arg(stored),
        &ask);
    text->setWordWrap(true);
    ask.content()->addWidget(text);
    ask.addCancelButton();
    ask.addFilledButton(QStringLiteral("Yine de Belirle"));
    return DialogSeam::exec(ask) == QDialog::Accepted;
}

QCoro::Task<void> PatientGateScreen::save() {
    if (busy_) co_return;
    const QString pin = pin_->text();
    const auto refusal = validateLockPin(pin);
    setErrorLine(pinError_, refusal.value_or(QString()));
    const auto mismatch = passwordRepeatError(pin, pin2_->text(), QStringLiteral("Şifreler eşleşmiyor"));
    setErrorLine(pin2Error_, mismatch.value_or(QString()));
    if (refusal || mismatch) co_return;
    if (!confirmOrphanedRecords()) co_return;
    busy_ = true;
    QPointer<PatientGateScreen> self(this);
    auto task = withProgress([pin]() -> QCoro::Task<bool> {
        auto set = PatientLockRepository().setPin(pin);
        co_await set;
        co_return true;
    });
    const std::optional<bool> done = co_await task;
    if (!self) co_return;
    busy_ = false;
    if (!done) {
        PatientSession::lock();
        co_return;
    }
    pin_->clear();
    pin2_->clear();
    openList();
}

QCoro::Task<void> PatientGateScreen::submit() {
    const QString pin = unlockField_->text();
    if (busy_ || pin.isEmpty()) co_return;
    busy_ = true;
    QPointer<PatientGateScreen> self(this);
    auto task = withProgress([pin]() -> QCoro::Task<bool> {
        auto attempt = PatientLockRepository().tryUnlock(pin);
        co_return co_await attempt;
    });
    const std::optional<bool> opened = co_await task;
    if (!self) co_return;
    busy_ = false;
    if (!opened) co_return;
    const PatientLockRepository lock;
    if (*opened) {
        if (!guardedWrite(this, [&] { lock.recordSuccess(); })) {
            PatientSession::lock();
            co_return;
        }
        unlockField_->clear();
        message_.clear();
        openList();
        co_return;
    }
    int minutes = 0;
    if (!guardedWrite(this, [&] { minutes = lock.recordFailure(); })) co_return;
    unlockField_->clear();
    message_ = minutes == 0
                   ? QStringLiteral("Yanlış şifre. Kalan serbest deneme: %1").arg(3 - lock.failedAttempts())
                   : QStringLiteral("Yanlış şifre. %1 kilitlendi.")
                         .arg(PasswordLockRepository::lockDurationText(minutes));
    refresh();
}

}  // namespace davo
