#pragma once

#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "core/box_store.h"
#include "murv/object/key.h"
#include "murv/object/value.h"

namespace davo {

// A box entry already converted to the record store's values. Converting is pure and may run on
// any thread, so a long import can convert on a worker and leave only the writing to the thread
// that owns the box.
using StoredEntry = std::pair<murv::Key, murv::Value>;

// murv::MurvError for a key or value the store cannot hold (see murv_values.h).
StoredEntry toStoredEntry(const QVariant& key, const QVariant& value);

// The same as `putAll` of the entries' Qt values: written before the call returns, all or none.
void putStoredEntries(DataBox& box, const std::vector<StoredEntry>& entries);

// The values of a normal box as they are now, in key order, for reading on a worker while the
// box's own thread goes on: later writes and the box's closing leave them as they are. Cheap for
// a box of the record store, whose values are shared, never copied. Convert with fromMurvValue.
std::vector<murv::Value> storedValues(const DataBox& box);

// The values stored under these keys, each in its key's place (none where there is no entry), for
// decoding on a worker. Values a large box still keeps in its file are read from it (on several
// threads) and left there: once the caller lets go of them, nothing of them stays in memory.
// Throws as reading one of them would.
std::vector<std::optional<murv::Value>> storedValuesThrough(const DataBox& box, const QVariantList& keys);

}  // namespace davo
