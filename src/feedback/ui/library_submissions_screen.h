#pragma once

#include <QWidget>
#include <optional>

#include "feedback/library_service.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Gönderilerim": the logged-in user's library submissions with their status and the reviewer's
// note, and the button that submits a new work. Rows carry the review actions only for a user
// who may publish.
class LibrarySubmissionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit LibrarySubmissionsScreen(QWidget* parent = nullptr);

    void reload();
    // The reason of a rejection: trimmed, none when the dialog was left.
    static std::optional<QString> askReason(QWidget* context, const QString& title);

private:
    QString user() const;
    QWidget* row(const LibraryEntry& entry, bool canReview);
    void newSubmission();
    void approve(const LibraryEntry& entry);
    void reject(const LibraryEntry& entry);

    LibraryService service_;
    QList<LibraryEntry> entries_;
    ScreenPage* page_;
    QVBoxLayout* list_;
    QToolButton* submit_;
};

}  // namespace davo
