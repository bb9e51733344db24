#pragma once

#include <QString>
#include <optional>

namespace davo {

// Pictures named by image lines of notes live in "davo_files" under the documents folder, beside
// the record modules' attachments; a note names them by a path relative to that folder.
inline constexpr const char* kNoteImageFolder = "davo_files";

// Shown in place of a picture that is missing or refused.
QString noteImageMissingText(const QString& path);

// Whether a note may name this path at all: relative, with "/" between its parts, no "." or ".."
// part, no backslash, no drive or scheme (no ":"), no control character. Checked before the
// file system is asked anything, since note texts come from downloaded packs.
bool isAcceptableNoteImagePath(const QString& path);

// The file of the picture inside `folder` (default: "davo_files" in the documents folder) when
// the path is acceptable, the file exists and, with every link followed, still lies inside the
// folder; none otherwise.
std::optional<QString> resolveNoteImage(const QString& path, const QString& folder = {});

}  // namespace davo
