/*
 * Stores feedback records as maps in the "feedback_items" box, keyed by their id. Changes go
 * through find() and write(): the current record is read, a few fields are set, and the whole map
 * is put back. Lists are decoded and sorted on each call, with nothing cached between calls.
 */
#include "feedback/feedback_repository.h"

#include <QUuid>
#include <algorithm>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

const QString FeedbackRepository::kBoxName = QStringLiteral("feedback_items");

namespace {

DataBox& feedbackBox() {
    return BoxStore::box(FeedbackRepository::kBoxName);
}

// A value that is not a map throws, as does a bad field in fromMap(); neither all() nor find()
// catches it.
FeedbackItem decode(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap)
        throw RecordFormatError(QStringLiteral("Geri bildirim kaydı okunamadı: kayıt bir harita değil."));
    return FeedbackItem::fromMap(value.toMap());
}

}  // namespace

FeedbackItem FeedbackRepository::add(FeedbackCategory category, const QString& contextLabel,
                                     const QString& message, const QString& userId,
                                     const QString& username) const {
    FeedbackItem item;
    // This id is the box key and also what the central service receives and names in its replies.
    item.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.userId = userId;
    item.username = username;
    item.contextLabel = contextLabel;
    item.message = message;
    item.createdAt = Clock::now();
    item.category = category;
    write(item);
    return item;
}

QList<FeedbackItem> FeedbackRepository::all() const {
    QList<FeedbackItem> items;
    feedbackBox().forEachValue([&](const QVariant& value) { items << decode(value); });
    // Newest first; records with the same createdAt keep the order in which the box gave them.
    std::stable_sort(items.begin(), items.end(),
                     [](const FeedbackItem& a, const FeedbackItem& b) { return a.createdAt > b.createdAt; });
    return items;
}

QList<FeedbackItem> FeedbackRepository::forUser(const QString& userId) const {
    QList<FeedbackItem> mine;
    for (const FeedbackItem& item : all())
        if (item.userId == userId) mine << item;
    return mine;
}

// Reads the stored record instead of taking one from the caller, so a reply saved in the meantime
// is not overwritten. An unknown id does nothing.
void FeedbackRepository::markDelivered(const QString& id, const QDateTime& at) const {
    std::optional<FeedbackItem> item = find(id);
    if (!item) return;
    item->deliveredAt = at;
    write(*item);
}

// A later reply replaces the earlier one. repliedAt is the time of storing on this device.
void FeedbackRepository::reply(const QString& id, const QString& reply, const QString& replier) const {
    std::optional<FeedbackItem> item = find(id);
    if (!item) return;
    item->reply = reply;
    item->repliedBy = replier;
    item->repliedAt = Clock::now();
    write(*item);
}

std::optional<FeedbackItem> FeedbackRepository::find(const QString& id) const {
    const QVariant value = feedbackBox().get(id);
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return decode(value);
}

// Replaces the whole record under that id, so the item passed in must be complete.
void FeedbackRepository::write(const FeedbackItem& item) const {
    feedbackBox().put(item.id, item.toMap());
}

}  // namespace davo
