/*
 * Shows a modal form for a feedback message, checks it, hands it to the process-wide feedback
 * channel and reports the result in a snack bar. The form lives in an inner scope of the
 * coroutine, so name and message are copied out before it goes, and sending starts only
 * afterwards. MessageField supplies the multi-line input and the same validate() contract as the
 * single-line name field, so both are checked together. feedbackSentText() turns the kind of
 * channel and the stored item into the closing sentence.
 */
#include "feedback/ui/send_feedback_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "feedback/feedback_channel.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {

// "Mesajınız": three to six lines high, with its own error line.
class MessageField : public QWidget, public ValidatedField {
public:
    explicit MessageField(QWidget* parent) : QWidget(parent) {
        setObjectName("alan-mesaj");
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);
        auto* caption = new QLabel(QStringLiteral("Mesajınız"), this);
        caption->setObjectName("f-mesaj-etiket");
        setRole(caption, "muted");
        input_ = new QPlainTextEdit(this);
        input_->setObjectName("f-mesaj");
        input_->setAccessibleName(QStringLiteral("Mesajınız"));
        input_->setTabChangesFocus(true);
        // Height limits follow the font. With a line spacing of 16, a frame width of 1 and a
        // document margin of 4, the extra is 2 * (1 + 4) = 10, giving 58 to 106 pixels.
        const int line = input_->fontMetrics().lineSpacing();
        const int frame = 2 * (input_->frameWidth() + static_cast<int>(input_->document()->documentMargin()));
        input_->setMinimumHeight(3 * line + frame);
        input_->setMaximumHeight(6 * line + frame);
        error_ = new QLabel(this);
        error_->setObjectName("f-mesaj-hata");
        setRole(error_, "errorText");
        error_->hide();
        caption->setBuddy(input_);
        col->addWidget(caption);
        col->addWidget(input_);
        col->addWidget(error_);
    }
    QString text() const { return input_->toPlainText(); }
    bool validate() override {
        // Blank text counts as empty, so a message of spaces and line breaks is refused. A later
        // successful check clears and hides the error again.
        const bool ok = !text().trimmed().isEmpty();
        error_->setText(ok ? QString() : QStringLiteral("Mesaj girin"));
        error_->setVisible(!ok);
        return ok;
    }

private:
    QPlainTextEdit* input_;
    QLabel* error_;
};

}  // namespace

// The local channel is tested first, so its message never speaks of delivery, whatever the item
// holds.
QString feedbackSentText(bool localChannel, const FeedbackItem& stored) {
    if (localChannel)
        return QStringLiteral(
            "Kaydedildi. Geri bildirim şimdilik bu cihazda bekliyor; merkezî kanal açılınca iletilecek.");
    if (stored.deliveredAt) return QStringLiteral("Gönderildi. Teşekkürler!");
    return QStringLiteral("Kaydedildi; şimdi iletilemedi, program sonraki açılışta yeniden deneyecek.");
}

QCoro::Task<void> showSendFeedbackDialog(QWidget* context, QString contextLabel, FeedbackCategory category,
                                         QString dialogTitle) {
    // The widget may be destroyed while the coroutine waits for the channel; the guarded pointer
    // then turns null and the snack bar is skipped.
    QPointer<QWidget> caller(context);
    const std::optional<AppUser> user = AuthController::instance().currentUser();
    QString name;
    QString message;
    {
        DialogFrame dialog(context, dialogTitle);
        dialog.setObjectName("geri-bildirim-dialog");
        dialog.setMinimumWidth(420);
        if (!contextLabel.isEmpty()) {
            auto* about = new QLabel(QStringLiteral("Hakkında: ") + contextLabel, &dialog);
            about->setObjectName("geri-bildirim-hakkinda");
            about->setWordWrap(true);
            setRole(about, "muted");
            setRelativeFont(about, {0.85});
            dialog.content()->addWidget(about);
        }
        auto* nameField = new TextFormField(
            QStringLiteral("kullanici-adi"), QStringLiteral("Kullanıcı Adı"),
            user ? user->username : QString(),
            [](const QString& v) -> std::optional<QString> {
                if (v.trimmed().isEmpty()) return QStringLiteral("Kullanıcı adı girin");
                return std::nullopt;
            },
            &dialog);
        // A logged-in user sends under the account's name and can't edit it; a guest has to type
        // one.
        nameField->input()->setReadOnly(user.has_value());
        dialog.content()->addWidget(nameField);
        auto* messageField = new MessageField(&dialog);
        dialog.content()->addWidget(messageField);
        dialog.addCancelButton();
        QPushButton* send = dialog.addFilledButton(QStringLiteral("Gönder"), false);
        QObject::connect(send, &QPushButton::clicked, &dialog, [&dialog, nameField, messageField] {
            // The dialog is accepted only after both fields pass, so a refused form stays open
            // with its input.
            if (validateFields({nameField, messageField})) dialog.accept();
        });
        (user ? static_cast<QWidget*>(messageField) : nameField->input())->setFocus();
        if (DialogSeam::exec(dialog) != QDialog::Accepted) co_return;
        name = nameField->text().trimmed();
        message = messageField->text().trimmed();
    }
    // A guest gets a new id with every message.
    const QString userId =
        user ? user->id
             : QStringLiteral("misafir-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    // Holding the shared pointer keeps the channel alive across the wait; it is needed again
    // afterwards for isLocal().
    std::shared_ptr<FeedbackChannel> channel = FeedbackChannel::sharedInstance();
    auto sending = channel->send(category, contextLabel, message, userId, name);
    const FeedbackItem stored = co_await sending;
    if (caller && caller->isVisible()) showSnackBar(caller, feedbackSentText(channel->isLocal(), stored));
}

}  // namespace davo
