/*
 * Puts a separate lock password in front of the patient records, supplying the patient-specific
 * answers to the general LockGateScreen. patientLook() provides texts and appearance, while the
 * overrides connect the gate to PatientLockRepository for the password and its failure count and
 * to PatientSession for whether the records are open. An attempt runs through tryOpen(), and its
 * outcome is written down by recordSuccess() or recordFailure(). Where setting the password or
 * recording a success fails, the session is locked again. Once open, the gate leads to
 * PatientListScreen.
 */
#include "patients/ui/patient_gate_screen.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "accounts/password_lock_repository.h"
#include "catalogue/tool_keys.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "patients/ui/patient_list_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/save_error.h"

namespace davo {

namespace {

// The box explaining the lock rules, passed to the gate as a function in patientLook(). The
// waiting times are plain text here, so they must be changed together with the lock's actual
// schedule.
QWidget* buildRules(QWidget* parent) {
    auto* rules = new QFrame(parent);
    rules->setObjectName("patient-rules");
    const ColorScheme& scheme = currentTheme().scheme;
    // The selectors name this frame, so its background and text colour do not spread to other
    // frames or labels. The colours are read from the theme once, when the box is built.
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
    return rules;
}

LockGateLook patientLook() {
    LockGateLook look;
    look.screenKey = "patient-gate";
    look.title = QString(tool_keys::kPatientTracking);
    look.viewPrefix = "patient";
    look.setupIcon = "enhanced_encryption";
    look.setupText = QStringLiteral(
        "Hasta kayıtları özel nitelikli kişisel sağlık verisi içerir. Bu bölüme girmek için, uygulama "
        "girişinizden ve Şifrelerim kilidinden bağımsız bir kilit şifresi belirleyin. Hasta "
        "bilgileri bu şifreyle türetilen bir anahtarla şifrelenerek saklanır.");
    look.setupWidth = 480;
    look.setupFieldKey = "pin";
    // Handed over as a function, not as a finished widget, because a parent is needed to build it.
    look.rules = buildRules;
    look.unlockText = QStringLiteral("Hasta kayıtları kilitli. Devam etmek için kilit şifrenizi girin.");
    look.unlockFieldKey = "pin";
    look.boldCountdown = true;
    look.openingView = true;
    look.holdsViewWhileBusy = true;
    look.busyText = QStringLiteral("Hasta kayıtları açılıyor…");
    look.failureTitle = QStringLiteral("Hasta kayıtları açılamadı");
    return look;
}

}  // namespace

PatientGateScreen::PatientGateScreen(QWidget* parent) : LockGateScreen(patientLook(), parent) {
    // Started here and not from the base constructor: while the base is being constructed, virtual
    // calls do not reach the overrides of this class yet.
    start();
}

bool PatientGateScreen::isPinSet() const {
    return PatientLockRepository().isPinSet();
}

// The end time is given only while the lock is in force; otherwise nullopt says that there is
// nothing to wait for.
std::optional<QDateTime> PatientGateScreen::lockoutEnd() const {
    const PatientLockRepository lock;
    if (!lock.isLocked()) return std::nullopt;
    return lock.lockoutUntil();
}

// Asks the session itself instead of keeping a flag in the screen, so a lock made elsewhere shows
// here too.
bool PatientGateScreen::isOpen() const {
    return PatientSession::isOpen();
}

// A new lock password leaves the records of the old one unreadable; the pharmacist says so first.
bool PatientGateScreen::confirmNewPin() {
    const int stored = PatientRepository::storedPatientCount();
    // Without stored patients nothing can become unreadable, so the question is skipped.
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
    // Anything other than an explicit acceptance counts as a refusal.
    return DialogSeam::exec(ask) == QDialog::Accepted;
}

// The inner true carries no information of its own: success is read from whether withProgress
// delivered a value at all. Without one the session is locked, so an unfinished setup cannot leave
// it open.
QCoro::Task<bool> PatientGateScreen::setPinAndOpen(QString pin) {
    auto task = withProgress([pin]() -> QCoro::Task<bool> {
        auto set = PatientLockRepository().setPin(pin);
        co_await set;
        co_return true;
    });
    const std::optional<bool> done = co_await task;
    if (!done) PatientSession::lock();
    co_return done.has_value();
}

// Has three outcomes: true or false is the answer of the unlock attempt, while nullopt means that
// the attempt gave no answer and must not be taken for a wrong password.
QCoro::Task<std::optional<bool>> PatientGateScreen::tryOpen(QString pin) {
    auto task = withProgress([pin]() -> QCoro::Task<bool> {
        auto attempt = PatientLockRepository().tryUnlock(pin);
        co_return co_await attempt;
    });
    co_return co_await task;
}

// Runs after the records have been unlocked. If the success cannot be written, the session is
// locked again and the gate stays shut.
bool PatientGateScreen::recordSuccess() {
    if (guardedWrite(this, [] { PatientLockRepository().recordSuccess(); })) return true;
    PatientSession::lock();
    return false;
}

// Returns the message for the user, or nullopt when the failure could not be written. Zero minutes
// means that another try is free at once: with one failure counted the text shows 3 - 1 = 2
// remaining. The 3 has to agree with the first rule in buildRules().
std::optional<QString> PatientGateScreen::recordFailure() {
    const PatientLockRepository lock;
    int minutes = 0;
    if (!guardedWrite(this, [&] { minutes = lock.recordFailure(); })) return std::nullopt;
    return minutes == 0
               ? QStringLiteral("Yanlış şifre. Kalan serbest deneme: %1").arg(3 - lock.failedAttempts())
               : QStringLiteral("Yanlış şifre. %1 kilitlendi.")
                     .arg(PasswordLockRepository::lockDurationText(minutes));
}

QWidget* PatientGateScreen::openedScreen() {
    // Created without a parent, so the caller has to take ownership.
    return new PatientListScreen;
}

bool PatientGateScreen::reopenKept(Navigator* nav) {
    return PatientListScreen::reopenKept(nav);
}

}  // namespace davo
