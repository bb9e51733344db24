/*
 * Converts content items to and from the maps they are stored as, with the type written as a name.
 * Writing and reading must agree on keys and value forms, because ContentRepository::moveTo
 * changes an item by passing it through both. Reading is lenient about type names and creation
 * times, but a value of the wrong kind makes it throw.
 */
#include "kb/content_item.h"

#include "core/record_fields.h"
#include "utils/clock.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("İçerik");
}  // namespace

QString contentTypeToString(ContentType type) {
    switch (type) {
        case ContentType::document:
            return QStringLiteral("document");
        case ContentType::link:
            return QStringLiteral("link");
        case ContentType::note:
            // Leaves the switch for the final return, so a value outside the enum is also written
            // as "note".
            break;
    }
    return QStringLiteral("note");
}

// The comparison is exact and case-sensitive: "Link" reads as a note, and saving that item again
// stores "note".
ContentType contentTypeFromString(const QString& name) {
    if (name == QLatin1String("document")) return ContentType::document;
    if (name == QLatin1String("link")) return ContentType::link;
    return ContentType::note;
}

QVariantMap ContentItem::toMap() const {
    using record_fields::nullable;
    return {{"id", id},
            {"menuNodeId", menuNodeId},
            {"type", contentTypeToString(type)},
            {"title", title},
            {"sortOrder", sortOrder},
            {"createdAt", record_fields::isoText(createdAt)},
            {"noteText", nullable(noteText)},
            {"linkUrl", nullable(linkUrl)},
            {"fileId", nullable(fileId)},
            {"filePath", nullable(filePath)},
            {"fileName", nullable(fileName)},
            {"source", nullable(source)},
            {"sourceDate", nullable(sourceDate)},
            {"reviewStatus", nullable(reviewStatus)}};
}

ContentItem ContentItem::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    ContentItem c;
    c.id = requiredText(map, "id", kKind);
    c.menuNodeId = requiredText(map, "menuNodeId", kKind);
    c.type = contentTypeFromString(requiredText(map, "type", kKind));
    c.title = requiredText(map, "title", kKind);
    // A record without a sort order gets 0.
    c.sortOrder = optionalInt(map, "sortOrder", 0, kKind);
    const auto created = optionalText(map, "createdAt", kKind);
    const auto parsed = created ? parseIso(*created) : std::nullopt;
    // Both an absent and an unparsable time end here, so two reads of such a record can give items
    // that compare unequal.
    c.createdAt = parsed ? *parsed : Clock::now();
    c.noteText = optionalText(map, "noteText", kKind);
    c.linkUrl = optionalText(map, "linkUrl", kKind);
    c.fileId = optionalText(map, "fileId", kKind);
    c.filePath = optionalText(map, "filePath", kKind);
    c.fileName = optionalText(map, "fileName", kKind);
    c.source = optionalText(map, "source", kKind);
    c.sourceDate = optionalText(map, "sourceDate", kKind);
    c.reviewStatus = optionalText(map, "reviewStatus", kKind);
    return c;
}

}  // namespace davo
