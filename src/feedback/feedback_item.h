#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

enum class FeedbackCategory { content, suggestion, question };

// "content", "suggestion" or "question".
QString feedbackCategoryName(FeedbackCategory category);
// The category of that name; content for anything else, a missing value included.
FeedbackCategory feedbackCategoryFromString(const QString& name);

// One message to the publisher, kept in "feedback_items" under its id. It waits until the central
// service accepted it (deliveredAt) and is answered once a reply that is not blank came back.
struct FeedbackItem {
    QString id;
    QString userId;  // the sender's id, or "misafir-" and 8 characters for a guest
    QString username;
    QString contextLabel;  // title of the content the message is about; empty for suggestions
    QString message;
    QDateTime createdAt;
    FeedbackCategory category = FeedbackCategory::content;
    std::optional<QString> reply;
    std::optional<QString> repliedBy;
    std::optional<QDateTime> repliedAt;
    std::optional<QDateTime> deliveredAt;

    bool isAnswered() const { return reply && !reply->trimmed().isEmpty(); }

    // The reply fields are written as null when empty; "deliveredAt" only when set.
    QVariantMap toMap() const;
    // "id" must be a text; a value of another kind than its field's throws RecordFormatError.
    // An unreadable "createdAt" reads as now.
    static FeedbackItem fromMap(const QVariantMap& map);
};

}  // namespace davo
