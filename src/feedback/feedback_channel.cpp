/*
 * Keeps the one feedback channel of the process and the local channel that merely stores messages.
 */
#include "feedback/feedback_channel.h"

namespace davo {

namespace {

// Never holds null: it starts with a local channel and setInstance() replaces nullptr with a new
// one. That is why instance() can dereference it unchecked.
std::shared_ptr<FeedbackChannel>& current() {
    static std::shared_ptr<FeedbackChannel> channel = std::make_shared<LocalFeedbackChannel>();
    return channel;
}

}  // namespace

QList<FeedbackItem> FeedbackChannel::mine(const QString& userId, FeedbackCategory category) const {
    QList<FeedbackItem> out;
    for (const FeedbackItem& item : repository_.forUser(userId))
        if (item.category == category) out << item;
    return out;
}

// The reference lasts until the next setInstance(), unless a shared pointer still holds the
// channel.
FeedbackChannel& FeedbackChannel::instance() {
    return *current();
}

std::shared_ptr<FeedbackChannel> FeedbackChannel::sharedInstance() {
    return current();
}

void FeedbackChannel::setInstance(std::shared_ptr<FeedbackChannel> channel) {
    current() = channel ? std::move(channel) : std::make_shared<LocalFeedbackChannel>();
}

QCoro::Task<FeedbackItem> LocalFeedbackChannel::send(FeedbackCategory category, QString contextLabel,
                                                     QString message, QString userId, QString username) {
    co_return repository_.add(category, contextLabel, message, userId, username);
}

}  // namespace davo
