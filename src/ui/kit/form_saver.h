#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>

class QPushButton;
class QWidget;

namespace davo {

class ProgressRing;
class UnsavedInput;

using SaveOperation = std::function<QCoro::Task<void>()>;

// Answers true for a failure the screen has already shown in its own way (a field's message, a
// refusal in its own words); any other failure is shown as a save error.
using OwnFailure = std::function<bool(const std::exception_ptr&)>;

// The save button of a form and the one way a form saves. While a save runs the button is
// disabled and reads "Kaydediliyor…" (or turns a ring in place of any text), and the buttons held
// with it are disabled too, so a second press starts nothing. A failed store call shows
// "Kaydedilemedi: " and the error in the user's words and leaves the form as it was, its buttons
// free again; after a successful one the screen leaves its navigator with a result.
class FormSaver : public QObject {
    Q_OBJECT
public:
    // Lives as long as `screen`, whose snack bar and navigator it uses.
    FormSaver(QWidget* screen, QPushButton* button, QString idleText = QStringLiteral("Kaydet"),
              QString busyText = QStringLiteral("Kaydediliyor…"));

    // While saving the button shows a turning ring and no text.
    void showRingWhileSaving();
    void hold(QWidget* other);
    void setOwnFailure(OwnFailure own) { own_ = std::move(own); }

    bool isSaving() const { return saving_; }
    void setSaving(bool saving);

    // Runs `write` with the buttons held and answers true once it stored while the screen is still
    // there; the buttons are free again either way. Nothing runs while a save is under way.
    bool save(const std::function<void()>& write);
    // The same for a write that waits.
    QCoro::Task<bool> saveAsync(SaveOperation write);
    // Closes the screen with `result`.
    void leave(const QVariant& result = true) const;
    // save, then leave with `result` once it stored.
    bool saveAndLeave(const std::function<void()>& write, const QVariant& result = true);
    // saveAndLeave on the next turn, so that the busy button is seen before the write.
    void saveAndLeaveSoon(std::function<void()> write, QVariant result = true);

private:
    void failed(const std::exception_ptr& failure);

    QWidget* screen_;
    QPushButton* button_;
    QString idleText_;
    QString busyText_;
    ProgressRing* ring_ = nullptr;
    QList<QPointer<QWidget>> held_;
    OwnFailure own_;
    UnsavedInput* unsaved_;
    bool saving_ = false;
};

}  // namespace davo
