/*
 * Runs a form's write between setSaving(true) and setSaving(false), and tells the UnsavedInput
 * tracker when writing starts and when it has succeeded. save and saveAsync take the same path:
 * refuse while busy, lock, write, then either call failed or unlock and answer true. The screen
 * may be gone once the write ends, and this object with it, so no member is touched after the
 * write until a QPointer has been checked.
 */
#include "ui/kit/form_saver.h"

#include <QPushButton>
#include <QTimer>

#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/save_error.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

FormSaver::FormSaver(QWidget* screen, QPushButton* button, QString idleText, QString busyText)
    : QObject(screen),
      screen_(screen),
      button_(button),
      idleText_(std::move(idleText)),
      busyText_(std::move(busyText)) {
    // What is typed into a form that saves is worth a question before Esc throws it away.
    unsaved_ = UnsavedInput::track(screen);
}

void FormSaver::showRingWhileSaving() {
    // setSaving puts busyText_ on the button during a save, so emptying it leaves the button to
    // the ring alone.
    busyText_.clear();
    if (ring_) return;
    ring_ = new ProgressRing(button_, 20, 2.0);
    ring_->hide();
}

void FormSaver::hold(QWidget* other) {
    if (other) held_ << other;
}

void FormSaver::setSaving(bool saving) {
    saving_ = saving;
    button_->setEnabled(!saving);
    button_->setText(saving ? busyText_ : idleText_);
    for (const QPointer<QWidget>& w : held_)
        if (w) w->setEnabled(!saving);
    if (!ring_) return;
    ring_->setColor(currentTheme().scheme.onSurfaceVariant);  // the theme may have changed meanwhile
    ring_->move((button_->width() - ring_->width()) / 2, (button_->height() - ring_->height()) / 2);
    ring_->setVisible(saving);
}

void FormSaver::failed(const std::exception_ptr& failure) {
    // Unlocks first, so the handler in own_ finds the button and the held widgets enabled again.
    setSaving(false);
    if (own_ && own_(failure)) return;
    showSaveError(screen_, userText(failure));
}

bool FormSaver::save(const std::function<void()>& write) {
    if (saving_) return false;
    setSaving(true);
    unsaved_->markWriting();
    QPointer<FormSaver> self(this);
    try {
        write();
    } catch (...) {
        if (self) failed(std::current_exception());
        return false;
    }
    if (!self) return false;
    setSaving(false);
    unsaved_->markSaved();
    return true;
}

QCoro::Task<bool> FormSaver::saveAsync(SaveOperation write) {
    if (saving_) co_return false;
    setSaving(true);
    unsaved_->markWriting();
    QPointer<FormSaver> self(this);
    std::exception_ptr failure;
    try {
        co_await write();  // `write` is the frame's own copy: it outlives the screen if need be
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return false;
    if (failure) {
        failed(failure);
        co_return false;
    }
    setSaving(false);
    unsaved_->markSaved();
    co_return true;
}

void FormSaver::leave(const QVariant& result) const {
    if (Navigator* nav = Navigator::of(screen_)) nav->popScreen(screen_, result);
}

bool FormSaver::saveAndLeave(const std::function<void()>& write, const QVariant& result) {
    if (!save(write)) return false;
    leave(result);
    return true;
}

void FormSaver::saveAndLeaveSoon(std::function<void()> write, QVariant result) {
    if (saving_) return;
    setSaving(true);
    // The timer is bound to this, so a form destroyed before the next turn writes nothing.
    QTimer::singleShot(0, this, [this, write = std::move(write), result = std::move(result)] {
        // save refuses to run while saving_ is set, so the flag is cleared just before the call.
        // The buttons stay disabled throughout, as save locks them again at once.
        saving_ = false;
        saveAndLeave(write, result);
    });
}

}  // namespace davo
