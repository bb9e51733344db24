/*
 * Asks the user to confirm an action in a dialog, either by a plain button press or by typing a
 * password. Both functions build a DialogFrame on the stack, run it through DialogSeam::exec and
 * turn the result into a bool. Since exec returns only when the dialog is finished, the dialog and
 * everything its handlers refer to stay alive meanwhile.
 */
#include "ui/kit/confirm_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"

namespace davo {

bool showDeleteConfirm(QWidget* context, const QString& label, const std::optional<QString>& extra,
                       const QString& title) {
    DialogFrame dialog(context, title);
    dialog.setObjectName("delete-confirm");
    // For the label Rapor the text reads "Rapor" kalıcı olarak silinecek., with the quotes
    // included; the extra note follows after a blank line.
    QString text = QStringLiteral("\"%1\" kalıcı olarak silinecek.").arg(label);
    if (extra) text += QStringLiteral("\n\n") + *extra;
    auto* body = new QLabel(text, &dialog);
    body->setObjectName("dialog-message");
    body->setWordWrap(true);
    dialog.content()->addWidget(body);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Sil"));
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

bool confirmWithPassword(QWidget* context, const QString& message, const QString& title,
                         const PasswordCheck& check, const QString& confirmLabel) {
    // Calling an empty std::function throws, so a missing check is answered before any dialog is
    // built.
    if (!check) return false;
    DialogFrame dialog(context, title);
    dialog.setObjectName("password-confirm");
    auto* body = new QLabel(message, &dialog);
    body->setObjectName("dialog-message");
    body->setWordWrap(true);
    dialog.content()->addWidget(body);
    dialog.content()->addSpacing(12);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName("dialog-password");
    field->setPlaceholderText(QStringLiteral("Mevcut şifre"));
    field->setEchoMode(QLineEdit::Password);
    field->setAccessibleName(QStringLiteral("Mevcut şifre"));
    dialog.content()->addWidget(field);
    auto* error = new QLabel(&dialog);
    error->setObjectName("dialog-error");
    setRole(error, "errorText");
    error->hide();
    dialog.content()->addWidget(error);
    dialog.addCancelButton();
    // Passing false leaves the button unconnected to accept(); only the handler below closes the
    // dialog with a yes, after the check has passed.
    QPushButton* ok = dialog.addFilledButton(confirmLabel, false);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (check(field->text())) {
            dialog.accept();
            return;
        }
        error->setText(QStringLiteral("Şifre hatalı."));
        error->show();
        // The error label was hidden when the dialog was first sized, so the window is fitted
        // again to make room for it.
        dialog.adjustSize();
    });
    // Enter reaches the filled button as the dialog's default button; connecting the field's
    // Enter to it as well would check a wrong password twice and count two failed logins.
    field->setFocus();
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

}  // namespace davo
