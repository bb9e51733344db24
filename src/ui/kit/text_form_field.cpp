/*
 * Checks form fields and leads the user to the first that fails. validateFields lets each field
 * check itself, then revealField scrolls to the failing one and gives it the focus. TextFormField
 * is such a field: its validator returns a message or none, and the error label keeps the outcome,
 * from which error() reads it back.
 */
#include "ui/kit/text_form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

bool validateFields(const QList<ValidatedField*>& fields) {
    ValidatedField* first = nullptr;
    // validate comes before the test of first, so later fields still show their messages. If the
    // second and third of three fail, both show one and the second is revealed. Null entries are
    // skipped.
    for (ValidatedField* field : fields)
        if (field && !field->validate() && !first) first = field;
    // ValidatedField is not a QWidget, so this casts across to the object's widget side; a field
    // that is no widget gives nullptr, which revealField ignores.
    if (first) revealField(dynamic_cast<QWidget*>(first));
    return !first;
}

void revealField(QWidget* field) {
    if (!field) return;
    for (QWidget* up = field->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            // The whole field with its message, and a little room above for its label.
            area->ensureWidgetVisible(field, 20, 40);
            break;
        }
    }
    QWidget* target = field;
    // A TextFormField takes no focus itself, so its line edit, the first enabled child that does,
    // gets it.
    if (field->focusPolicy() == Qt::NoFocus) {
        for (QWidget* child : field->findChildren<QWidget*>()) {
            if (child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
                target = child;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> requiredField(const std::optional<QString>& value) {
    if (!value || value->trimmed().isEmpty()) return QStringLiteral("Zorunlu alan");
    return std::nullopt;
}

TextFormField::TextFormField(const QString& key, const QString& label, const QString& initial,
                             TextValidator validator, QWidget* parent)
    : QWidget(parent), validator_(std::move(validator)) {
    setObjectName("alan-" + key);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* caption = new QLabel(label, this);
    caption->setObjectName("f-" + key + "-etiket");
    setRole(caption, "muted");
    input_ = new QLineEdit(initial, this);
    input_->setObjectName("f-" + key);
    input_->setAccessibleName(label);
    error_ = new QLabel(this);
    error_->setObjectName("f-" + key + "-hata");
    setRole(error_, "errorText");
    error_->hide();
    caption->setBuddy(input_);
    col->addWidget(caption);
    col->addWidget(input_);
    col->addWidget(error_);
}

QString TextFormField::text() const {
    return input_->text();
}

// A message from the last validate stays until the next one.
void TextFormField::setText(const QString& text) {
    input_->setText(text);
}

QString TextFormField::error() const {
    // isHidden asks about the label's own state, unlike isVisible, so the message is reported even
    // while the form is off screen.
    return error_->isHidden() ? QString() : error_->text();
}

bool TextFormField::validate() {
    // Without a validator any text passes. An empty message still counts as a failure, since only
    // its presence is tested.
    const std::optional<QString> message = validator_ ? validator_(input_->text()) : std::nullopt;
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    return !message;
}

}  // namespace davo
