/*
 * Asks for short texts in modal dialogs that live on the stack of each function. The fields are
 * built by `addField`, the dialog is run through `DialogSeam::exec`, and the texts are copied out
 * before the dialog and its fields are destroyed. Any result but Accepted becomes `nullopt`, which
 * keeps a cancelled prompt apart from a confirmed empty text.
 */
#include "ui/kit/prompt_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/dialog_seam.h"

namespace davo {

namespace {
// Return in the field clicks the button named "dialog-confirm". It is looked up at the key press,
// so the buttons may be added after the fields; when none is found, Return does nothing here. The
// dialog owns the field and is the connection's context, so the captured reference does not
// outlive it.
QLineEdit* addField(DialogFrame& dialog, const char* key, const QString& label, const QString& text = {}) {
    auto* field = new QLineEdit(text, &dialog);
    field->setObjectName(QString::fromLatin1(key));
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, [&dialog] {
        if (auto* ok = dialog.findChild<QPushButton*>("dialog-confirm")) ok->click();
    });
    dialog.content()->addWidget(field);
    return field;
}
}  // namespace

std::optional<QString> promptText(QWidget* context, const QString& initial, const QString& title) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("prompt-text");
    QLineEdit* field = addField(dialog, "dialog-field", QString(), initial);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Kaydet"));
    field->setFocus();
    // With the initial text selected, the first key typed replaces it.
    field->selectAll();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return field->text();
}

std::optional<std::pair<QString, QString>> promptTwoFields(QWidget* context) {
    DialogFrame dialog(context, QStringLiteral("Link Ekle"));
    dialog.setObjectName("prompt-link");
    QLineEdit* title = addField(dialog, "dialog-field", QStringLiteral("Başlık"));
    QLineEdit* url = addField(dialog, "dialog-field-2", QStringLiteral("URL"));
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Kaydet"));
    title->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return std::make_pair(title->text(), url->text());
}

std::optional<QString> promptPassword(QWidget* context, const QString& title, const QString& label,
                                      const QString& confirmLabel) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("prompt-password");
    QLineEdit* field = addField(dialog, "dialog-password", label);
    field->setEchoMode(QLineEdit::Password);
    dialog.addCancelButton();
    dialog.addFilledButton(confirmLabel);
    field->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return field->text();
}

}  // namespace davo
