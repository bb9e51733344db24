// Extra packs: menu subtrees the full pack leaves out, installed, updated and removed one by one.
#include <QHash>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/user_text.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/pack_digest.h"
#include "drugs/paid_drug_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/menu_repository.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

// Each prefix is followed by a pack id and names one record in the dataPackMeta() box, so a pack
// has up to four records.
const QString kVersionKey = QStringLiteral("extra:");
const QString kShaKey = QStringLiteral("extra_sha:");
const QString kContentKey = QStringLiteral("extra_content:");
// Set only on a pack that took over another pack's records; its value is the id of the pack they
// came from.
const QString kParentKey = QStringLiteral("extra_parent:");
// A nested root is looked for at most this many steps above it.
constexpr int kMaxNestingSteps = 64;

// A missing box reads the same as a missing record.
std::optional<QString> record(const QString& prefix, const QString& id) {
    DataBox* box = dataPackMeta();
    return box ? storedText(*box, prefix + id) : std::nullopt;
}

// No value removes the key, so copying a record that the source pack lacks also clears it on the
// target.
void putRecord(const QString& prefix, const QString& id, const std::optional<QString>& value) {
    DataBox* box = dataPackMeta();
    if (!box) return;
    if (value)
        box->put(prefix + id, *value);
    else
        box->remove(prefix + id);
}

// The four go together: a version left behind would make adoptNestedExtras() skip the pack, and a
// parent left behind would misdirect its update check.
void removeRecords(const QString& id) {
    DataBox* box = dataPackMeta();
    if (!box) return;
    box->removeAll({kVersionKey + id, kShaKey + id, kContentKey + id, kParentKey + id});
}

// The menu box as served now; none when it cannot be reached.
const DataBox* menuBox() {
    try {
        return &MainBoxes::menu();
    } catch (const std::exception&) {
        return nullptr;
    }
}

// An absent parent and one that is no text both come back empty, which liesBelow() takes as the
// top of the tree.
QString parentIdOf(const QVariant& node) {
    const QVariant parent = node.toMap().value(QStringLiteral("parentId"));
    return parent.typeId() == QMetaType::QString ? parent.toString() : QString();
}

// Whether `ancestor` lies above `root`, looked for at most 64 steps up from the root's parent.
bool liesBelow(const QString& root, const QString& ancestor) {
    const std::optional<MenuNode> node = MenuRepository::findById(root);
    const DataBox* menus = menuBox();
    if (!node || !node->parentId || !menus) return false;
    QString at = *node->parentId;
    // The bound ends the walk when parent ids form a cycle. Step 0 compares the root's parent and
    // step 63 the 64th node above the root; the starting root itself is not compared first.
    for (int step = 0; step < kMaxNestingSteps; ++step) {
        if (at == ancestor) return true;
        if (!menus->containsKey(at)) return false;
        at = parentIdOf(menus->get(at));
        if (at.isEmpty()) return false;
    }
    return false;
}

}  // namespace

// Without a shipped manifest the list is empty, so no nested or parent pack is found either.
QList<DataPackExtra> DataPackService::bundledExtras() const {
    const std::optional<DataPackManifest> shipped = bundledManifest();
    return shipped ? shipped->extras : QList<DataPackExtra>();
}

bool DataPackService::isExtraRoot(const std::optional<QString>& menuId) const {
    return menuId && extraRoots_.contains(*menuId);
}

// Counts what lies below the pack's root. Menus come from the box, while contents and codes each
// come from a memory copy or an open box; a kind with neither source counts as 0.
SubtreeSize DataPackService::extraSize(const DataPackExtra& extra) const {
    const DataBox* menus = menuBox();
    if (!menus) return {};
    // Memory copies while the stores serve from memory; the boxes inside a full-box section.
    const bool inMemory = ContentStore::servesFromMemory();
    std::optional<QStringList> contentMenus;
    const DataBox* contents = nullptr;
    if (inMemory) {
        QStringList ids;
        // One entry per item, repeats included, because subtreeSize() adds one for each: three
        // items in the same menu must count as 3.
        for (const ContentItem& item : ContentRepository::boxItems()) ids.append(item.menuNodeId);
        contentMenus = ids;
    } else if (BoxStore::isBoxOpen(QString::fromLatin1(ContentStore::kBoxName))) {
        contents = &BoxStore::box(QString::fromLatin1(ContentStore::kBoxName));
    }
    std::optional<QHash<QString, int>> codeLengths;
    const DataBox* codeLists = nullptr;
    // The lengths replace the box only when the code lists are released and served from memory;
    // otherwise the box is used if it is open.
    if (CodeListStore::isReleased() && inMemory) {
        QHash<QString, int> lengths;
        const QMap<QString, int> raw = CodeListStore::rawLengths();
        for (auto it = raw.begin(); it != raw.end(); ++it) lengths.insert(it.key(), it.value());
        codeLengths = lengths;
    } else if (BoxStore::isBoxOpen(QString::fromLatin1(CodeListStore::kBoxName))) {
        codeLists = &BoxStore::box(QString::fromLatin1(CodeListStore::kBoxName));
    }
    return subtreeSize(*menus, contents, codeLists, extra.root, codeLengths, contentMenus);
}

bool DataPackService::isExtraInstalled(const DataPackExtra& extra) const {
    const SubtreeSize size = extraSize(extra);
    // Menus alone do not make a pack installed: 12 menus with no contents and no codes give false,
    // a single code gives true.
    return size.contents + size.codes >= 1;
}

// Tests the root menu only. removeSubtree() leaves that menu in place, so a removed pack can still
// pass checkExtraRoot() and be installed again.
bool DataPackService::extraRootPresent(const DataPackExtra& extra) const {
    const DataBox* menus = menuBox();
    return menus && menus->containsKey(extra.root);
}

// For a pack that took over its parent's records this is the parent's version.
std::optional<QString> DataPackService::extraInstalledVersion(const DataPackExtra& extra) const {
    return record(kVersionKey, extra.id);
}

// A shipped entry counts only when marked bundled; otherwise the id is looked up in lastRemote_,
// if there is one.
std::optional<DataPackExtra> DataPackService::offeredExtra(const QString& id) const {
    for (const DataPackExtra& entry : bundledExtras())
        if (entry.id == id && entry.bundled) return entry;
    if (!lastRemote_) return std::nullopt;
    for (const DataPackExtra& entry : lastRemote_->extras)
        if (entry.id == id) return entry;
    return std::nullopt;
}

bool DataPackService::extraUpdateAvailable(const DataPackExtra& extra) const {
    // A nested pack that came with its parent carries the parent's records: it is compared with
    // what is offered for the parent.
    const QString origin = record(kParentKey, extra.id).value_or(extra.id);
    const std::optional<DataPackExtra> offered =
        origin == extra.id && extra.bundled ? std::optional(extra) : offeredExtra(origin);
    if (!offered || !isExtraInstalled(extra)) return false;
    const std::optional<QString> content = record(kContentKey, extra.id);
    // When both sides have contentSha256 it alone decides: equal values mean no update even if
    // sha256 differs. The file digest is compared only when one side lacks it, and with neither
    // record no update is offered.
    if (content && offered->contentSha256) return *content != *offered->contentSha256;
    if (const std::optional<QString> sha = record(kShaKey, extra.id)) return *sha != offered->sha256;
    return false;
}

QList<DataPackExtra> DataPackService::nestedExtras(const DataPackExtra& extra) const {
    QList<DataPackExtra> out;
    for (const DataPackExtra& other : bundledExtras()) {
        if (other.id == extra.id) continue;
        // A named parent settles the question, even if the root lies elsewhere in the menu tree.
        // Only an entry that names none is placed by walking up from its root.
        if (other.parent ? *other.parent == extra.id : liesBelow(other.root, extra.root)) out.append(other);
    }
    return out;
}

std::optional<DataPackExtra> DataPackService::parentExtra(const DataPackExtra& extra) const {
    const QList<DataPackExtra> catalogue = bundledExtras();
    // A named parent that the catalogue lacks gives none; the menu tree is not tried as a
    // substitute.
    if (extra.parent) {
        for (const DataPackExtra& entry : catalogue)
            if (entry.id == *extra.parent) return entry;
        return std::nullopt;
    }
    for (const DataPackExtra& entry : catalogue)
        if (entry.id != extra.id && liesBelow(extra.root, entry.root)) return entry;
    return std::nullopt;
}

// Gives nested packs that are present but have no version record the records of the pack above
// them, for one pack or for the whole catalogue.
void DataPackService::adoptNestedExtras(const std::optional<DataPackExtra>& only) {
    const QList<DataPackExtra> packs = only ? QList<DataPackExtra>{*only} : bundledExtras();
    for (const DataPackExtra& pack : packs) {
        const std::optional<QString> version = record(kVersionKey, pack.id);
        if (!version) continue;
        for (const DataPackExtra& nested : nestedExtras(pack)) {
            // A nested pack with its own version record keeps it, and one that is not on the
            // device gets none.
            if (record(kVersionKey, nested.id) || !isExtraInstalled(nested)) continue;
            // The parent's records, so that the nested pack is offered an update exactly when the
            // parent is; and which pack they belong to.
            putRecord(kVersionKey, nested.id, version);
            putRecord(kShaKey, nested.id, record(kShaKey, pack.id));
            putRecord(kContentKey, nested.id, record(kContentKey, pack.id));
            // Passes on the origin, not the intermediate pack: if B took its records from A, and C
            // now takes them from B, C is marked with A. extraUpdateAvailable() can then find the
            // origin in one lookup.
            putRecord(kParentKey, nested.id, record(kParentKey, pack.id).value_or(pack.id));
        }
    }
}

// Stops an install whose root menu is absent. The message names the parent pack to install first
// if one is known, otherwise it asks for the data pack to be updated.
void DataPackService::checkExtraRoot(const DataPackExtra& extra) const {
    if (extraRootPresent(extra)) return;
    if (const std::optional<DataPackExtra> parent = parentExtra(extra))
        throw DataPackFormatError(extra.title + QStringLiteral(": önce «") + parent->title +
                                  QStringLiteral("» ek paketini kurun."));
    throw DataPackFormatError(
        extra.title + QStringLiteral(": bu ek paketin menüsü cihazda yok; önce veri paketini güncelleyin."));
}

// The arguments are taken by value because the coroutine can suspend after the caller's own copies
// are gone. The guard sits in the coroutine frame and so is held until the install ends or throws.
QCoro::Task<DataPackInstallSummary> DataPackService::installExtraBundled(
    DataPackExtra extra, DataPackProgressCallback onProgress) {
    const JobGuard guard = beginJob();
    checkExtraRoot(extra);
    QByteArray bytes;
    try {
        bytes = AssetBundle::load(QStringLiteral("assets/data/") + extra.file);
    } catch (const std::exception& e) {
        throw DataPackDecodeError(maskHomeDir(userText(e)));
    }
    // The digest covers the whole file and is checked before any store is written, so a mismatch
    // leaves the installed data as it was.
    if (dataPackSha256(bytes) != extra.sha256)
        throw DataPackFormatError(QStringLiteral("Ek paketin sağlama toplamı tutmuyor; kurulmadı."));
    QCoro::Task<DataPackInstallSummary> job = installExtraStream(chunkedBytes(bytes), extra, onProgress);
    co_return co_await std::move(job);
}

QCoro::Task<DataPackInstallSummary> DataPackService::installExtraRemote(QString manifestAddress,
                                                                        DataPackExtra extra,
                                                                        DataPackProgressCallback onProgress) {
    const JobGuard guard = beginJob();
    // Checked before the manifest is fetched, so a pack with no place in the menu costs no
    // download.
    checkExtraRoot(extra);
    QCoro::Task<DataPackManifest> fetching = fetchRemoteManifest(manifestAddress);
    const DataPackManifest manifest = co_await std::move(fetching);
    std::optional<DataPackExtra> remote;
    for (const DataPackExtra& entry : manifest.extras)
        if (entry.id == extra.id) {
            remote = entry;
            break;
        }
    if (!remote) throw DataPackFormatError(QStringLiteral("Bu ek paket yayında bulunamadı."));
    // The root sets the subtree in which the install deletes old records; a published entry with
    // another root would reach into menus that the caller did not choose.
    if (remote->root != extra.root)
        throw DataPackFormatError(QStringLiteral("Yayındaki ek paket bu menüye ait değil; kurulmadı."));
    // Installs with the published entry rather than the caller's, so the records written
    // afterwards carry the version and digests of the pack actually fetched.
    const VerifiedPackJob install = [this, entry = *remote, onProgress](ByteChunkSource pack) {
        return installExtraStream(std::move(pack), entry, onProgress);
    };
    QCoro::Task<DataPackInstallSummary> job =
        downloadThen(manifestAddress, remote->file, remote->bytes, remote->sha256, onProgress, install);
    co_return co_await std::move(job);
}

QCoro::Task<DataPackInstallSummary> DataPackService::installExtraStream(ByteChunkSource pack,
                                                                        DataPackExtra extra,
                                                                        DataPackProgressCallback onProgress) {
    // Must come before this pack's new records are written. Nested packs keep their present data,
    // so they take the old version and digests; with the new ones they would look up to date.
    adoptNestedExtras(extra);
    QSet<QString> protectedRoots;
    // Installed nested packs lie inside this pack's scope, and their contents would otherwise be
    // deleted as records the new pack does not carry.
    for (const DataPackExtra& nested : nestedExtras(extra))
        if (isExtraInstalled(nested)) protectedRoots.insert(nested.root);
    DataPackInstallOptions options;
    // With a scope the installer refuses a pack whose header names another root, and limits its
    // closing deletion to this subtree.
    options.scopeRoot = extra.root;
    QCoro::Task<DataPackInstallSummary> section =
        installIntoStores(std::move(pack), preparingProgress(onProgress), protectedRoots, options);
    const DataPackInstallSummary summary = co_await std::move(section);
    // Reached only when the install succeeded; a failure throws at the await above and leaves the
    // previous records.
    putRecord(kVersionKey, extra.id, extra.version);
    putRecord(kShaKey, extra.id, extra.sha256);
    putRecord(kContentKey, extra.id, extra.contentSha256);
    putRecord(kParentKey, extra.id, std::nullopt);  // its own records from now on
    PaidDrugRepository::instance().releaseBox();
    // The caches are dropped before changed() is emitted, so that listeners do not read the old
    // menus and contents.
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    DocumentStore::invalidateSearchTexts();
    Q_EMIT changed();
    co_return summary;
}

QStringList DataPackService::extraFileIds(const DataPackExtra& extra) const {
    QStringList out;
    const DataBox* menus = menuBox();
    if (!menus) return out;
    QSet<QString> nodes = menuDescendants(*menus, extra.root);
    nodes.insert(extra.root);
    // Items can share a document: the set keeps its id from being listed twice, while the list
    // keeps the order of first appearance.
    QSet<QString> seen;
    // boxItems() comes in id order and holds no code-list entries, which carry no documents.
    for (const ContentItem& item : ContentRepository::boxItems()) {
        if (!item.fileId || !nodes.contains(item.menuNodeId) || seen.contains(*item.fileId)) continue;
        seen.insert(*item.fileId);
        out.append(*item.fileId);
    }
    return out;
}

int DataPackService::removeExtra(const DataPackExtra& extra) {
    const JobGuard guard = beginJob();
    // Nested packs and document ids are collected first, because both are found through menu and
    // content records that the removal deletes.
    const QList<DataPackExtra> nested = nestedExtras(extra);
    const QStringList fileIds = extraFileIds(extra);
    const int removed = ContentStore::withFullBox([&extra] {
        const QString codes = QString::fromLatin1(CodeListStore::kBoxName);
        // With the code-list box closed, removeSubtree() gets a null pointer and skips that part.
        DataBox* codeLists = BoxStore::isBoxOpen(codes) ? &BoxStore::box(codes) : nullptr;
        // Returns the number of menus below the root, not of all records: 12 menus holding 300
        // contents give 12.
        return removeSubtree(codeLists, MainBoxes::content(), MainBoxes::menu(), extra.root);
    });
    removeRecords(extra.id);
    // Nested packs lose their data with the subtree, so their version records must go too.
    for (const DataPackExtra& pack : nested) removeRecords(pack.id);
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    if (!fileIds.isEmpty()) {
        DocumentBlobStore documents = DocumentStore::blobs();
        // Documents live in their own store, which removeSubtree() does not touch, so they are
        // removed here by the ids collected earlier.
        for (const QString& id : fileIds) documents.remove(id);
        DocumentStore::invalidateSearchTexts();
    }
    Q_EMIT changed();
    return removed;
}

}  // namespace davo
