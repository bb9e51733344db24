#include "kb/content_store.h"

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "core/store_box_handle.h"
#include "kb/code_list_store.h"
#include "kb/content_item.h"
#include "kb/content_repository.h"
#include "kb/content_revision.h"
#include "kb/menu_store.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

QString boxName() {
    return QString::fromLatin1(ContentStore::kBoxName);
}

StoreBoxHandle& handle() {
    static StoreBoxHandle h{boxName(), &shouldCompactBox};
    return h;
}

void reloadContent(DataBox& box) {
    ContentRevision::bump();
    ContentRepository::reloadFrom(box);
}

std::optional<QVariantMap> asRecord(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    if (!isRecordMap(value))
        throw RecordFormatError(QStringLiteral("İçerik kaydı okunamadı: kayıt bir eşlem değil."));
    return recordMap(value);
}

}  // namespace

bool ContentStore::isReleased() {
    return handle().isReleased();
}

bool ContentStore::servesFromMemory() {
    return handle().servesFromMemory();
}

void ContentStore::release() {
    handle().release([](DataBox& box) { ContentRepository::reloadFrom(box); });
}

void ContentStore::releaseAll() {
    release();
    MenuStore::release();
    CodeListStore::release();
}

void ContentStore::write(const QString& id, const QVariantMap& map) {
    // Refused before the disk is touched, so disk and memory cannot part over a bad map.
    ContentItem::fromMap(map);
    const bool inMemory = servesFromMemory();
    handle().target().put(id, map);
    ContentRevision::bump();
    if (inMemory) ContentRepository::applyWrite(id, map);
}

std::optional<QVariantMap> ContentStore::read(const QString& id) {
    return asRecord(handle().target().get(id));
}

int ContentStore::length() {
    if (servesFromMemory()) return ContentRepository::storedCount();
    return BoxStore::box(boxName()).length();
}

void ContentStore::runSections(const std::function<void()>& job) {
    MenuStore::withFullBox([&] { CodeListStore::withFullBox([&] { withFullContentBox(job); }); });
}

void ContentStore::withFullContentBox(const std::function<void()>& job) {
    handle().section(job, &reloadContent);
}

bool ContentStore::enterFullBox() {
    return handle().enterSection();
}

void ContentStore::leaveFullBox(bool entered, std::exception_ptr jobError) {
    handle().leaveSection(entered, &reloadContent, jobError);
}

void ContentStore::resetForTests() {
    handle().reset();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { ContentStore::resetForTests(); });
}  // namespace

}  // namespace davo
