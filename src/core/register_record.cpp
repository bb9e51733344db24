/*
 * Moves a record's attachment between its struct and the record map, and supplies the amount and
 * name helpers that registers share.
 */
#include "core/register_record.h"

#include "core/record_fields.h"

namespace davo {

void AttachmentRef::attach(const QString& id, const QString& fileName) {
    fileId = id;
    name = fileName;
    // A path left over from the former file would still make hasAttachment() true after the new id
    // is gone.
    path.reset();
}

AttachmentRef AttachmentRef::fromMap(const QVariantMap& map, const QString& kind) {
    using record_fields::optionalText;
    AttachmentRef ref;
    ref.fileId = optionalText(map, QStringLiteral("attachmentFileId"), kind);
    ref.path = optionalText(map, QStringLiteral("attachmentPath"), kind);
    ref.name = optionalText(map, QStringLiteral("attachmentName"), kind);
    return ref;
}

// Writes all three keys even when unset, so nulls overwrite older values in the map.
void AttachmentRef::writeTo(QVariantMap& map) const {
    map.insert(QStringLiteral("attachmentFileId"), record_fields::nullable(fileId));
    map.insert(QStringLiteral("attachmentPath"), record_fields::nullable(path));
    map.insert(QStringLiteral("attachmentName"), record_fields::nullable(name));
}

QVariant amountValue(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Names differing only in case are equal here, and "ç" sorts after "z".
bool lowerNameLess(const QString& a, const QString& b) {
    return a.toLower() < b.toLower();
}

}  // namespace davo
