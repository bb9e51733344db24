/*
 * Builds the text of data.json in one buffer and moves it to the file in chunks, enciphered on the
 * way when a staging key is given. The public calls each append one member: key() puts the
 * separator and name, then encode() adds the values. All of them share buffer_ and first_, so each
 * call must be awaited to its end before the next starts, and close() comes last. Between records
 * the event loop may run, so boxes can change while they are being written.
 */
#include "backup/backup_json_writer.h"

#include "backup/staging_cipher.h"
#include "core/box_store.h"
#include "core/ordered_record.h"
#include "utils/json_text.h"

namespace davo {

namespace {

// Recurses only through OrderedRecords; any other value goes whole to appendJsonValue. On false,
// `out` keeps the half-written text, which encode() cuts off.
bool appendOrdered(QByteArray& out, const QVariant& value) {
    const OrderedRecord* record = asOrderedRecord(value);
    if (!record) return appendJsonValue(out, value);
    out.append('{');
    bool first = true;
    for (const auto& [k, v] : record->members) {
        if (!first) out.append(',');
        first = false;
        appendJsonString(out, k);
        out.append(':');
        if (!appendOrdered(out, v)) return false;
    }
    out.append('}');
    return true;
}

}  // namespace

BackupJsonWriter::BackupJsonWriter(const QString& path, const QByteArray& stagingKey) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Yedek verisi yazılamadı: %1").arg(file_.errorString()).toStdString());
    // Narrowed to the owner while the file is still empty, before any record reaches it.
    file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The counter goes straight to the file, past buffer_, so it stands unenciphered ahead of the
    // text.
    if (!stagingKey.isEmpty()) {
        cipher_ = std::make_unique<StagingCipher>(stagingKey);
        if (file_.write(cipher_->counter()) != StagingCipher::kHeaderBytes)
            throw std::runtime_error(
                QStringLiteral("Yedek verisi yazılamadı: %1").arg(file_.errorString()).toStdString());
    }
    // Room for 327,680 bytes: the limit is checked only after a record is appended, so the buffer
    // runs past it by up to that record.
    buffer_.reserve(kFlushBytes + 65536);
    buffer_.append('{');
}

void BackupJsonWriter::key(const QString& name) {
    if (!first_) buffer_.append(',');
    buffer_.append('\n');
    appendJsonString(buffer_, name);
    buffer_.append(':');
    first_ = false;
}

void BackupJsonWriter::setAttachmentBytes(const QString& box, BytesEntry entry) {
    bytesBox_ = box;
    bytesEntry_ = std::move(entry);
}

// With the bytes entry set for this box, {"id":"a","bytes":<data>} is written as
// {"bytes":{"zipEntry":"<name>"},"id":"a"}. Only a "bytes" member at the top level of a plain map
// is replaced.
void BackupJsonWriter::encode(const QString& box, const QString& key, const QVariant& value) {
    const qsizetype start = buffer_.size();
    QVariant written = value;
    if (bytesEntry_ && box == bytesBox_ && value.typeId() == QMetaType::QVariantMap) {
        // A copy, so the value held by the box keeps its bytes.
        QVariantMap record = value.toMap();
        const auto bytes = record.find(QStringLiteral("bytes"));
        if (bytes != record.end() && bytes->typeId() == QMetaType::QByteArray) {
            *bytes = QVariantMap{{QStringLiteral("zipEntry"), bytesEntry_(bytes->toByteArray())}};
            written = record;
        }
    }
    if (appendOrdered(buffer_, written)) return;
    // Drops the partial value only; the comma and key before it stay, so the text cannot be
    // continued after this exception.
    buffer_.truncate(start);
    throw BackupJsonError(
        QStringLiteral("Yedek alınamadı: \"%1\" kutusundaki \"%2\" kaydında yedek dosyasına "
                       "yazılamayan bir değer var.")
            .arg(box, key)
            .toStdString());
}

// Defined here because the header only forward-declares StagingCipher, and the unique_ptr needs
// the full type to delete it.
BackupJsonWriter::~BackupJsonWriter() = default;

void BackupJsonWriter::writeOut() {
    if (buffer_.isEmpty()) return;
    // Enciphers in place: from here buffer_ no longer holds plain text and must not pass through
    // the cipher again.
    if (cipher_) cipher_->apply(buffer_);
    if (file_.write(buffer_) != buffer_.size())
        throw std::runtime_error(
            QStringLiteral("Yedek verisi yazılamadı: %1").arg(file_.errorString()).toStdString());
    buffer_.clear();
}

QCoro::Task<void> BackupJsonWriter::flush() {
    writeOut();
    if (!file_.flush())
        throw std::runtime_error(
            QStringLiteral("Yedek verisi yazılamadı: %1").arg(file_.errorString()).toStdString());
    co_await turn_.take();  // the event loop's turn
}

QCoro::Task<void> BackupJsonWriter::value(const QString& name, const QVariant& value) {
    key(name);
    encode(QStringLiteral("data.json"), name, value);
    if (due()) co_await flush();
}

// flush() already includes a turn of the event loop, so the second branch serves only a buffer
// still below the limit.
QCoro::Task<void> BackupJsonWriter::yieldWhenDue() {
    if (due())
        co_await flush();
    else if (turn_.due())
        co_await turn_.take();
}

// The keys are taken once at the start: an entry added during the run is left out, a changed one
// is written with its value at that moment.
QCoro::Task<void> BackupJsonWriter::entries(const DataBox* box, const BoxEntryFilter& keep, bool withKeys) {
    buffer_.append(withKeys ? '{' : '[');
    bool first = true;
    const QVariantList keys = box ? box->keys() : QVariantList();
    const QString name = box ? box->name() : QString();
    for (const QVariant& k : keys) {
        // The event loop ran since the keys were taken: an entry may have gone since.
        const QVariant v = box->get(k);
        // A null value may mean a removed entry or a stored null; containsKey tells them apart,
        // and a stored null is kept.
        if ((!v.isNull() || box->containsKey(k)) && (!keep || keep(v))) {
            if (!first) buffer_.append(',');
            first = false;
            buffer_.append('\n');
            const QString text = k.toString();
            if (withKeys) {
                appendJsonString(buffer_, text);
                buffer_.append(':');
            }
            encode(name, text, v);
        }
        if (due() || turn_.due()) co_await yieldWhenDue();
    }
    buffer_.append(withKeys ? '}' : ']');
}

QCoro::Task<void> BackupJsonWriter::list(const QString& name, const DataBox* box,
                                         const BoxEntryFilter& keep) {
    key(name);
    // A listed record comes back under its id: one without a text id could never be restored and
    // would make the whole backup refused, so it stays out.
    const BoxEntryFilter withId = [keep](const QVariant& v) {
        // An id of 7 or "" keeps a record out, an id of "7" lets it in.
        const QVariant id = v.toMap().value(QStringLiteral("id"));
        return id.typeId() == QMetaType::QString && !id.toString().isEmpty() && (!keep || keep(v));
    };
    co_await entries(box, withId, false);
}

QCoro::Task<void> BackupJsonWriter::map(const QString& name, const DataBox* box) {
    key(name);
    co_await entries(box, {}, true);
}

QCoro::Task<void> BackupJsonWriter::map(const QString& name, const QString& box,
                                        const QList<BoxEntry>& list) {
    key(name);
    buffer_.append('{');
    bool first = true;
    for (const auto& [k, v] : list) {
        if (!first) buffer_.append(',');
        first = false;
        buffer_.append('\n');
        appendJsonString(buffer_, k);
        buffer_.append(':');
        encode(box, k, v);
        if (due() || turn_.due()) co_await yieldWhenDue();
    }
    buffer_.append('}');
}

// Unlike list() and map(), this needs non-null boxes, since each gives its name. An empty box
// still appears, as "{}".
QCoro::Task<void> BackupJsonWriter::nested(const QString& name, const QList<const DataBox*>& boxes) {
    key(name);
    buffer_.append('{');
    bool first = true;
    for (const DataBox* box : boxes) {
        if (!first) buffer_.append(',');
        first = false;
        buffer_.append('\n');
        appendJsonString(buffer_, box->name());
        buffer_.append(':');
        co_await entries(box, {}, true);
    }
    buffer_.append('}');
}

QCoro::Task<void> BackupJsonWriter::close() {
    buffer_.append("\n}\n");
    writeOut();
    // Checked before close(), which returns no result of its own.
    if (!file_.flush())
        throw std::runtime_error(
            QStringLiteral("Yedek verisi yazılamadı: %1").arg(file_.errorString()).toStdString());
    file_.close();
    co_return;
}

}  // namespace davo
