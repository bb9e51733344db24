#include "backup/ui/backup_password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/backup_password.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"

namespace davo {

namespace {

QLineEdit* passwordField(QWidget* parent, const QString& placeholder, const QString& key) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setPlaceholderText(placeholder);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QLabel* errorLine(QWidget* parent, const QString& key) {
    auto* error = new QLabel(parent);
    error->setObjectName(key);
    error->setWordWrap(true);
    kit::setTextColor(error, currentTheme().scheme.error);
    error->hide();
    return error;
}

void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Set, change or remove: the new password, an empty text to remove it, none when cancelled.
std::optional<QString> askNewPassword(QWidget* screen, bool isSet) {
    DialogFrame dialog(screen, isSet ? QStringLiteral("Yedek Parolasını Değiştir")
                                     : QStringLiteral("Yedek Parolası Belirle"));
    dialog.setObjectName("yedek-parola-dialog");
    auto* about = new QLabel(
        QStringLiteral(
            "Parola verilirse yedek .zip dosyaları AES ile şifrelenir. Yedek buluta ya da flash diske "
            "çıktığında içeriğini yalnız parolayı bilen açabilir."),
        &dialog);
    about->setWordWrap(true);
    auto* warning = new QLabel(
        QStringLiteral(
            "Parolayı unutursanız o yedekler AÇILAMAZ. Daha önce alınmış yedekler alındıkları parolayla "
            "açılmaya devam eder."),
        &dialog);
    warning->setWordWrap(true);
    setRelativeFont(warning, {1.0, QFont::Bold});
    auto* first = passwordField(&dialog, QStringLiteral("Yeni parola"), QStringLiteral("yedek-parola-yeni"));
    auto* second =
        passwordField(&dialog, QStringLiteral("Parola (tekrar)"), QStringLiteral("yedek-parola-tekrar"));
    QLabel* error = errorLine(&dialog, QStringLiteral("yedek-parola-hata"));
    for (QWidget* w : std::initializer_list<QWidget*>{about, warning, first, second, error})
        dialog.content()->addWidget(w);

    std::optional<QString> chosen;
    dialog.addCancelButton();
    if (isSet) {
        auto* remove = dialog.addFilledButton(QStringLiteral("Parolayı Kaldır"), false);
        remove->setObjectName("yedek-parola-kaldir");
        setRole(remove, "textButton");
        remove->setDefault(false);
        QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
            chosen = QString();
            dialog.accept();
        });
    }
    auto* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    save->setObjectName("yedek-parola-kaydet");
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (const std::optional<QString> refusal = validateBackupPassword(first->text())) {
            showError(error, *refusal);
            return;
        }
        if (first->text() != second->text()) {
            showError(error, QStringLiteral("İki parola aynı değil."));
            return;
        }
        chosen = first->text();
        dialog.accept();
    });
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return chosen;
}

}  // namespace

bool showBackupPasswordDialog(QWidget* screen) {
    QPointer<QWidget> context(screen);
    bool isSet = false;
    try {
        isSet = backupPasswordStore().read().has_value();
    } catch (const BackupPasswordUnavailable&) {
        isSet = true;
    }
    if (!context) return false;
    const std::optional<QString> chosen = askNewPassword(context, isSet);
    if (!chosen || !context) return false;
    return guardedWrite(
        context, [&] { backupPasswordStore().write(*chosen); },
        QStringLiteral("Yedek parolası kaydedilemedi"));
}

std::optional<QString> askBackupPassword(QWidget* context, const QString& prompt) {
    DialogFrame dialog(context, QStringLiteral("Yedek Parolası"));
    dialog.setObjectName("yedek-parola-sor");
    auto* text = new QLabel(prompt, &dialog);
    text->setObjectName("yedek-parola-istem");
    text->setWordWrap(true);
    auto* field = passwordField(&dialog, QStringLiteral("Parola"), QStringLiteral("yedek-parola-giris"));
    dialog.content()->addWidget(text);
    dialog.content()->addWidget(field);
    dialog.addCancelButton();
    auto* open = dialog.addFilledButton(QStringLiteral("Aç"), false);
    open->setObjectName("yedek-parola-tamam");
    auto accept = [&] {
        if (!field->text().isEmpty()) dialog.accept();
    };
    QObject::connect(open, &QPushButton::clicked, &dialog, accept);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, accept);
    field->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted || field->text().isEmpty()) return std::nullopt;
    return field->text();
}

QCoro::Task<std::optional<BackupRestoreSummary>> restoreBackupFileAskingPassword(QWidget* screen,
                                                                                 QString path,
                                                                                 RestoreMode mode) {
    QPointer<QWidget> context(screen);
    const BackupPasswordAsker ask = [context](const QString& prompt) -> std::optional<QString> {
        if (!context || !context->isVisible()) return std::nullopt;
        return askBackupPassword(context, prompt);
    };
    QCoro::Task<std::optional<BackupRestoreSummary>> restoring = restoreAskingPassword(path, ask, mode);
    std::optional<BackupRestoreSummary> summary = co_await std::move(restoring);
    if (!context) co_return std::nullopt;
    co_return summary;
}

}  // namespace davo
