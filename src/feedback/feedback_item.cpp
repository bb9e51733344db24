/*
 * Converts feedback records to and from the maps kept in the box, and categories to and from their
 * names. Writing and reading mirror each other: times travel as ISO text, and optional fields that
 * are empty come back as none. The category names are also part of the request sent to the central
 * service.
 */
#include "feedback/feedback_item.h"

#include "core/record_fields.h"
#include "utils/clock.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Geri bildirim");

// None for a missing text as well as for one that parseIso() cannot read; a value of another kind
// throws in optionalText().
std::optional<QDateTime> optionalTime(const QVariantMap& map, const QString& key) {
    const std::optional<QString> text = record_fields::optionalText(map, key, kKind);
    return text ? record_fields::parseIso(*text) : std::nullopt;
}

QVariant optionalTimeValue(const std::optional<QDateTime>& time) {
    return time ? QVariant(record_fields::isoText(*time)) : QVariant();
}

}  // namespace

// These names are stored in records, so renaming one would make existing records read as content.
// The content case leaves the switch and shares the final return.
QString feedbackCategoryName(FeedbackCategory category) {
    switch (category) {
        case FeedbackCategory::suggestion:
            return QStringLiteral("suggestion");
        case FeedbackCategory::question:
            return QStringLiteral("question");
        case FeedbackCategory::content:
            break;
    }
    return QStringLiteral("content");
}

// Compares with feedbackCategoryName(), so the names are written in one place. The match is exact:
// "Question" gives content. A new category must join this list, or its stored records read back as
// content.
FeedbackCategory feedbackCategoryFromString(const QString& name) {
    for (FeedbackCategory c :
         {FeedbackCategory::content, FeedbackCategory::suggestion, FeedbackCategory::question})
        if (feedbackCategoryName(c) == name) return c;
    return FeedbackCategory::content;
}

QVariantMap FeedbackItem::toMap() const {
    QVariantMap m{
        {QStringLiteral("id"), id},
        {QStringLiteral("userId"), userId},
        {QStringLiteral("username"), username},
        {QStringLiteral("contextLabel"), contextLabel},
        {QStringLiteral("message"), message},
        {QStringLiteral("createdAt"), record_fields::isoText(createdAt)},
        {QStringLiteral("category"), feedbackCategoryName(category)},
        {QStringLiteral("reply"), record_fields::nullable(reply)},
        {QStringLiteral("repliedBy"), record_fields::nullable(repliedBy)},
        {QStringLiteral("repliedAt"), optionalTimeValue(repliedAt)},
    };
    // A missing key marks a message as still waiting, and fromMap() reads it back as none.
    if (deliveredAt) m.insert(QStringLiteral("deliveredAt"), record_fields::isoText(*deliveredAt));
    return m;
}

FeedbackItem FeedbackItem::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    FeedbackItem f;
    f.id = requiredText(map, QStringLiteral("id"), kKind);
    f.userId = optionalText(map, QStringLiteral("userId"), kKind).value_or(QString());
    f.username = optionalText(map, QStringLiteral("username"), kKind).value_or(QString());
    f.contextLabel = optionalText(map, QStringLiteral("contextLabel"), kKind).value_or(QString());
    f.message = optionalText(map, QStringLiteral("message"), kKind).value_or(QString());
    // The fallback is taken anew on each read, so such a record sorts among the newest. Once
    // markDelivered() or reply() rewrites the record, the time of that read is stored for good.
    f.createdAt = optionalTime(map, QStringLiteral("createdAt")).value_or(Clock::now());
    f.category =
        feedbackCategoryFromString(optionalText(map, QStringLiteral("category"), kKind).value_or(QString()));
    f.reply = optionalText(map, QStringLiteral("reply"), kKind);
    f.repliedBy = optionalText(map, QStringLiteral("repliedBy"), kKind);
    f.repliedAt = optionalTime(map, QStringLiteral("repliedAt"));
    f.deliveredAt = optionalTime(map, QStringLiteral("deliveredAt"));
    return f;
}

}  // namespace davo
