#pragma once

#include <QWidget>

#include "feedback/feedback_item.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Geri Bildirimler": how to send feedback about a piece of content. Lists nothing.
ScreenPage* newFeedbackScreen();

// "Öneriler ve İstekler": the signed-in user's suggestions with the replies that came back, and
// the button that sends a new one.
class SuggestionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SuggestionsScreen(QWidget* parent = nullptr);

    // Reads the list again.
    void reload();
    QToolButton* sendButton() const { return send_; }

private:
    QWidget* card(const FeedbackItem& item);
    void openDialog();

    ScreenPage* page_;
    QVBoxLayout* list_;
    QToolButton* send_;
};

}  // namespace davo
