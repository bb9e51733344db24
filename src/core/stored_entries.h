#pragma once

#include <QVariant>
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

}  // namespace davo
