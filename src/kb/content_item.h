#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// Stored by name; an unknown name reads as a note.
enum class ContentType { document, note, link };

QString contentTypeToString(ContentType type);
ContentType contentTypeFromString(const QString& name);

// One entry under a menu node, stored in "content_items" under its id.
struct ContentItem {
    QString id;
    QString menuNodeId;
    ContentType type = ContentType::note;
    QString title;
    int sortOrder = 0;
    QDateTime createdAt;
    std::optional<QString> noteText;
    std::optional<QString> linkUrl;
    std::optional<QString> fileId;
    std::optional<QString> filePath;  // documents stored before the document store existed
    std::optional<QString> fileName;
    std::optional<QString> source;
    std::optional<QString> sourceDate;
    std::optional<QString> reviewStatus;  // "resmi", "derleme", "dogrulanmadi", "taslak" or free text

    // Always all fourteen keys, in stored order; absent fields as null.
    QVariantMap toMap() const;
    // Throws RecordFormatError when a key holds the wrong kind of value. A missing or unreadable
    // creation time reads as the time of reading.
    static ContentItem fromMap(const QVariantMap& map);

    bool operator==(const ContentItem&) const = default;
};

}  // namespace davo
