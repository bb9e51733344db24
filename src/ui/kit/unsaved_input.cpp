/*
 * Compares what a form's fields hold now with a snapshot taken at its first show or last save, and
 * asks before a difference is lost. A tracker is a child object of its form, found again by its
 * object name, so no separate registry is kept. track() creates it, the first Show event or
 * markSaved() takes the snapshot, and hasChanges() reads the fields again and compares. An editor
 * tracked with its own callback bypasses that comparison. The free functions at the end look for
 * trackers above and below a widget and, if one reports changes, open the question dialog.
 */
#include "ui/kit/unsaved_input.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "ui/kit/dialog_seam.h"
#include "ui/kit/navigator.h"

namespace davo {

namespace {

const QString kTrackerName = QStringLiteral("unsaved-input");

// What the user can change in `w`, as text; none for a widget that holds no input.
std::optional<QString> valueOf(const QWidget* w) {
    // The property comes first, so it also gives a value to a widget that the checks below would
    // leave out, such as a label or a read-only line edit.
    if (const QVariant own = w->property(UnsavedInput::kValueProperty); own.isValid()) return own.toString();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        if (e->isReadOnly()) return std::nullopt;
        return e->text();
    }
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        if (e->isReadOnly()) return std::nullopt;
        return e->toPlainText();
    }
    if (auto* e = qobject_cast<const QTextEdit*>(w)) {
        if (e->isReadOnly()) return std::nullopt;
        return e->toPlainText();
    }
    // Index and text are both kept, as either can change alone: index 2 with text "mg" gives
    // "2:mg", and typing "ml" into an editable box can leave the index where it was.
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex()) + QLatin1Char(':') + c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return s->text();
    if (auto* s = qobject_cast<const QAbstractSlider*>(w)) {
        // A scroll bar is a slider too; counted as input, mere scrolling would look like a change.
        if (qobject_cast<const QScrollBar*>(s)) return std::nullopt;
        return QString::number(s->value());
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (!b->isCheckable()) return std::nullopt;
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    }
    return std::nullopt;
}

}  // namespace

UnsavedInput::UnsavedInput(QWidget* form) : QObject(form), form_(form) {
    setObjectName(kTrackerName);
    // The values are read when the form first shows: by then the form has filled its fields and
    // its choices, some of which it loads after building them.
    if (form->isVisible()) {
        markSaved();
    } else {
        form->installEventFilter(this);
    }
}

UnsavedInput* UnsavedInput::track(QWidget* form) {
    if (!form) return nullptr;
    // Direct children only: the tracker of another form nested inside this one must not be taken
    // for its own.
    if (auto* existing = form->findChild<UnsavedInput*>(kTrackerName, Qt::FindDirectChildrenOnly))
        return existing;
    return new UnsavedInput(form);
}

UnsavedInput* UnsavedInput::track(QWidget* editor, std::function<bool()> changed) {
    UnsavedInput* tracker = track(editor);
    if (tracker) tracker->changed_ = std::move(changed);
    return tracker;
}

// The walk ends at the first Navigator, so a screen does not pick up the tracker of a form that
// the navigator itself sits in.
UnsavedInput* UnsavedInput::of(const QWidget* widget) {
    for (const QWidget* w = widget; w && !qobject_cast<const Navigator*>(w); w = w->parentWidget()) {
        if (auto* tracker = w->findChild<UnsavedInput*>(kTrackerName, Qt::FindDirectChildrenOnly))
            return tracker;
    }
    return nullptr;
}

bool UnsavedInput::eventFilter(QObject* watched, QEvent* event) {
    // If markSaved() ran before the first show, taken_ is already set and that earlier snapshot
    // stays.
    if (watched == form_ && event->type() == QEvent::Show && !taken_) {
        form_->removeEventFilter(this);
        markSaved();
    }
    return false;
}

// Each field adds two entries, class name and value, in child order. A field added or removed
// since the snapshot therefore counts as a change even if no text was typed.
QStringList UnsavedInput::values() const {
    QStringList out;
    const QWidget* window = form_->window();
    for (const QWidget* w : form_->findChildren<QWidget*>()) {
        if (w->window() != window) continue;  // a dialog of the form is no part of it
        if (const std::optional<QString> value = valueOf(w)) out << w->metaObject()->className() << *value;
    }
    return out;
}

// Without a callback, a form not yet shown or saved reports no changes, as there is nothing to
// compare with.
bool UnsavedInput::hasChanges() const {
    if (changed_) return changed_();
    return taken_ && values() != saved_;
}

// Navigators can be nested, so each one on the way up must still hold the branch leading to the
// form. A form under no navigator counts as open.
bool UnsavedInput::isOpen() const {
    for (QWidget* w = form_; w; w = w->parentWidget()) {
        auto* nav = qobject_cast<Navigator*>(w->parentWidget());
        if (nav && !nav->holds(w)) return false;
    }
    return true;
}

void UnsavedInput::markSaved() {
    taken_ = true;
    // The snapshot is replaced before the signal, so a slot that compares the fields already sees
    // the saved state.
    saved_ = values();
    Q_EMIT saved();
}

void UnsavedInput::markWriting() {
    Q_EMIT writing();
}

namespace {
bool changedAtOrWithin(const QWidget* context) {
    // The form at or above the context counts without asking isOpen(); forms inside it count only
    // while open, so one being popped raises no question.
    if (const UnsavedInput* input = UnsavedInput::of(context); input && input->hasChanges()) return true;
    const QList<UnsavedInput*> within = context->findChildren<UnsavedInput*>(kTrackerName);
    return std::any_of(within.begin(), within.end(),
                       [](const UnsavedInput* input) { return input->isOpen() && input->hasChanges(); });
}

bool askDiscard(QWidget* asker) {
    const QString question = QStringLiteral("Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?");
    DialogFrame dialog(asker, QString());
    dialog.setObjectName("discard-input-dialog");
    // The window's title bar is narrow: the whole question stands in the dialog.
    dialog.setWindowTitle(QStringLiteral("Kaydedilmemiş değişiklikler"));
    auto* text = new QLabel(question, &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addTextButton(QStringLiteral("Evet, çık"), QStringLiteral("dialog-leave"), true);
    // Enter, like Esc, keeps the form: leaving is the choice that loses something.
    QPushButton* stay = dialog.addFilledButton(QStringLiteral("Vazgeç"), false);
    stay->setObjectName("dialog-cancel");
    QObject::connect(stay, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Any result but Accepted keeps the form.
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}
}  // namespace

bool hasUnsavedInput(const QWidget* context) {
    return context && changedAtOrWithin(context);
}

bool mayDiscardInput(QWidget* context) {
    if (!context || !changedAtOrWithin(context)) return true;
    return askDiscard(context);
}

// One changed screen is enough for the single question; null entries are skipped.
bool mayDiscardInput(const QList<QWidget*>& screens, QWidget* asker) {
    const bool changed = std::any_of(screens.begin(), screens.end(), [](const QWidget* screen) {
        return screen && changedAtOrWithin(screen);
    });
    return !changed || askDiscard(asker);
}

}  // namespace davo
