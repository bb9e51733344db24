#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace davo {

class DataBox;

// One earlier text of a note: the text that was in force until `at`.
struct NoteVersion {
    QDateTime at;
    QString text;
};

// One stored version without its text, for the recent-changes list.
struct VersionStamp {
    QString noteId;
    int previousLength = 0;
    QDateTime replacedAt;
};

// Earlier texts of notes in "content_versions": under the item id a list of at most 8 maps,
// oldest first, each {"at": local ISO time of the replacement, "gz": the old text as UTF-8,
// gzip (level 6) and Base64, "n": its length in UTF-16 units}. Only texts of at least 200
// characters are kept.
class NoteVersions {
public:
    static constexpr const char* kBoxName = "content_versions";
    static constexpr int kMaxVersions = 8;
    static constexpr int kMinLength = 200;

    // Keeps the old text as a version when it is long enough and differs from the new one;
    // true when a version was stored.
    static bool recordIfChanged(DataBox& box, const QString& itemId, const std::optional<QString>& newText,
                                const std::optional<QString>& oldText);
    // Newest first. A stored version that cannot be read is skipped and counted for the
    // data-health report.
    static QList<NoteVersion> of(DataBox& box, const QString& itemId);
    static int count(DataBox& box, const QString& itemId);
    // Every version of every item: keys in key order, oldest first within a key.
    static QList<VersionStamp> allStamps(DataBox& box);

    // The stored "gz" form of a text, and back (RecordFormatError when it does not decode).
    static QString pack(const QString& text);
    static QString unpack(const QString& packed);
};

}  // namespace davo
