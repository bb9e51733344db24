/*
 * Handles the password of backup files: setting or removing the stored one, asking for one, and
 * reading or restoring a file that may need one. Both coroutines end up at askBackupPassword():
 * restoreBackupFileAskingPassword() through a callback it gives to restoreAskingPassword(),
 * readFactsAskingPassword() in its own loop. What the second returns in BackupFactsRead::password
 * can go into the first as `known`, so one typed password serves both. The screen is held in a
 * QPointer, since it can be destroyed while a dialog stands or a coroutine is suspended.
 */
#include "backup/ui/backup_password_dialog.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "backup/backup_extract.h"
#include "backup/backup_password.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "utils/run_heavy.h"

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

    // Filled by the handlers of the two buttons below. They may hold it by reference because
    // exec() returns before this function's locals end.
    std::optional<QString> chosen;
    dialog.addCancelButton();
    if (isSet) {
        auto* remove = dialog.addFilledButton(QStringLiteral("Parolayı Kaldır"), false);
        remove->setObjectName("yedek-parola-kaldir");
        setRole(remove, "textButton");
        remove->setDefault(false);
        QObject::connect(remove, &QPushButton::clicked, &dialog, [&] {
            // The empty text, unlike none, is an answer: it goes on to write() and removes the
            // password. It skips validation, which is meant for the text of a new password.
            chosen = QString();
            dialog.accept();
        });
    }
    auto* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    save->setObjectName("yedek-parola-kaydet");
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        // The rules of validateBackupPassword() come first, then the comparison, so with a refused
        // password and a different repetition the user sees the refusal. The dialog stays open on
        // either error.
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
        // A store that cannot be read counts as holding a password, so the dialog offers removal
        // instead of presenting itself as a first setup.
        isSet = true;
    }
    if (!context) return false;
    const std::optional<QString> chosen = askNewPassword(context, isSet);
    // The screen may have gone while the dialog stood; then nothing is written, even if a password
    // was chosen.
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
    // Shared by the button and Enter in the field; an empty field leaves the dialog open. The text
    // is not trimmed, so spaces count as part of the password.
    auto accept = [&] {
        if (!field->text().isEmpty()) dialog.accept();
    };
    QObject::connect(open, &QPushButton::clicked, &dialog, accept);
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, accept);
    field->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted || field->text().isEmpty()) return std::nullopt;
    return field->text();
}

QCoro::Task<std::optional<BackupRestoreSummary>> restoreBackupFileAskingPassword(
    QWidget* screen, QString path, RestoreMode mode, std::optional<QString> known) {
    QPointer<QWidget> context(screen);
    // A password the user typed a moment ago for the same file is not asked for again.
    auto first = std::make_shared<std::optional<QString>>(std::move(known));
    const BackupPasswordAsker ask = [context, first](const QString& prompt) -> std::optional<QString> {
        // std::exchange hands the known password out once and leaves none, so a second question,
        // after a refusal, goes to the user. The shared pointer lets the const lambda empty it,
        // and copies of the lambda share the same single use.
        if (*first) return std::exchange(*first, std::nullopt);
        // A screen that is hidden or gone cannot carry a prompt, so the answer is the same as when
        // the user gives up.
        if (!context || !context->isVisible()) return std::nullopt;
        return askBackupPassword(context, prompt);
    };
    QCoro::Task<std::optional<BackupRestoreSummary>> restoring = restoreAskingPassword(path, ask, mode);
    std::optional<BackupRestoreSummary> summary = co_await std::move(restoring);
    if (!context) co_return std::nullopt;
    co_return summary;
}

namespace {

// Outcome of one try at the file, in three cases: facts filled; passwordRefused set, so another
// password is tried; or neither, when the file could not be read and the trying stops.
struct FactsAttempt {
    std::optional<BackupFacts> facts;
    bool passwordRefused = false;
};

// Reading a large backup's data.json takes a moment: it runs beside the window.
constexpr qint64 kFactsInBackgroundBytes = 1048576;

// A plain function rather than a coroutine: the compiler mishandles a coroutine's copied
// parameters captured by a lambda, releasing the password's text one time too many.
QFuture<FactsAttempt> attemptFacts(const QString& path, const std::optional<QString>& password) {
    // Strictly greater: a file of exactly 1048576 bytes is not large.
    const bool large = QFileInfo(path).size() > kFactsInBackgroundBytes;
    return runHeavy(
        [password](const QString& file) {
            FactsAttempt attempt;
            try {
                attempt.facts = readBackupFacts(file, password);
            } catch (const BackupPasswordException&) {
                attempt.passwordRefused = true;
            } catch (const std::exception& e) {
                // Not a backup this program can read: the restore itself says why.
                qInfo().noquote() << QStringLiteral("Yedeğin bilgileri okunamadı: ") +
                                         QString::fromUtf8(e.what());
            }
            return attempt;
        },
        path, large);
}

}  // namespace

QCoro::Task<BackupFactsRead> readFactsAskingPassword(QWidget* screen, QString path) {
    QPointer<QWidget> context(screen);
    BackupFactsRead out;
    // As the restore tries them: no password, the stored one, then what the user types.
    std::optional<QString> stored;
    try {
        stored = backupPasswordStore().read();
    } catch (const std::exception&) {
        // Unreadable: the user is asked instead.
    }
    // With a stored password the list holds two entries: i = 0 tries none, i = 1 the stored one,
    // and from i = 2 on the user types. Without one, typing starts at i = 1.
    QList<std::optional<QString>> tries{std::nullopt};
    if (stored) tries << stored;
    QString prompt = kBackupPasswordPrompt;
    for (qsizetype i = 0;; ++i) {
        std::optional<QString> password;
        if (i < tries.size()) {
            password = tries[i];
        } else {
            if (!context || !context->isVisible()) {
                out.gaveUp = true;
                co_return out;
            }
            password = askBackupPassword(context, prompt);
            if (!password) {
                out.gaveUp = true;
                co_return out;
            }
            // Set after the first question, so the first typed try gets the plain prompt and later
            // ones the retry prompt.
            prompt = kBackupPasswordRetryPrompt;
        }
        QFuture<FactsAttempt> attempting = attemptFacts(path, password);
        const FactsAttempt attempt = co_await attempting;
        // Only a refused password goes round again. An unreadable file falls through and ends the
        // loop with facts empty and gaveUp false.
        if (attempt.passwordRefused) continue;
        out.facts = attempt.facts;
        // Only a typed password needs handing on; the restore tries the stored one itself.
        if (i >= tries.size()) out.password = password;
        co_return out;
    }
}

}  // namespace davo
