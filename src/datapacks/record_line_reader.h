#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

#include "core/stored_entries.h"

namespace davo {

// A menu, content, drug or code-list line of a data pack, read straight from its UTF-8 bytes into
// the store's values: kind 'm', 'c', 'd' or 'x', the record's id and the entry to write.
struct RecordLine {
    char kind;
    QString id;
    StoredEntry entry;
};

// The member of a menu ('m'), content ('c'), drug ('d') or code-list ('x') record's value that
// holds its id; null for any other kind.
const char* recordIdMember(char kind);

// The plain shape of such a line: an object of exactly "k" and "v", "v" an object without
// repeated member names, texts without surrogate escapes, ordinary numbers. Gives the entry the
// general reader and its conversion would give. None for valid UTF-8 of any other shape and for
// anything unusual, bad or not; the general reader then takes the line and judges it.
std::optional<RecordLine> readRecordLine(QByteArrayView line);

}  // namespace davo
