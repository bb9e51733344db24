#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "feedback/library_resource.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// One library resource with the content item that holds it.
struct LibraryEntry {
    ContentItem item;
    LibraryResource resource;
};

// The library branch "KÜTÜPHANE VE KAYNAKLAR" of the knowledge base: a submenu per resource type
// and the unpublished "Onay Bekleyen Gönderiler" for submissions that wait or were rejected.
// Keeps no state; every call reads the stores anew. Refusals are std::invalid_argument with the
// Turkish text.
class LibraryService {
public:
    static const QString kRootTitle;
    static const QString kPendingTitle;

    // `canPublish` decides whether approve and reject are allowed; by default the logged-in
    // account's right to publish.
    explicit LibraryService(std::function<bool()> canPublish = {});

    // Every resource of the library, by the item's title in plain lower case.
    QList<LibraryEntry> all() const;
    // The user's submissions (blanks and capitals ignored), newest first.
    QList<LibraryEntry> submissionsBy(const QString& username) const;

    // Files the submission as pending under "Onay Bekleyen Gönderiler".
    ContentItem submit(LibraryResource resource, const std::optional<QByteArray>& docBytes,
                       const std::optional<QString>& docName, bool rightsAccepted, const QString& submitter);
    // Writes the resource into a new item or the given one and files it where its status puts
    // it; new document bytes replace (and delete) the item's former document.
    ContentItem save(const LibraryResource& resource, const std::optional<ContentItem>& item,
                     const std::optional<QByteArray>& docBytes = std::nullopt,
                     const std::optional<QString>& docName = std::nullopt);
    ContentItem approve(const ContentItem& item, LibraryResource resource);
    ContentItem reject(const ContentItem& item, LibraryResource resource, const QString& reason);

    // Whether the menu node is the library root or lies at most 63 levels below it.
    static bool isInLibrary(const std::optional<QString>& menuNodeId);
    MenuNode ensurePath();
    MenuNode ensurePendingMenu();

private:
    static std::optional<MenuNode> child(const std::optional<QString>& parentId, const QString& title);
    MenuNode targetMenu(const LibraryResource& resource);
    QList<LibraryEntry> submissions() const;
    void requirePublishRight() const;

    std::function<bool()> canPublish_;
};

}  // namespace davo
