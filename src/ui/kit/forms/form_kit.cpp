/*
 * Builds captioned inputs and opens other screens from a form. captionedColumn does the layout
 * that NoteField and labelled share. pushForm and pickFromList push a widget on the caller's
 * navigator and act on its result only if the caller still exists; without a navigator there is
 * nothing to push it on, so they delete it.
 */
#include "ui/kit/forms/form_kit.h"

#include <qcoro/qcorofuture.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/navigator.h"

namespace davo {

QVBoxLayout* captionedColumn(QWidget* box, const QString& caption, QWidget* input) {
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* label = new QLabel(caption, box);
    setRole(label, "muted");
    label->setBuddy(input);
    if (input->parentWidget() != box) input->setParent(box);
    col->addWidget(label);
    col->addWidget(input);
    return col;
}

NoteField::NoteField(const QString& key, const QString& label, const QString& text, QWidget* parent)
    : QWidget(parent) {
    input_ = new QPlainTextEdit(text, this);
    input_->setObjectName(key);
    input_->setAccessibleName(label);
    // Tab moves on to the next field instead of typing a tab.
    input_->setTabChangesFocus(true);
    // Fixed from the font at construction: a line spacing of 18 gives a height of 56.
    input_->setFixedHeight(input_->fontMetrics().lineSpacing() * 2 + 20);
    captionedColumn(this, label, input_);
}

QString NoteField::text() const {
    return input_->toPlainText();
}

QWidget* labelled(const QString& caption, QWidget* input, QWidget* parent, QWidget* hint) {
    auto* box = new QWidget(parent);
    QVBoxLayout* col = captionedColumn(box, caption, input);
    if (hint) {
        hint->setParent(box);
        col->addWidget(hint);
    }
    return box;
}

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

void pushForm(QWidget* from, QWidget* form, std::function<void()> reload) {
    Navigator* nav = Navigator::of(from);
    if (!nav) {
        delete form;
        return;
    }
    nav->push(form).then(
        from, [from = QPointer<QWidget>(from), reload = std::move(reload)](const QVariant& result) {
            // An invalid QVariant converts to false, so a form closed without a result causes no
            // reload.
            if (!from || !result.toBool()) return;
            QTimer::singleShot(0, from.data(), reload);
        });
}

std::optional<QString> pickedTextId(const QVariant& result) {
    // The exact type is tested, so a number is not turned into an id, while an empty string still
    // counts as picked.
    if (result.typeId() != QMetaType::QString) return std::nullopt;
    return result.toString();
}

// The parameters live in the coroutine frame, so current, reload and pickedId are still there
// after the wait. form is a bare pointer and needs the guard below.
QCoro::Task<void> pickFromList(QWidget* form, QWidget* list, std::optional<QString> current,
                               std::function<void(const std::optional<QString>&)> reload,
                               std::function<std::optional<QString>(const QVariant&)> pickedId) {
    Navigator* nav = Navigator::of(form);
    if (!nav) {
        delete list;
        co_return;
    }
    QPointer<QWidget> alive(form);
    QFuture<QVariant> picking = nav->push(list);
    const QVariant result = co_await picking;
    if (!alive) co_return;
    const std::optional<QString> picked = pickedId(result);
    // With "a" chosen before, picking "b" reloads with "b", and closing the list without a pick
    // reloads with "a".
    reload(picked ? picked : current);
}

void hostForm(QWidget* screen, EntityFormScaffold* form) {
    auto* col = new QVBoxLayout(screen);
    col->setContentsMargins(0, 0, 0, 0);
    form->setParent(screen);
    col->addWidget(form);
    // The true passed on here is the result pushForm looks for before it reloads.
    QObject::connect(form, &EntityFormScaffold::saved, screen, [screen] {
        if (Navigator* nav = Navigator::of(screen)) nav->popScreen(screen, true);
    });
}

}  // namespace davo
