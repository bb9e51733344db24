#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "feedback/feedback_item.h"

namespace davo {

// The feedback messages in the plain box "feedback_items" (opened at start-up). Stateless: every
// instance sees the same records.
class FeedbackRepository {
public:
    static const QString kBoxName;

    // Stores a new message: a new UUID, created now, no reply, not delivered.
    FeedbackItem add(FeedbackCategory category, const QString& contextLabel, const QString& message,
                     const QString& userId, const QString& username) const;
    // Every record, newest first; a stored value that is not a map or has no text "id" throws
    // RecordFormatError.
    QList<FeedbackItem> all() const;
    // The records of that exact user id (no trimming, no case folding), newest first.
    QList<FeedbackItem> forUser(const QString& userId) const;
    // Nothing happens for an unknown id.
    void markDelivered(const QString& id, const QDateTime& at) const;
    // Stores the reply with its replier and the time now; nothing for an unknown id.
    void reply(const QString& id, const QString& reply, const QString& replier) const;

private:
    std::optional<FeedbackItem> find(const QString& id) const;
    void write(const FeedbackItem& item) const;
};

}  // namespace davo
