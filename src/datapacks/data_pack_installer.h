#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "datapacks/data_pack_header.h"
#include "datapacks/pack_stream.h"

namespace davo {

class DataBox;
class DocumentBlobStore;

// A data pack is a gzip stream of UTF-8 JSON lines (LF, CR LF or CR; blank lines ignored): a
// header line, then record lines {"k": kind, "v": value}:
//   m  menu node → menu_nodes[id]          c  content item → content_items[id]
//   d  drug → paid_drugs[barcode]          dm drug meta → paid_drug_meta["meta"]
//   x  {m, e} code list → code_lists[m]    v  {id, list} versions → content_versions[id]
//   f  {id, b64, sha256?, name, text?} embedded document    fr {id, url, sha256, name, size?,
//   text?} document fetched on first opening     del {t, ids} deletions of a delta pack
// A full pack replaces the published content; a delta ("davo-data-pack-delta", from an installed
// version) upserts and deletes; an extra (a full pack naming `extra.root`) replaces only below
// its root. Local drafts (unpublished menus) and the subtrees of protected roots are never deleted.

struct DataPackInstallSummary {
    DataPackHeader header;
    qint64 menus = 0;
    qint64 contents = 0;
    qint64 drugs = 0;
};

struct DataPackInstallOptions {
    std::optional<QString> deltaFrom;  // the installed version: a delta install
    std::optional<QString> scopeRoot;  // the extra's root menu: an extra install
};

// Records applied so far and the header's total (menus + contents + drugs + codes).
using DataPackProgress = std::function<void(qint64 done, qint64 total)>;

// Streams the pack into the boxes, batch by batch, and deletes what the pack no longer carries
// only after its last line, once the header's counts agree. Writes on the UI thread; the pack is
// read (gunzip, lines) on a thread of its own, and heavy batches are decoded in workers while
// earlier ones are written, so `pack` is read off the calling thread and must allow that. The
// written box files go to the disk in the background meanwhile; each box is flushed at the end. Every
// failure is thrown and leaves what was written (nothing is deleted). Call it inside
// withFullBoxTask, one install at a time.
QCoro::Task<DataPackInstallSummary> installDataPack(ByteChunkSource pack, DataBox& codeLists,
                                                    DataBox& contents, DataBox& drugs, DataBox& drugMeta,
                                                    DocumentBlobStore& documents, DataBox& menus,
                                                    DataPackProgress progress, QSet<QString> protectedRoots,
                                                    DataBox* versions, DataPackInstallOptions options = {});

// The value when it is a text that is a valid document id; otherwise DataPackFormatError
// "Veri paketi reddedildi: geçersiz belge kimliği (…)." showing at most 40 characters.
QString checkedDocumentId(const QVariant& value);

// Ids of all menus below `root` (not root itself unless a cycle leads back to it).
QSet<QString> menuDescendants(const DataBox& menus, const QString& root);
// Unpublished menus (isPublished false) and everything below them.
QSet<QString> localDraftMenus(const DataBox& menus);

struct SubtreeSize {
    qint64 codes = 0;  // total stored length of the code lists (two elements per entry)
    qint64 contents = 0;
    qint64 menus = 0;
};

// What lies below `root`: code figure, content items and menus. The content items are counted
// from `contentMenuIds` when given (the memory copy), else from the content box; the code figure
// from the code-list box when given, else from `codeLengths`.
SubtreeSize subtreeSize(const DataBox& menus, const DataBox* contents, const DataBox* codeLists,
                        const QString& root,
                        const std::optional<QHash<QString, int>>& codeLengths = std::nullopt,
                        const std::optional<QStringList>& contentMenuIds = std::nullopt);

// Deletes the menus below `root`, their content items and code lists; the root and the items
// attached to it stay. Gives the number of menus removed.
int removeSubtree(DataBox* codeLists, DataBox& contents, DataBox& menus, const QString& root);

// A menu, content, drug or code-list line whose record the worker has already converted for the
// store (defined with the installer).
struct PreparedRecord;

// One decoded pack line (the work of a background worker).
struct PackLine {
    QVariant value;                            // empty when `prepared` holds the line
    bool bad = false;                          // not valid JSON
    std::optional<QByteArray> bytes;           // decoded bytes of an "f" line
    std::optional<QString> digest;             // their SHA-256, lower-case hex
    std::shared_ptr<PreparedRecord> prepared;  // its entry is moved out when written
    bool repeated = false;                     // an earlier line of the pack carried its id (set in order)
};
// Strict UTF-8 (DataPackDecodeError), then JSON; an "f" line's Base64 decoded and digested.
PackLine decodePackLine(const QByteArray& raw);
QList<PackLine> decodePackLines(const QList<QByteArray>& raws);

}  // namespace davo
