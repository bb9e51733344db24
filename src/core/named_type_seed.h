#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace davo {

// A new record's id (UUID version 4) and creation moment (local ISO text, no zone).
QString newRecordId();
QString nowIsoText();

// Whether a seed may write into the box: it is open (the record store's error otherwise) and is
// not the stand-by of a personal box that failed to open, which refuses writes while the real
// records stay on disk.
bool seedableEmptyBox(const QString& boxName);

// Fills an empty box of named types with the names in order, one write each: a map of id, name
// and createdAt under its id. A box holding any entry is left as it is.
void seedNamedTypesIfEmpty(const QString& boxName, const QStringList& names);

}  // namespace davo
