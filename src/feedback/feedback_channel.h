#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <memory>

#include "feedback/feedback_item.h"
#include "feedback/feedback_repository.h"

namespace davo {

// How screens send and list feedback. The process-wide channel keeps messages on this device
// until start-up installs the central one (when a central address is set).
class FeedbackChannel {
public:
    virtual ~FeedbackChannel() = default;

    // Stores the message and carries it on as far as the channel can; the stored record comes
    // back (with deliveredAt when the central service took it). Only a failure of the record
    // store is thrown.
    virtual QCoro::Task<FeedbackItem> send(FeedbackCategory category, QString contextLabel, QString message,
                                           QString userId, QString username) = 0;
    // The user's records of that category, newest first.
    QList<FeedbackItem> mine(const QString& userId, FeedbackCategory category) const;
    // True for the channel that only keeps messages on this device.
    virtual bool isLocal() const { return false; }

    static FeedbackChannel& instance();
    // The same channel, held for the length of a send that outlives a swap of the instance.
    static std::shared_ptr<FeedbackChannel> sharedInstance();
    // nullptr puts a new local channel back (tests, and the services going away).
    static void setInstance(std::shared_ptr<FeedbackChannel> channel);

protected:
    FeedbackRepository repository_;
};

// Keeps feedback on this device only.
class LocalFeedbackChannel : public FeedbackChannel {
public:
    QCoro::Task<FeedbackItem> send(FeedbackCategory category, QString contextLabel, QString message,
                                   QString userId, QString username) override;
    bool isLocal() const override { return true; }
};

}  // namespace davo
