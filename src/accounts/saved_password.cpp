/*
 * Converts a vault entry between its stored map and the struct; only the id is required when
 * reading.
 */
#include "accounts/saved_password.h"

#include "accounts/app_user.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {
// A value of another type reads as absent and is not converted: a number 5 gives no text.
std::optional<QString> optionalText(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

// Absent text is written as a null value and reads back as absent, while an empty text stays an
// empty text.
QVariant optionalValue(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}
}  // namespace

SavedPassword SavedPassword::fromMap(const QVariantMap& map) {
    const auto id = optionalText(map, "id");
    if (!id) throw RecordFormatError(QStringLiteral("Kayıt kimliği eksik."));
    SavedPassword p;
    p.id = *id;
    p.label = optionalText(map, "label").value_or(QString());
    p.username = optionalText(map, "username");
    p.value = optionalText(map, "value").value_or(QString());
    p.note = optionalText(map, "note");
    // The substitute time is not stored here, so an entry without a readable stamp gets a new one
    // at each reading.
    p.createdAt = parseLocalStamp(optionalText(map, "createdAt")).value_or(Clock::now());
    return p;
}

QVariantMap SavedPassword::toMap() const {
    return {{"id", id},
            {"label", label},
            {"username", optionalValue(username)},
            {"value", value},
            {"note", optionalValue(note)},
            {"createdAt", localStamp(createdAt)}};
}

}  // namespace davo
