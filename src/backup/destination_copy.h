#pragma once

#include <QString>

namespace davo {

// Putting a finished backup into a backup folder. The copy is written under a temporary name
// beside the target, readable by the user alone, and moved over the target only when complete; a
// failed copy removes it, and one cut off by a crash is swept at the next start.

// Copies `source` to `target`, replacing a file of that name; throws std::runtime_error with the
// file system's text when that fails, leaving no temporary file behind.
void copyIntoDestination(const QString& source, const QString& target);

// True for the name of a temporary copy made above (also one left by an older version).
bool isPartialCopyName(const QString& fileName);

// Removes the temporary copies left in `folder` by a copy that never finished; other files stay.
// Returns how many were removed; a folder that is missing or cannot be read is skipped.
int sweepPartialCopies(const QString& folder);

}  // namespace davo
