#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace davo {

// Whether the user changed anything in a form since it opened or last saved. The values of the
// form's input fields (text, choices, ticks, numbers) are read when the form is first shown and
// compared with the present ones, so typing and then deleting the same text leaves nothing to
// lose. Every form that saves through the kit is tracked (FormSaver does it); going back from it
// (Esc, the bar's arrow) and closing the window ask before they throw changes away.
//
// A field that is no plain input (an attached file) takes part through the property named
// kValueProperty: its text stands for the field's value. An editor that knows by itself whether
// it holds unsaved input (a note being edited) is tracked with that knowledge instead.
class UnsavedInput : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kValueProperty = "unsavedInputValue";

    // Tracks `form` (once; a second call answers the same tracker).
    static UnsavedInput* track(QWidget* form);
    // Tracks `editor` by `changed` alone; its fields are not read.
    static UnsavedInput* track(QWidget* editor, std::function<bool()> changed);
    // The tracker of the form at or above `widget` on its route, or nullptr.
    static UnsavedInput* of(const QWidget* widget);

    bool hasChanges() const;
    // Whether the form is still on its navigator's routes (one being popped is not).
    bool isOpen() const;
    // The present values become the saved ones.
    void markSaved();
    // A write of the form's values starts: what it holds now may be stored from here on, whether
    // or not the write ends well.
    void markWriting();

Q_SIGNALS:
    void writing();
    void saved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit UnsavedInput(QWidget* form);
    QStringList values() const;

    QWidget* form_;
    QStringList saved_;
    std::function<bool()> changed_;
    bool taken_ = false;
};

// Whether a form at or above `context`, or an open form within it, holds typed input.
bool hasUnsavedInput(const QWidget* context);

// Before input typed in a form at or above `context`, or in any open form within it (a window,
// a screen holding its own forms), is thrown away: "Kaydedilmemiş değişiklikler var. Çıkmak
// istiyor musunuz?" with "Vazgeç" as the default answer. True when there is nothing to lose or
// the user chose to leave.
bool mayDiscardInput(QWidget* context);
// The same one question, asked over `asker`, before several screens are thrown away at once.
bool mayDiscardInput(const QList<QWidget*>& screens, QWidget* asker);

}  // namespace davo
