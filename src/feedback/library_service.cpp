/*
 * Files library references as notes in the knowledge base menu tree and moves them as their status
 * changes. submit, approve and reject check their conditions, set the status fields on their own
 * copy of the resource and hand it to save, which picks the menu, stores the document and writes
 * the item. Listing goes the other way: it scans the content items, keeps those under the library
 * root and parses their notes. Menus are found by normalized title and created on first need.
 */
#include "feedback/library_service.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>

#include "accounts/auth_controller.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "utils/import_title.h"

namespace davo {

const QString LibraryService::kRootTitle = QStringLiteral("KÜTÜPHANE VE KAYNAKLAR");
const QString LibraryService::kPendingTitle = QStringLiteral("Onay Bekleyen Gönderiler");

namespace {

// Bounds the climb through parent ids, so a loop in the stored menu tree ends with false instead
// of running forever.
constexpr int kMaxLevels = 64;

[[noreturn]] void refuse(const QString& text) {
    throw std::invalid_argument(text.toStdString());
}

}  // namespace

// The default asks AuthController at each check, not once here, so a service created before a
// login still sees the right account.
LibraryService::LibraryService(std::function<bool()> canPublish)
    : canPublish_(canPublish ? std::move(canPublish)
                             : [] { return AuthController::instance().canPublish(); }) {}

// Climbs from the node through its parents and compares titles, not ids: a menu at any level whose
// normalized title equals the root's counts as the library. No id, or a menu record that is
// missing or not a map, gives false.
bool LibraryService::isInLibrary(const std::optional<QString>& menuNodeId) {
    static const QString rootKey = normalizeImportTitle(kRootTitle);
    std::optional<QString> id = menuNodeId;
    for (int seen = 0; id && seen < kMaxLevels; ++seen) {
        const QVariant stored = MainBoxes::menu().get(*id);
        if (stored.typeId() != QMetaType::QVariantMap) return false;
        const MenuNode node = MenuNode::fromMap(stored.toMap());
        if (normalizeImportTitle(node.title) == rootKey) return true;
        id = node.parentId;
    }
    return false;
}

QList<LibraryEntry> LibraryService::all() const {
    QList<LibraryEntry> entries;
    // Many items share a menu: ask once per menu.
    QHash<QString, bool> inLibrary;
    for (const ContentItem& item : *ContentRepository::all()) {
        auto known = inLibrary.constFind(item.menuNodeId);
        const bool in = known != inLibrary.constEnd()
                            ? *known
                            : *inLibrary.insert(item.menuNodeId, isInLibrary(item.menuNodeId));
        if (!in) continue;
        if (std::optional<LibraryResource> r =
                LibraryResource::tryParse(item.noteText.value_or(QString()), item.title))
            entries << LibraryEntry{item, *r};
    }
    // Items whose titles are equal in lower case keep the order of the content repository.
    std::stable_sort(entries.begin(), entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
        return a.item.title.toLower() < b.item.title.toLower();
    });
    return entries;
}

QList<LibraryEntry> LibraryService::submissions() const {
    QList<LibraryEntry> out;
    for (const LibraryEntry& e : all())
        if (e.resource.isSubmission()) out << e;
    // Submissions created at the same moment keep the title order that all() gave them.
    std::stable_sort(out.begin(), out.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
        return a.item.createdAt > b.item.createdAt;
    });
    return out;
}

QList<LibraryEntry> LibraryService::submissionsBy(const QString& username) const {
    const QString key = username.trimmed().toLower();
    if (key.isEmpty()) return {};
    QList<LibraryEntry> out;
    for (const LibraryEntry& e : submissions())
        if (e.resource.submittedBy.toLower() == key) out << e;
    return out;
}

// Matching on the normalized title lets an existing menu be reused when only its spelling differs
// in ways normalizeImportTitle evens out; the first match wins.
std::optional<MenuNode> LibraryService::child(const std::optional<QString>& parentId, const QString& title) {
    const QString key = normalizeImportTitle(title);
    for (const MenuNode& n : MenuRepository::childrenOf(parentId))
        if (normalizeImportTitle(n.title) == key) return n;
    return std::nullopt;
}

MenuNode LibraryService::ensurePath() {
    if (std::optional<MenuNode> root = child(std::nullopt, kRootTitle)) return *root;
    return MenuRepository::addNode(std::nullopt, kRootTitle);
}

MenuNode LibraryService::ensurePendingMenu() {
    const MenuNode root = ensurePath();
    std::optional<MenuNode> pending = child(root.id, kPendingTitle);
    if (!pending) pending = MenuRepository::addNode(root.id, kPendingTitle);
    // Runs on each call, so a pending menu that someone published is hidden again before a
    // submission is filed there. The local copy is changed too, to keep the returned node in step
    // with the store.
    if (pending->isPublished) {
        MenuRepository::setPublished(pending->id, false);
        pending->isPublished = false;
    }
    return *pending;
}

// A resource without a status goes the same way as an approved one: to the submenu of its type, or
// to the root itself when the type is blank.
MenuNode LibraryService::targetMenu(const LibraryResource& resource) {
    if (resource.durum == LibrarySubmissionStatus::pending ||
        resource.durum == LibrarySubmissionStatus::rejected)
        return ensurePendingMenu();
    const MenuNode root = ensurePath();
    const QString type = resource.type.trimmed();
    if (type.isEmpty()) return root;
    if (std::optional<MenuNode> sub = child(root.id, type)) return *sub;
    return MenuRepository::addNode(root.id, type);
}

ContentItem LibraryService::save(const LibraryResource& resource, const std::optional<ContentItem>& given,
                                 const std::optional<QByteArray>& docBytes,
                                 const std::optional<QString>& docName) {
    const MenuNode target = targetMenu(resource);
    std::optional<QString> newDocId;
    const QString name = docName.value_or(resource.displayTitle());
    if (docBytes) newDocId = DocumentStore::put(*docBytes, name);
    ContentItem item =
        given ? *given
              : ContentRepository::addNote(target.id, resource.displayTitle(), resource.toNoteText());
    // Remembered before fileId can change, since it is needed for the clean-up after the update.
    const std::optional<QString> formerDocId = item.fileId;
    item.title = resource.displayTitle();
    item.noteText = resource.toNoteText();
    // A blank source leaves the item's earlier source in place.
    if (!resource.source.trimmed().isEmpty()) item.source = resource.source.trimmed();
    if (newDocId) {
        item.fileId = newDocId;
        item.fileName = name;
    }
    ContentRepository::update(item);
    // The old document goes only after the item has been written with the new id, so a failing
    // update does not leave the item pointing at a deleted document. Without new bytes both ids
    // are equal and nothing is removed.
    if (formerDocId && formerDocId != item.fileId) DocumentStore::remove(*formerDocId);
    // A new item was created in the target menu; a given one may still lie elsewhere, for example
    // under the pending menu after approval.
    if (item.menuNodeId == target.id) return item;
    return ContentRepository::moveTo(item, target.id);
}

ContentItem LibraryService::submit(LibraryResource resource, const std::optional<QByteArray>& docBytes,
                                   const std::optional<QString>& docName, bool rightsAccepted,
                                   const QString& submitter) {
    // Both refusals come before save, so a refused submission leaves no menu, document or item
    // behind.
    if (submitter.trimmed().isEmpty())
        refuse(QStringLiteral("Gönderen belli değil; eser göndermek için giriş yapın."));
    if (!rightsAccepted) refuse(QStringLiteral("Hak beyanını onaylamadan eser gönderilemez."));
    // Overwrites whatever the caller put in these fields, so a submission cannot arrive already
    // approved or under another name than the submitter's.
    resource.submittedBy = submitter.trimmed();
    resource.rights = LibraryResource::rightsStatement();
    resource.durum = LibrarySubmissionStatus::pending;
    resource.reviewNote.clear();
    return save(resource, std::nullopt, docBytes, docName);
}

void LibraryService::requirePublishRight() const {
    if (!canPublish_()) refuse(QStringLiteral("Yayımlama yetkiniz yok."));
}

// Clears the note of an earlier rejection; save then moves the item out of the pending menu into
// its type's submenu. No document is passed, so the attached one stays.
ContentItem LibraryService::approve(const ContentItem& item, LibraryResource resource) {
    requirePublishRight();
    resource.durum = LibrarySubmissionStatus::approved;
    resource.reviewNote.clear();
    return save(resource, item);
}

// The right is checked before the reason. The item stays, or lands again, in the pending menu,
// with the reason kept in its review note.
ContentItem LibraryService::reject(const ContentItem& item, LibraryResource resource, const QString& reason) {
    requirePublishRight();
    if (reason.trimmed().isEmpty()) refuse(QStringLiteral("Red sebebi yazılmadan gönderi reddedilemez."));
    resource.durum = LibrarySubmissionStatus::rejected;
    resource.reviewNote = reason.trimmed();
    return save(resource, item);
}

}  // namespace davo
