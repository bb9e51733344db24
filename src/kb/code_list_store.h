#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "kb/content_item.h"

namespace davo {

class DataBox;

// Long code lists of the knowledge base, one record per menu node in "code_lists": a flat list of
// texts alternating entry id and entry title. Each entry is presented as a note item of its node.
// Start-up releases the store: from then on it serves from memory and writes one record at a time
// through a lazily opened box; bulk jobs reopen the box whole inside a full-box section.
class CodeListStore {
public:
    static constexpr const char* kBoxName = "code_lists";

    // Start-up step: loads every record into memory and closes the box. A record of the wrong
    // shape is skipped and counted for the data-health report.
    static void release();
    static bool isReleased();
    // Runs the job with "code_lists" open in full and reloads memory afterwards, also when the job
    // fails. Inline when not released or already inside a section.
    static void withFullBox(const std::function<void()>& job);
    // The halves of withFullBox around an asynchronous job (ContentStore::withFullBoxTask).
    static bool enterFullBox();
    static void leaveFullBox(bool entered, std::exception_ptr jobError);

    static QList<ContentItem> allItems();
    static std::optional<ContentItem> byId(const QString& entryId);
    static QList<ContentItem> itemsFor(const QString& menuNodeId);
    static int totalEntries();
    // Node id to the length of its stored list (twice its entries), for every released group.
    static QMap<QString, int> rawLengths();
    // Takes the entry out of its code list; false when the id is no entry.
    static bool removeItem(const QString& entryId);

    // The one creation time shared by every entry: 1 September 2026, 00:00 UTC.
    static QDateTime syntheticCreatedAt();
    // Drops the list of all entries and the entry-to-node map.
    static void dropCaches();
    // Tests: back to the unreleased state with nothing held.
    static void resetForTests();
};

}  // namespace davo
