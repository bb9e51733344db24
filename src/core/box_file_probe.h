#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace davo {

// What the first frame of a box file says about the file, read without opening the box.
enum class BoxFileState {
    Empty,       // no file, or an empty one
    Plain,       // the first frame checks out without a key
    Encrypted,   // the first frame checks out with the given key
    Unreadable,  // neither: encrypted with another key, or damaged at its start
};

// Every frame's checksum is seeded with 0 in a plain box and with the key's checksum in an
// encrypted one, so the first frame tells which of the two a file is.
BoxFileState probeBoxFile(const QString& path, const std::optional<QByteArray>& key);

// For a file whose first frame checks out neither way: whether any frame further on does, with
// the key or without one. Some frame checking with the key proves the key right and the file
// damaged; none anywhere (in the first few megabytes) means the file belongs to another key.
enum class LaterFrame { None, Plain, Encrypted };
LaterFrame findCheckingFrame(const QString& path, const QByteArray& key);

// A non-empty file shorter than its first frame says: the first write was torn off. It holds
// nothing whole, so it tells nothing about a key.
bool firstFrameTorn(const QString& path);

}  // namespace davo
