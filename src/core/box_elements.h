#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/box_store.h"

namespace davo {

// The elements of the list stored as `member` of the map under `key`, each converted only for its
// call: visit(index, element). A box of the record store converts them on up to `threads`
// threads at once, each taking a run of neighbouring elements, so `visit` must be safe to call
// from several threads; the caller waits until all are done and must not write to the box
// meanwhile. Gives the list's length; none when there is no such map or the member is no list.
std::optional<qsizetype> forEachListElement(
    const DataBox& box, const QVariant& key, const QString& member, int threads,
    const std::function<void(qsizetype index, const QVariant& element)>& visit);

// Has a box of the record store read the values of these keys that it still keeps in its file
// (large ones, left there when it opened) on several threads at once, for a caller about to read
// them all; other boxes have nothing to read. Throws as reading one of them would.
void readValuesAhead(const DataBox& box, const QVariantList& keys);

// The values of these keys that have an entry, in their order. A box of the record store reads
// those it keeps in its file on several threads at once and leaves them there, so a walk over
// the whole box leaves no copy of it behind; other boxes give box.get(key). Throws as reading one
// of them would.
void readValuesThrough(const DataBox& box, const QVariantList& keys,
                       const std::function<void(const QVariant& value)>& visit);

}  // namespace davo
