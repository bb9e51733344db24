/*
 * Stores and finds the notes an account writes on content items, one record per owner and item in
 * a single box. Reads go through box(), which gives null while the box is closed, and decode with
 * Annotation::fromMap; writes go through writable(), which throws instead. The owner is asked of
 * AuthController on every call, so a login or logout takes effect at once without any cache to
 * clear.
 */
#include "kb/annotation.h"

#include <algorithm>
#include <stdexcept>

#include "accounts/auth_controller.h"
#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("Şerh");

QString textOr(const QVariantMap& map, const QString& key) {
    return record_fields::optionalText(map, key, kKind).value_or(QString());
}

// A missing key gives no date, and fromMap then picks the substitute. A value that is not text
// throws out of optionalText rather than counting as missing.
std::optional<QDateTime> dateOf(const QVariantMap& map, const QString& key) {
    const std::optional<QString> text = record_fields::optionalText(map, key, kKind);
    if (!text) return std::nullopt;
    return record_fields::parseIso(*text);
}

QString localIso(const QDateTime& value) {
    return value.toLocalTime().toString(Qt::ISODateWithMs);
}

}  // namespace

const QString AnnotationRepository::kLockedMessage =
    QStringLiteral("Şerh kutusu açık değil; kişisel veriler bu oturumda kilitli.");

Annotation Annotation::fromMap(const QVariantMap& map) {
    Annotation a;
    a.contentId = record_fields::requiredText(map, QStringLiteral("contentId"), kKind);
    a.text = textOr(map, QStringLiteral("text"));
    a.contentTitle = textOr(map, QStringLiteral("contentTitle"));
    a.ownerId = textOr(map, QStringLiteral("ownerId"));
    const std::optional<QDateTime> updated = dateOf(map, QStringLiteral("updatedAt"));
    // createdAt has to be settled before updatedAt, which falls back to it. A record without
    // either date gets the same moment for both.
    a.createdAt = dateOf(map, QStringLiteral("createdAt")).value_or(Clock::now());
    a.updatedAt = updated.value_or(a.createdAt);
    return a;
}

QVariantMap Annotation::toMap() const {
    QVariantMap m{{QStringLiteral("contentId"), contentId},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("contentTitle"), contentTitle},
                  {QStringLiteral("createdAt"), localIso(createdAt)},
                  {QStringLiteral("updatedAt"), localIso(updatedAt)}};
    // An empty owner is left out of the map; fromMap reads the missing key back as empty.
    if (!ownerId.isEmpty()) m.insert(QStringLiteral("ownerId"), ownerId);
    return m;
}

DataBox* AnnotationRepository::box() {
    if (!BoxStore::isBoxOpen(QString::fromLatin1(kBoxName))) return nullptr;
    return &BoxStore::box(QString::fromLatin1(kBoxName));
}

bool AnnotationRepository::available() {
    return box() != nullptr;
}

bool AnnotationRepository::locked() {
    return available() && PersonalBoxes::isFailed(QString::fromLatin1(kBoxName));
}

// The one way to a box for writing: closed and locked both end in the same exception, so save and
// remove cannot write to a stand-by box.
DataBox& AnnotationRepository::writable() {
    DataBox* b = box();
    if (!b || locked()) throw std::runtime_error(kLockedMessage.toStdString());
    return *b;
}

QString AnnotationRepository::currentOwner() {
    const std::optional<AppUser>& user = AuthController::instance().currentUser();
    return user ? user->id : QString();
}

// Owner "u1" and content "c7" give "u1::c7"; without an owner the key is just "c7".
QString AnnotationRepository::recordKey(const QString& ownerId, const QString& contentId) {
    return ownerId.isEmpty() ? contentId : ownerId + QStringLiteral("::") + contentId;
}

std::optional<Annotation> AnnotationRepository::forContent(const QString& contentId) {
    DataBox* b = box();
    if (!b) return std::nullopt;
    const QString owner = currentOwner();
    const QVariant value = b->get(recordKey(owner, contentId));
    if (!isRecordMap(value)) return std::nullopt;
    try {
        Annotation a = Annotation::fromMap(recordMap(value));
        // A record is only ever the annotation of the owner its key names.
        if (a.ownerId != owner || a.contentId != contentId) return std::nullopt;
        return a;
    } catch (const RecordFormatError&) {
        // An undecodable record reads as no annotation, so the next save replaces it under the
        // same key with a new creation time.
        return std::nullopt;
    }
}

QList<Annotation> AnnotationRepository::all() {
    DataBox* b = box();
    if (!b) return {};
    const QString owner = currentOwner();
    QList<Annotation> out;
    // The owner is checked in the record itself, not in its key.
    for (Annotation& a : decodeAll<Annotation>(*b, &Annotation::fromMap, QString::fromLatin1(kBoxName)))
        if (a.ownerId == owner) out.append(std::move(a));
    // Annotations with equal update times keep the order in which they were decoded.
    std::stable_sort(out.begin(), out.end(),
                     [](const Annotation& x, const Annotation& y) { return x.updatedAt > y.updatedAt; });
    return out;
}

std::optional<Annotation> AnnotationRepository::save(const QString& contentId, const QString& contentTitle,
                                                     const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // Clearing the text is the way to delete. It follows the rules of remove: on a closed box
        // nothing happens, on a locked one it throws.
        remove(contentId);
        return std::nullopt;
    }
    // Fetched first, so a refused write ends before anything else is done.
    DataBox& b = writable();
    const QDateTime now = Clock::now();
    const std::optional<Annotation> existing = forContent(contentId);
    Annotation a;
    a.contentId = contentId;
    a.text = trimmed;
    a.contentTitle = contentTitle;
    // Editing keeps the first creation time; only updatedAt moves.
    a.createdAt = existing ? existing->createdAt : now;
    a.updatedAt = now;
    a.ownerId = currentOwner();
    b.put(recordKey(a.ownerId, contentId), a.toMap());
    return a;
}

void AnnotationRepository::remove(const QString& contentId) {
    // Without this check writable() would throw on a closed box, where removing is meant to do
    // nothing.
    if (!available()) return;
    DataBox& b = writable();
    const QString key = recordKey(currentOwner(), contentId);
    if (b.containsKey(key)) b.remove(key);
}

QList<Annotation> filterAnnotations(const QList<Annotation>& annotations, const QString& query) {
    const QString q = query.trimmed().toLower();
    // A blank query filters nothing and gives the whole list.
    if (q.isEmpty()) return annotations;
    QList<Annotation> out;
    for (const Annotation& a : annotations)
        if (a.text.toLower().contains(q) || a.contentTitle.toLower().contains(q)) out.append(a);
    return out;
}

}  // namespace davo
