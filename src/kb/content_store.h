#pragma once

#include <QFuture>
#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace davo {

// The box "content_items". Start-up opens it whole; after release the content repository keeps
// its memory copy and every write goes first to a lazily opened box, then into memory. Bulk jobs
// (data packs, backup, restore, compaction) run inside withFullBox, which reopens "menu_nodes",
// "code_lists" and "content_items" whole and reloads every memory copy afterwards.
//
// Everything runs on the UI thread and every write is a synchronous call, so writes and sections
// happen one at a time in call order; a section runs after every write made before it.
class ContentStore {
public:
    static constexpr const char* kBoxName = "content_items";

    // Start-up releases the menu and code-list stores before the first window and this one after
    // it; until then every read decodes the open box. releaseAll does all three.
    static void release();
    // The same release done a little at a time from the event loop, each step a few
    // milliseconds, so the window keeps turning while a large knowledge base is decoded; `done`
    // is called once the store serves from memory, or when the release could not be done (then
    // every read still decodes the open box). A write meanwhile starts the reading again.
    static void releaseInSteps(std::function<void()> done);
    // While such a release is under way: what finishes with it.
    static std::optional<QFuture<void>> releaseUnderWay();
    static void releaseAll();
    static bool isReleased();
    // Released and outside a full-box section: reads and writes are served from memory.
    static bool servesFromMemory();

    // Stores one item map under the id. A map that does not read back as an item is refused
    // before anything is written.
    static void write(const QString& id, const QVariantMap& map);
    static std::optional<QVariantMap> read(const QString& id);
    static int length();

    // Runs the job with the three content boxes open in full and gives its result; the memory
    // copies are reloaded afterwards, also when the job throws (the error is passed on). A nested
    // call runs its job at once.
    template <typename F>
    static auto withFullBox(F&& job) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            runSections(job);
        } else {
            std::optional<R> result;
            runSections([&] { result.emplace(job()); });
            return std::move(*result);
        }
    }

    // The halves of withFullBox around an asynchronous job; withFullBoxTask (content_store_task.h)
    // pairs them. enterFullBox opens all three boxes and gives whether a section was opened.
    static bool enterFullBox();
    static void leaveFullBox(bool entered, std::exception_ptr jobError);

    // Tests: back to the unreleased state with nothing held.
    static void resetForTests();

private:
    static void runSections(const std::function<void()>& job);
    static void withFullContentBox(const std::function<void()>& job);
};

}  // namespace davo
