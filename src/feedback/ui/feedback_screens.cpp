/*
 * Builds the page that explains where feedback is sent from and the page with the signed-in user's
 * own suggestions. The suggestions page lays out its fixed parts once in the constructor; after
 * that, reload() empties and refills the inner list alone, one card per suggestion. Its floating
 * button starts a coroutine that waits for the send dialog and then calls reload(), so a
 * suggestion sent there is looked up again instead of being added to the list by hand.
 */
#include "feedback/ui/feedback_screens.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include "accounts/auth_controller.h"
#include "catalogue/tool_keys.h"
#include "core/platform_errors.h"
#include "core/user_text.h"
#include "feedback/feedback_channel.h"
#include "feedback/ui/send_feedback_dialog.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/themed_icon.h"

namespace davo {

ScreenPage* newFeedbackScreen() {
    return messagePage(
        QStringLiteral("Geri Bildirimler"), QStringLiteral("forum"),
        QStringLiteral("Bir not, kanun veya belge görüntülerken üstteki 💬 simgesine dokunarak o "
                       "içerik hakkında geri bildirim gönderebilirsiniz."),
        QStringLiteral("geri-bildirimler"));
}

SuggestionsScreen::SuggestionsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("oneriler-screen");
    page_ = new ScreenPage(QString(tool_keys::kSuggestions), this, 16, 720);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);

    auto* intro = new QWidget(page_->body());
    auto* introCol = new QVBoxLayout(intro);
    introCol->setContentsMargins(0, 8, 0, 8);
    auto* bulb = new QLabel(intro);
    setThemedIcon(bulb, QStringLiteral("lightbulb_outline"), Ink::Primary, 48);
    bulb->setAlignment(Qt::AlignCenter);
    auto* text = bodyText(
        QStringLiteral("Uygulamayla ilgili öneri ve isteklerinizi aşağıdaki butondan gönderebilirsiniz."),
        intro);
    text->setObjectName("oneriler-aciklama");
    text->setAlignment(Qt::AlignCenter);
    introCol->addWidget(bulb);
    introCol->addWidget(text);
    page_->column()->addWidget(intro);
    // The cards get a layout of their own between the intro and the stretch, so reload() can clear
    // it without removing the intro or the spacing at the end.
    list_ = new QVBoxLayout();
    list_->setSpacing(8);
    page_->column()->addLayout(list_);
    page_->column()->addStretch(1);
    // Room at the end so the floating button covers no card.
    page_->column()->addSpacing(88);

    send_ = floatingTextButton(
        this, QStringLiteral("oneri-gonder"), QStringLiteral("add"), QStringLiteral("Öneri Gönder"),
        [this] { openDialog(); }, 140);
    // Must come after list_ has been created, because reload() clears that layout first.
    reload();
}

// Ends in one of three states. Signed out or without suggestions, the list stays empty and has no
// heading; if the read throws, the error text stands alone; otherwise the heading is followed by
// the cards in the order the channel returned them.
void SuggestionsScreen::reload() {
    clearLayout(list_);
    QList<FeedbackItem> items;
    if (const std::optional<AppUser>& user = AuthController::instance().currentUser()) {
        try {
            items = FeedbackChannel::instance().mine(user->id, FeedbackCategory::suggestion);
        } catch (const std::exception& e) {
            auto* error = bodyText(userText(e), page_->body());
            error->setObjectName("oneriler-hata");
            setRole(error, "errorText");
            list_->addWidget(error);
            return;
        }
    }
    if (items.isEmpty()) return;
    auto* heading = new QLabel(QStringLiteral("Gönderdikleriniz"), page_->body());
    heading->setObjectName("oneriler-baslik");
    setRelativeFont(heading, {1.1, QFont::Bold});
    list_->addWidget(heading);
    for (const FeedbackItem& item : items) list_->addWidget(card(item));
}

// The card's object name carries the item's id and so tells cards apart, while the names of the
// labels inside repeat from card to card. To find one label, look up its card first.
QWidget* SuggestionsScreen::card(const FeedbackItem& item) {
    QFrame* card = kit::card(page_->body(), QStringLiteral("oneri-") + item.id);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    auto* message = bodyText(item.message, card);
    message->setObjectName("oneri-mesaj");
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(message);
    if (item.isAnswered()) {
        QFrame* line = kit::divider(card);
        line->setObjectName("oneri-ayrac");
        col->addWidget(line);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        auto* icon = new QLabel(card);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("reply"), currentTheme().status.neutral, 18,
                                              card->devicePixelRatioF()));
        icon->setAlignment(Qt::AlignTop);
        // Dereferencing the reply relies on isAnswered() being true only when a reply is present.
        auto* reply = bodyText(*item.reply, card);
        reply->setObjectName("oneri-yanit");
        reply->setTextInteractionFlags(Qt::TextSelectableByMouse);
        setRelativeFont(reply, {1.0, -1, true});
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(reply, 1);
        col->addLayout(row);
    } else {
        auto* waiting = new QLabel(QStringLiteral("Henüz yanıtlanmadı."), card);
        waiting->setObjectName("oneri-bekliyor");
        setRole(waiting, "muted");
        setRelativeFont(waiting, {0.85});
        col->addWidget(waiting);
    }
    return card;
}

void SuggestionsScreen::openDialog() {
    QPointer<SuggestionsScreen> self(this);
    // The pointer is handed over as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the temporary lambda object, which is gone once this
    // statement ends, while the coroutine may still be waiting.
    [](QPointer<SuggestionsScreen> screen) -> QCoro::Task<void> {
        try {
            auto dialog = showSendFeedbackDialog(screen, QString(), FeedbackCategory::suggestion,
                                                 QStringLiteral("Öneri / İstek Gönder"));
            co_await dialog;
        } catch (const std::exception& e) {
            // The screen may have been destroyed while the dialog was open, so the guarded pointer
            // is tested again after the wait, here and before reload().
            if (screen) showSnackBar(screen, userText(e));
        }
        // Runs after a sent, cancelled or failed dialog alike, since the dialog's result is not
        // looked at.
        if (screen) screen->reload();
    }(self);
}

}  // namespace davo
