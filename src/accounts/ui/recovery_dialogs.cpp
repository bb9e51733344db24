/*
 * Lets the holder of a local account back in after a forgotten password, with a recovery code or a
 * reminder answer, and hands out new codes. Both reset dialogs compare the two password fields,
 * then give their repository call to runReset(), which turns a refusal or an exception into text
 * in the open dialog. Offering and renewing a code both end in makeAndShowCode(), which creates
 * the code and displays it until the user confirms having saved it. A dialog runs a nested event
 * loop in which the caller's widget can go away, so work that follows one tests a QPointer first.
 */
#include "accounts/ui/recovery_dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "accounts/member_validation.h"
#include "accounts/ui/account_widgets.h"
#include "accounts/ui/confirm_own_password.h"
#include "accounts/usage_service.h"
#include "accounts/user_repository.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {

const QString kMismatch = QStringLiteral("Yeni şifreler eşleşmiyor.");

QLabel* paragraph(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A dialog that neither Escape nor a click outside closes; only its own buttons do.
class StickyDialog : public DialogFrame {
public:
    using DialogFrame::DialogFrame;
    // QDialog answers Escape by calling reject(), so an empty override swallows the key. Any
    // button wired to reject() would do nothing here either, which is why closing goes through
    // closeDialog().
    void reject() override {}
    // Calls QDialog::done() directly, which ends exec() with the given result and does not pass
    // through the emptied reject().
    void closeDialog(int result) { QDialog::done(result); }

protected:
    // Closing the window from its title bar arrives as a close event; ignoring it keeps the dialog
    // open.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The content column of a reset dialog: 380 wide and scrolling.
QVBoxLayout* scrollingColumn(DialogFrame& dialog) {
    // The returned layout belongs to the scrolled body, so callers get the parent for their inputs
    // from col->parentWidget().
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    body->setFixedWidth(380);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    scroll->setWidget(body);
    // The area is at least 400 wide and the body fixed at 380, which leaves 20 pixels beside the
    // column where a vertical scroll bar can stand without covering the inputs.
    scroll->setMinimumWidth(400);
    dialog.content()->addWidget(scroll);
    return col;
}

// The wording for three refusals that differ between the two reset dialogs. The locked refusal
// reads the same in both, so runReset() holds that text itself.
struct RefusalTexts {
    QString invalid;
    QString noCode;
    QString weakPassword;
};

// Runs a reset with both actions disabled and answers its outcome when it succeeded. A refusal,
// or a failure of the call (a write of the account store), becomes the dialog's error text, and
// the dialog stays usable.
std::optional<RecoveryOutcome> runReset(QLabel* error, QPushButton* cancel, QPushButton* submit,
                                        const RefusalTexts& texts,
                                        const std::function<RecoveryOutcome()>& call) {
    cancel->setEnabled(false);
    submit->setEnabled(false);
    // Clears the message of the previous attempt, so that it does not stand there while the new
    // one runs.
    setErrorLine(error, QString());
    std::optional<RecoveryOutcome> outcome;
    // The call runs to its end right here. When it throws, outcome stays empty, and that is how
    // the code below tells a failure from a refusal.
    try {
        outcome = call();
    } catch (...) {
        // The home directory is masked before the text goes anywhere, since the same string is
        // both shown in the dialog and handed to the usage record.
        const QString text = maskHomeDir(userText(std::current_exception()));
        setErrorLine(error, text);
        UsageService::instance().recordError(text, std::nullopt,
                                             QStringLiteral("accounts · şifre sıfırlama"));
    }
    // Stands after the catch and ahead of every return, so the buttons come back whether the call
    // succeeded, was refused or threw.
    cancel->setEnabled(true);
    submit->setEnabled(true);
    if (!outcome) return std::nullopt;
    // Only ok leaves the function with a value. Each other status writes its message and falls out
    // to the empty return, so callers need to test just one thing.
    switch (outcome->status) {
        case RecoveryStatus::ok:
            return outcome;
        case RecoveryStatus::invalid:
            setErrorLine(error, texts.invalid);
            break;
        case RecoveryStatus::noCode:
            setErrorLine(error, texts.noCode);
            break;
        case RecoveryStatus::locked:
            // The waiting time comes from the outcome: with minutes at 5 the text reads "5 dakika
            // sonra tekrar deneyin".
            setErrorLine(error, QStringLiteral("Çok fazla hatalı deneme. %1 dakika sonra tekrar deneyin.")
                                    .arg(outcome->minutes));
            break;
        case RecoveryStatus::weakPassword:
            setErrorLine(error, texts.weakPassword);
            break;
    }
    return std::nullopt;
}

// Creates a code for the user and shows it. failurePrefix introduces the error message when
// creation throws, and in that case no code dialog opens.
void makeAndShowCode(QWidget* context, const AppUser& user, const QString& failurePrefix,
                     const QString& title) {
    // Tracks the caller's widget, which becomes null here once it is deleted; both the error
    // message and the code dialog are skipped then.
    QPointer<QWidget> ctx(context);
    QString code;
    try {
        code = UserRepository().createRecoveryCode(user.id);
    } catch (...) {
        if (ctx) showSaveError(ctx, maskHomeDir(userText(std::current_exception())), failurePrefix);
        return;
    }
    if (ctx) showRecoveryCodeDialog(ctx, code, title);
}

}  // namespace

void offerRecoveryCode(QWidget* context, const AppUser& user) {
    if (!user.isOwnerAccount()) return;
    QPointer<QWidget> ctx(context);
    // An account that already has a code is left alone, because the offer is meant for accounts
    // without one and creating another is the business of regenerateRecoveryCode().
    if (UserRepository().hasRecoveryCode(user.id)) return;
    DialogFrame ask(context, QStringLiteral("Kurtarma Kodu Oluşturun"));
    ask.setObjectName("recovery-offer");
    ask.content()->addWidget(paragraph(
        &ask,
        QStringLiteral("Bu hesap için henüz bir kurtarma kodu yok. Şifrenizi unutursanız hesabınıza yalnızca "
                       "bu kodla geri dönebilirsiniz. Şimdi oluşturmanızı öneririz.")));
    ask.addCancelButton(QStringLiteral("Daha sonra"));
    ask.addFilledButton(QStringLiteral("Oluştur"));
    // Declining ends here without a trace in this function, so the next call asks again. The
    // second test covers a context that was deleted while the question was open.
    if (DialogSeam::exec(ask) != QDialog::Accepted || !ctx) return;
    makeAndShowCode(ctx, user, QStringLiteral("Kurtarma kodu oluşturulamadı"),
                    QStringLiteral("Kurtarma Kodunuz"));
}

void showRecoveryCodeDialog(QWidget* context, const QString& code, const QString& title) {
    StickyDialog dialog(context, title);
    dialog.setObjectName("recovery-code-dialog");
    auto* body = new QWidget(&dialog);
    body->setFixedWidth(380);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(paragraph(
        body, QStringLiteral(
                  "Şifrenizi unutursanız hesabınıza bu kodla yeniden erişebilirsiniz. Kod yalnızca ŞİMDİ "
                  "gösterilir; güvenli bir yere (şifre yöneticisi, kilitli bir not) kaydedin. Kodu "
                  "kaybederseniz yeni bir tane oluşturabilirsiniz; eski kod geçersiz olur.")));

    auto* codeBox = new QLabel(code, body);
    codeBox->setObjectName("recovery-code");
    codeBox->setAlignment(Qt::AlignCenter);
    codeBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Menlo may not be installed. QFontInfo describes the font that was really matched, so a
    // proportional substitute is noticed and replaced by the system's fixed-width font. This has
    // to come before the size, weight and spacing are set, because the assignment replaces the
    // whole font.
    QFont mono(QStringLiteral("Menlo"));
    mono.setStyleHint(QFont::Monospace);
    if (!QFontInfo(mono).fixedPitch()) mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(20);
    mono.setWeight(QFont::ExtraBold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    codeBox->setFont(mono);
    codeBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px; padding: 12px;")
                               .arg(currentTheme().scheme.surfaceContainerHigh.name()));
    col->addWidget(codeBox);

    auto* copy = new QPushButton(MaterialIcons::icon("content_copy", currentTheme().scheme.primary, 18),
                                 QStringLiteral("Kopyala"), body);
    copy->setObjectName("recovery-copy");
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter
    // could trigger copying.
    copy->setAutoDefault(false);
    setRole(copy, "textButton");
    auto* copyRow = new QHBoxLayout();
    copyRow->addStretch(1);
    copyRow->addWidget(copy);
    col->addLayout(copyRow);

    auto* saved = new QCheckBox(QStringLiteral("Kodu güvenli bir yere kaydettim"), body);
    saved->setObjectName("recovery-saved");
    col->addWidget(saved);
    dialog.content()->addWidget(body);

    QPushButton* ok = dialog.addFilledButton(QStringLiteral("Tamam"), false);
    ok->setEnabled(false);
    // The button follows the box in both directions: ticking enables it, unticking disables it
    // again. With Escape and the window's close control blocked by StickyDialog, this button is
    // the way out.
    QObject::connect(saved, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
    QObject::connect(ok, &QPushButton::clicked, &dialog,
                     [&dialog] { dialog.closeDialog(QDialog::Accepted); });
    // The code is captured by value, so the handler does not depend on the caller's string.
    QObject::connect(copy, &QPushButton::clicked, copy, [copy, code] {
        QGuiApplication::clipboard()->setText(code);
        copy->setText(QStringLiteral("Kopyalandı"));
        copy->setIcon(MaterialIcons::icon("check", currentTheme().scheme.primary, 18));
    });
    DialogSeam::exec(dialog);
}

std::optional<RecoveryCodeReset> showForgotPasswordDialog(QWidget* context, const QString& username) {
    DialogFrame dialog(context, QStringLiteral("Şifremi Unuttum"));
    dialog.setObjectName("forgot-password");
    QVBoxLayout* col = scrollingColumn(dialog);
    // The layout was installed on the scrolled body, so this is that body; the inputs are created
    // as its children.
    QWidget* body = col->parentWidget();
    col->addWidget(paragraph(
        body, QStringLiteral("Hesabınızı oluştururken/yenilerken size gösterilen kurtarma kodunu girin.")));
    QLineEdit* user = lineInput(body, "f-username", QStringLiteral("Kullanıcı adı"));
    user->setText(username);
    QLineEdit* code = lineInput(body, "f-code", QStringLiteral("Kurtarma kodu"));
    // The hint takes the placeholder, so the label stands above the input.
    code->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
    auto* codeCaption = new QLabel(QStringLiteral("Kurtarma kodu"), body);
    codeCaption->setObjectName("f-code-label");
    codeCaption->setBuddy(code);
    setRole(codeCaption, "muted");
    // The code is shown in capitals as it is typed. textEdited fires for user edits but not for
    // setText(), so the handler does not call itself. toUpper() ignores the system language, so
    // "i" becomes "I" even on a Turkish system.
    QObject::connect(code, &QLineEdit::textEdited, code, [code](const QString& text) {
        // setText() moves the cursor to the end, so the position is saved first. Typing x between
        // AB and CD leaves the cursor at 3; after the text becomes ABXCD it would stand at 5 and
        // is put back to 3.
        const int at = code->cursorPosition();
        code->setText(text.toUpper());
        code->setCursorPosition(at);
    });
    QLineEdit* pass = lineInput(body, "f-newPassword", QStringLiteral("Yeni şifre"), true);
    QLineEdit* repeat = lineInput(body, "f-repeat", QStringLiteral("Yeni şifre (tekrar)"), true);
    for (QWidget* w : std::initializer_list<QWidget*>{user, codeCaption, code, pass, repeat})
        col->addWidget(w);
    QLabel* error = errorLine(body, "dialog-error");
    col->addWidget(error);

    QPushButton* cancel = dialog.addCancelButton();
    QPushButton* submit = dialog.addFilledButton(QStringLiteral("Şifreyi Sıfırla"), false);
    std::optional<RecoveryCodeReset> result;
    // The handler captures the locals by reference, which holds because exec() below returns
    // before they go out of scope.
    QObject::connect(submit, &QPushButton::clicked, &dialog, [&] {
        // Blank input is answered here, before the repository is asked, so it does not reach the
        // reset call at all.
        if (user->text().trimmed().isEmpty() || code->text().trimmed().isEmpty()) {
            setErrorLine(error, QStringLiteral("Kullanıcı adı ve kurtarma kodunu girin."));
            return;
        }
        if (auto mismatch = passwordRepeatError(pass->text(), repeat->text(), kMismatch)) {
            setErrorLine(error, *mismatch);
            return;
        }
        static const RefusalTexts texts{
            QStringLiteral("Kullanıcı adı veya kurtarma kodu hatalı."),
            QStringLiteral(
                "Bu hesap için kurtarma kodu oluşturulmamış. Başka bir yönetici hesabıyla Ayarlar > "
                "Kullanıcılar bölümünden şifrenizi sıfırlatabilirsiniz."),
            QStringLiteral(
                "Yeni şifre en az 8 karakter olmalı ve varsayılan şifre olmamalıdır. Kurtarma kodunuz "
                "harcanmadı.")};
        const auto done = runReset(error, cancel, submit, texts, [&] {
            // All three arguments are strings, so a swapped pair would still compile. The order is
            // code, password, username, while resetPasswordWithAnswer() takes the password last.
            return UserRepository().resetPasswordWithRecoveryCode(code->text(), pass->text(), user->text());
        });
        if (!done) return;
        // Filled before accept(), since the caller's value is read as soon as exec() returns.
        // newCode is an empty string when the outcome carries none, so a caller has to test for
        // that before showing it.
        result = RecoveryCodeReset{done->newCode.value_or(QString()), user->text().trimmed()};
        dialog.accept();
    });
    submitOnEnter(repeat, submit);
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return result;
}

bool showMemberForgotPasswordDialog(QWidget* context, const QString& email) {
    DialogFrame dialog(context, QStringLiteral("Şifremi Unuttum"));
    dialog.setObjectName("member-forgot-password");
    QVBoxLayout* col = scrollingColumn(dialog);
    QWidget* body = col->parentWidget();
    QLineEdit* mail = lineInput(body, "f-email", QStringLiteral("E-posta adresi"));
    mail->setText(email);
    mail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    col->addWidget(mail);

    auto* show = new QPushButton(QStringLiteral("Hatırlatma sorusunu göster"), body);
    show->setObjectName("show-question");
    show->setAutoDefault(false);
    setRole(show, "textButton");
    auto* showRow = new QHBoxLayout();
    showRow->addStretch(1);
    showRow->addWidget(show);
    col->addLayout(showRow);

    auto* questionPart = new QWidget(body);
    questionPart->setObjectName("question-part");
    auto* qcol = new QVBoxLayout(questionPart);
    qcol->setContentsMargins(0, 0, 0, 0);
    qcol->setSpacing(10);
    auto* question = new QLabel(questionPart);
    question->setObjectName("question");
    question->setWordWrap(true);
    // Rich text is needed for the bold "Soru:" prefix, and it is the reason the question itself
    // must be escaped in setLoaded().
    question->setTextFormat(Qt::RichText);
    QLineEdit* answer = lineInput(questionPart, "f-answer", QStringLiteral("Cevabınız"));
    QLineEdit* pass = lineInput(questionPart, "f-newPassword", QStringLiteral("Yeni şifre"), true);
    QLineEdit* repeat = lineInput(questionPart, "f-repeat", QStringLiteral("Yeni şifre (tekrar)"), true);
    qcol->addWidget(question);
    for (QLineEdit* e : {answer, pass, repeat}) qcol->addWidget(e);
    col->addWidget(questionPart);
    QLabel* error = errorLine(body, "dialog-error");
    col->addWidget(error);

    QPushButton* cancel = dialog.addCancelButton();
    QPushButton* submit = dialog.addFilledButton(QStringLiteral("Şifreyi Sıfırla"), false);
    // Switches between the two states of the dialog. Without a question just the address and the
    // show button are offered; with one, the answer and password inputs and the submit button
    // replace the show button.
    auto setLoaded = [&](const std::optional<QString>& q) {
        questionPart->setVisible(q.has_value());
        submit->setVisible(q.has_value());
        show->setVisible(!q.has_value());
        // The question can be free text from a registration, so it is escaped: "a < b" is
        // displayed as written instead of being read as markup.
        if (q) question->setText(QStringLiteral("<b>Soru: </b>") + q->toHtmlEscaped());
    };
    setLoaded(std::nullopt);
    // Any change to the address takes the question away again, so a question found for one member
    // does not remain beside another member's address.
    QObject::connect(mail, &QLineEdit::textChanged, &dialog, [&] { setLoaded(std::nullopt); });
    QObject::connect(show, &QPushButton::clicked, &dialog, [&] {
        const auto hint = UserRepository().hintFor(mail->text());
        if (!hint) {
            setErrorLine(error, QStringLiteral("Bu e-posta adresiyle kayıtlı bir üye bulunamadı."));
            // Keeps the answer part hidden after a failed lookup; the show button stays available
            // for another try.
            setLoaded(std::nullopt);
            return;
        }
        setErrorLine(error, QString());
        setLoaded(hint->question);
    });
    QObject::connect(submit, &QPushButton::clicked, &dialog, [&] {
        if (auto mismatch = passwordRepeatError(pass->text(), repeat->text(), kMismatch)) {
            setErrorLine(error, *mismatch);
            return;
        }
        static const RefusalTexts texts{
            QStringLiteral("Cevap hatalı."), QStringLiteral("Bu hesap için hatırlatma cevabı tanımlı değil."),
            QStringLiteral(
                "Yeni şifre en az 8 karakter olmalı, harf ve rakam içermeli. Cevabınız harcanmadı.")};
        const auto done = runReset(error, cancel, submit, texts, [&] {
            // The address is read again at this moment. It still belongs to the displayed
            // question, because editing it would have hidden the submit button.
            return UserRepository().resetPasswordWithAnswer(answer->text(), mail->text(), pass->text());
        });
        if (done) dialog.accept();
    });
    submitOnEnter(repeat, submit);
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

void regenerateRecoveryCode(QWidget* context, const AppUser& user) {
    QPointer<QWidget> ctx(context);
    const bool confirmed = confirmOwnPassword(
        context,
        QStringLiteral(
            "Devam etmek için mevcut şifrenizi girin. Yeni kod oluşturulunca eski kod geçersiz olur."),
        QStringLiteral("Kurtarma Kodunu Yenile"), QStringLiteral("Yenile"), user);
    // A failed or abandoned confirmation stops here, before anything is created, so the old code
    // is untouched.
    if (!confirmed || !ctx) return;
    makeAndShowCode(ctx, user, QStringLiteral("Kurtarma kodu yenilenemedi"),
                    QStringLiteral("Yeni Kurtarma Kodunuz"));
}

}  // namespace davo
