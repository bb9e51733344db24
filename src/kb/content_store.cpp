#include "kb/content_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>
#include <memory>

#include "core/box_catalogue.h"
#include "core/box_elements.h"
#include "core/box_store.h"
#include "core/platform_errors.h"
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

namespace {

// A release under way: the box's keys as they were when it began, and the items decoded so far.
struct SteppedRelease {
    std::optional<std::pair<std::uint64_t, std::uint64_t>> stamp;
    QVariantList keys;
    qsizetype next = 0;
    QMap<QString, ContentItem> items;
    int skipped = 0;
    std::function<void()> done;
    quint64 generation = 0;
};

// Counts the store's resets: a step left over from before one does nothing.
quint64& releaseGeneration() {
    static quint64 generation = 0;
    return generation;
}

// Finished when the release under way is over, whichever way it ended.
std::shared_ptr<QPromise<void>>& releasing() {
    static std::shared_ptr<QPromise<void>> promise;
    return promise;
}

void finishReleasing() {
    if (std::shared_ptr<QPromise<void>> promise = std::exchange(releasing(), nullptr)) promise->finish();
}

void endRelease(const std::shared_ptr<SteppedRelease>& job) {
    finishReleasing();
    if (job->done) job->done();
}

// Long enough to decode a few hundred items, short enough that the window does not stall.
constexpr qint64 kStepMs = 8;
constexpr qsizetype kReadTogether = 32;

void releaseStep(const std::shared_ptr<SteppedRelease>& job);

void nextStep(const std::shared_ptr<SteppedRelease>& job) {
    QTimer::singleShot(0, QCoreApplication::instance(), [job] { releaseStep(job); });
}

void finishRelease(const std::shared_ptr<SteppedRelease>& job) {
    CorruptRecords::report(boxName(), job->skipped);
    // A bulk job that began on the open box may hold the release back until it ends, and may
    // write: the items read here are used only while the box holds what they were read from.
    handle().release([stamp = job->stamp, items = std::move(job->items)](DataBox& box) mutable {
        if (stamp && box.contentStamp() == stamp)
            ContentRepository::adopt(std::move(items));
        else
            ContentRepository::reloadFrom(box);
    });
}

void releaseStep(const std::shared_ptr<SteppedRelease>& job) {
    if (job->generation != releaseGeneration()) return;
    bool more = false;
    PlatformErrors::runGuarded(boxName() + QStringLiteral(".release"), [&] {
        if (handle().isReleased() || !BoxStore::isBoxOpen(boxName())) return;
        const DataBox& box = BoxStore::box(boxName());
        const auto stamp = box.contentStamp();
        if (!stamp) {
            // Nothing tells a write apart here: released in one go.
            ContentStore::release();
            return;
        }
        if (stamp != job->stamp) {
            // Started, or a write came between two steps: read again from the start.
            job->stamp = stamp;
            job->keys = box.keys();
            job->next = 0;
            job->items.clear();
            job->skipped = 0;
        }
        QElapsedTimer spent;
        spent.start();
        QList<ContentItem> decoded;
        while (job->next < job->keys.size() && spent.elapsed() < kStepMs) {
            const QVariantList keys = job->keys.mid(job->next, kReadTogether);
            decoded.clear();
            readValuesThrough(box, keys, [&](const QVariant& value) {
                detail::decodeOneInto<ContentItem>(value, &ContentItem::fromMap, decoded, job->skipped);
            });
            for (const ContentItem& item : decoded) job->items.insert(job->items.cend(), item.id, item);
            job->next += keys.size();
        }
        if (job->next < job->keys.size()) {
            more = true;
            return;
        }
        finishRelease(job);
    });
    if (more) {
        nextStep(job);
        return;
    }
    endRelease(job);
}

}  // namespace

void ContentStore::releaseInSteps(std::function<void()> done) {
    auto job = std::make_shared<SteppedRelease>();
    job->done = std::move(done);
    job->generation = releaseGeneration();
    if (!releasing()) {
        releasing() = std::make_shared<QPromise<void>>();
        releasing()->start();
    }
    nextStep(job);
}

std::optional<QFuture<void>> ContentStore::releaseUnderWay() {
    if (!releasing()) return std::nullopt;
    return releasing()->future();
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
    ++releaseGeneration();
    finishReleasing();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { ContentStore::resetForTests(); });
}  // namespace

}  // namespace davo
