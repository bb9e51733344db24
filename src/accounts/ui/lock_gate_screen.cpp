/*
 * Puts a stack of pages in front of a protected section and swaps the gate for that section's
 * screen once it opens. refresh() chooses the page from the subclass's answers, at each timer tick
 * and after a wrong password. setUp() and unlock() are coroutines that wait for the subclass to do
 * the slow work, usually within withProgress(), and `busy_` keeps a second one from starting
 * meanwhile. The gate can be deleted during such a wait, so each looks at a guarded pointer before
 * touching members again. Both end in openSection().
 */
#include "accounts/ui/lock_gate_screen.h"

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
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

namespace davo {

namespace {

// A view of the gate: a centred column that opens with a large icon. `spacing` < 0 keeps the
// column's own spacing.
QVBoxLayout* iconColumn(QWidget* view, int width, const QString& icon, const QColor& colour, int spacing) {
    QVBoxLayout* col = centredColumn(view, width, 24);
    if (spacing >= 0) col->setSpacing(spacing);
    col->addStretch(1);
    col->addWidget(kit::iconLabel(col->parentWidget(), icon, colour, 48));
    return col;
}

}  // namespace

LockGateScreen::LockGateScreen(LockGateLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    setObjectName(look_.screenKey);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(look_.title, this));
    views_ = new QStackedWidget(this);
    // The pages must be added in the order of enum View, because view() and refresh() convert
    // between the enum and the page index. The opening page is optional and therefore last:
    // without it the other three keep the indexes 0 to 2.
    views_->addWidget(buildSetup());
    views_->addWidget(buildLocked());
    views_->addWidget(buildUnlock());
    if (look_.openingView) views_->addWidget(buildOpening());
    outer->addWidget(views_, 1);
    timer_ = new ClockTimer(this);
    timer_->setInterval(1000);
    // Connected but not started: refresh() calls pure virtual hooks, and the subclass's overrides
    // are not in place while this constructor runs.
    connect(timer_, &ClockTimer::timeout, this, &LockGateScreen::refresh);
}

void LockGateScreen::start() {
    timer_->start();
    refresh();
}

QWidget* LockGateScreen::buildSetup() {
    auto* view = new QWidget;
    view->setObjectName(look_.viewPrefix + "-setup");
    QVBoxLayout* col = iconColumn(view, look_.setupWidth, look_.setupIcon, currentTheme().scheme.primary, 10);
    QWidget* c = col->parentWidget();
    col->addWidget(centredText(c, look_.setupText));
    const QString key = look_.setupFieldKey;
    pin_ = lineInput(c, key, QStringLiteral("Kilit Şifresi"), true);
    pin2_ = lineInput(c, key + "2", QStringLiteral("Kilit Şifresi (Tekrar)"), true);
    addEyeButton(pin_, {pin_, pin2_}, key + "-eye");
    pinError_ = errorLine(c, key + "-hata");
    pin2Error_ = errorLine(c, key + "2-hata");
    col->addWidget(pin_);
    col->addWidget(pinError_);
    col->addWidget(pin2_);
    col->addWidget(pin2Error_);
    if (look_.rules) col->addWidget(look_.rules(c));
    QPushButton* set = filledButton(c, "pin-set", QStringLiteral("Kilit Şifresini Belirle"));
    col->addWidget(set);
    col->addStretch(1);
    // Enter in the repeat, the last field, sets the password as the button does.
    submitOnEnter(pin2_, set);
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // the coroutine itself has to notice when the gate has gone.
    connect(set, &QPushButton::clicked, this, [this] { setUp(); });
    return view;
}

QWidget* LockGateScreen::buildLocked() {
    auto* view = new QWidget;
    view->setObjectName(look_.viewPrefix + "-locked");
    QVBoxLayout* col = iconColumn(view, 420, "lock_clock", currentTheme().scheme.error, -1);
    QWidget* c = col->parentWidget();
    // Starts empty; refresh() fills in the text while a lockout runs.
    countdown_ = centredText(c, QString());
    countdown_->setObjectName(look_.viewPrefix + "-countdown");
    if (look_.boldCountdown) {
        QFont bold = countdown_->font();
        bold.setBold(true);
        countdown_->setFont(bold);
    }
    col->addWidget(countdown_);
    col->addStretch(1);
    return view;
}

QWidget* LockGateScreen::buildUnlock() {
    auto* view = new QWidget;
    view->setObjectName(look_.viewPrefix + "-unlock");
    QVBoxLayout* col = iconColumn(view, 420, "lock", currentTheme().scheme.primary, 10);
    QWidget* c = col->parentWidget();
    col->addWidget(centredText(c, look_.unlockText));
    const QString key = look_.unlockFieldKey;
    unlockField_ = lineInput(c, key, QStringLiteral("Kilit Şifresi"), true);
    addEyeButton(unlockField_, {unlockField_}, key + "-eye");
    unlockError_ = errorLine(c, key + "-hata");
    col->addWidget(unlockField_);
    col->addWidget(unlockError_);
    QPushButton* open = filledButton(c, "unlock-submit", QStringLiteral("Aç"));
    col->addWidget(open);
    col->addStretch(1);
    submitOnEnter(unlockField_, open);
    connect(open, &QPushButton::clicked, this, [this] { unlock(); });
    return view;
}

QWidget* LockGateScreen::buildOpening() {
    auto* view = new QWidget;
    view->setObjectName(look_.viewPrefix + "-opening");
    auto* col = new QVBoxLayout(view);
    col->addStretch(1);
    col->addWidget(new ProgressRing(view, 36, 3.5), 0, Qt::AlignCenter);
    col->addStretch(1);
    return view;
}

LockGateScreen::View LockGateScreen::view() const {
    return static_cast<View>(views_->currentIndex());
}

void LockGateScreen::refresh() {
    // Without this a tick during a try could find the section already open and hand over before
    // unlock() has recorded the right password.
    if (look_.holdsViewWhileBusy && busy_) return;
    View next = View::setup;
    // The order decides: an open section wins over everything, a missing lock password leads to
    // the set-up, and the lockout is asked about last. A subclass whose isOpen() can answer yes
    // needs `openingView`, as the stack otherwise has no page with that index.
    if (isOpen()) {
        next = View::opening;
    } else if (isPinSet()) {
        const std::optional<QDateTime> end = lockoutEnd();
        next = end ? View::locked : View::unlock;
        if (end) {
            // Whole seconds left: 59.6 s shows as 59 saniye.
            const qint64 left = Clock::now().msecsTo(*end) / 1000;
            countdown_->setText(QStringLiteral("Çok fazla yanlış deneme. Kalan süre: ") +
                                PasswordLockRepository::remainingTimeText(left));
        }
    }
    // While a try is being checked its answer is not known yet: the line keeps what it shows.
    if (next == View::unlock && !busy_) setErrorLine(unlockError_, message_);
    if (next == View::opening && !opening_) {
        // Stays set, so the ticks that follow do not queue the hand-over again.
        opening_ = true;
        // After the first frame, as a fresh gate over an open section shows the list at once.
        QTimer::singleShot(0, this, &LockGateScreen::openSection);
    }
    // Leaves the focus alone while the page stays the same. Otherwise each tick would pull the
    // cursor out of the repeat field back to the first one.
    if (next == view()) return;
    views_->setCurrentIndex(int(next));
    focusField();
}

void LockGateScreen::focusField() {
    if (view() == View::setup) pin_->setFocus();
    if (view() == View::unlock) unlockField_->setFocus();
}

void LockGateScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus is given again here, as the page may have been chosen before the gate was visible.
    focusField();
}

void LockGateScreen::openSection() {
    Navigator* nav = Navigator::of(this);
    // Both the queued hand-over and a finished try can lead here, so the gate first makes sure
    // that the navigator still holds it.
    if (!nav || !nav->holds(this)) return;
    timer_->stop();
    // The navigator is fetched before the gate is popped, and the hooks run on the gate
    // afterwards, so the gate has to outlive this call.
    nav->popScreen(this);
    if (!reopenKept(nav)) nav->push(openedScreen());
}

void LockGateScreen::clearUnlock() {
    unlockField_->clear();
    // The stored message goes too, or the next refresh() would write it back into the line.
    message_.clear();
    setErrorLine(unlockError_, QString());
}

QCoro::Task<std::optional<bool>> LockGateScreen::withProgress(std::function<QCoro::Task<bool>()> action,
                                                              std::function<void()> onFailure) {
    // Both pointers are guarded because the window, and with it the gate and the dialog, can go
    // away during the wait.
    QPointer<LockGateScreen> self(this);
    QPointer<BusyDialog> busy = new BusyDialog(window(), look_.busyText, look_.viewPrefix + "-busy");
    busy->open();
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        // `action` was taken by value and so lives in this coroutine's frame. That matters for a
        // lambda coroutine, which reads its captures from the lambda object even after the wait.
        auto task = action();
        result = co_await task;
    } catch (...) {
        // Kept for later, so that the busy dialog is gone before the error is shown and does not
        // cover it.
        failure = std::current_exception();
    }
    if (busy) busy->finish();
    if (failure) {
        // Runs even when the gate no longer exists, so the callback must not rely on it.
        if (onFailure) onFailure();
        if (self) showSaveError(self, userText(failure), look_.failureTitle);
    }
    co_return result;
}

QCoro::Task<void> LockGateScreen::setUp() {
    if (busy_) co_return;
    const QString pin = pin_->text();
    const auto refusal = validateLockPin(pin);
    // Both lines are written on each try, which also clears a complaint that no longer holds. A
    // valid password with a different repeat hides the first line and shows the second.
    setErrorLine(pinError_, refusal.value_or(QString()));
    const auto mismatch = passwordRepeatError(pin, pin2_->text(), QStringLiteral("Şifreler eşleşmiyor"));
    setErrorLine(pin2Error_, mismatch.value_or(QString()));
    if (refusal || mismatch) co_return;
    if (!confirmNewPin()) co_return;
    busy_ = true;
    QPointer<LockGateScreen> self(this);
    // `pin` is a local copy, so typing during the wait does not change what is set.
    const bool opened = co_await setPinAndOpen(pin);
    if (!self) co_return;
    busy_ = false;
    // The fields keep their text after a failure, so the user can try again.
    if (!opened) co_return;
    pin_->clear();
    pin2_->clear();
    openSection();
}

QCoro::Task<void> LockGateScreen::unlock() {
    const QString pin = unlockField_->text();
    // An empty field is not a try and never reaches recordFailure().
    if (busy_ || pin.isEmpty()) co_return;
    busy_ = true;
    QPointer<LockGateScreen> self(this);
    const std::optional<bool> opened = co_await tryOpen(pin);
    if (!self) co_return;
    busy_ = false;
    // No answer means the try itself failed. It counts neither as right nor as wrong, and the
    // typed password stays.
    if (!opened) co_return;
    if (*opened) {
        // Recorded before the section opens; when that fails the gate stays where it is.
        if (!recordSuccess()) co_return;
        clearUnlock();
        openSection();
        co_return;
    }
    const std::optional<QString> message = recordFailure();
    // recordFailure() can show an error of its own, during which the gate may be deleted, so the
    // pointer is tested again.
    if (!self || !message) co_return;
    unlockField_->clear();
    message_ = *message;
    setErrorLine(unlockError_, message_);
    // Brings up the countdown at once if this failure started a lockout, instead of at the next
    // tick. `busy_` is already cleared, so the refresh is not held back.
    refresh();
}

}  // namespace davo
