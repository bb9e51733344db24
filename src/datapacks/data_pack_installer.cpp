#include "datapacks/data_pack_installer.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QStringDecoder>
#include <array>
#include <chrono>
#include <deque>
#include <unordered_map>

#include "core/box_store.h"
#include "core/document_store.h"
#include "core/net/pack_json.h"
#include "core/ordered_record.h"
#include "core/stored_entries.h"
#include "core/stored_number.h"
#include "datapacks/background_file_sync.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/pack_digest.h"
#include "datapacks/pack_values.h"
#include "datapacks/record_line_reader.h"
#include "utils/clock.h"
#include "utils/number_range.h"
#include "utils/run_heavy.h"
#include "utils/work_lanes.h"

namespace davo {

struct PreparedRecord {
    char kind;  // 'm', 'c', 'd' or 'x'
    QString id;
    StoredEntry entry;
};

namespace {

constexpr qsizetype kBatchChars = 1048576;
constexpr qsizetype kBatchLines = 2000;
constexpr qsizetype kHeavyChars = 262144;
constexpr qsizetype kPutBatch = 400;
constexpr qsizetype kSyncEvery = 4000;
constexpr qint64 kProgressEvery = 500;
// Longest stretch of writing before the UI thread gets a turn.
constexpr qint64 kSliceMs = 8;
// Batches being decoded ahead of the writing.
constexpr std::size_t kDecodeAhead = 6;
// Batches read ahead of the decoding.
constexpr std::size_t kReadAhead = 3;
// Room reserved up front for the ids a pack header announces, per kind.
constexpr qint64 kMostReserved = 1000000;

const QString kFullFormat = QStringLiteral("davo-data-pack");
const QString kDeltaFormat = QStringLiteral("davo-data-pack-delta");

[[noreturn]] void fail(const QString& message) {
    throw DataPackFormatError(message);
}

QByteArray decodeBase64(const QString& text) {
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 turns characters beyond Latin-1 into "?", which the strict decoder refuses too.
    if (!result) throw DataPackDecodeError(QStringLiteral("Belge verisi geçerli Base64 değil."));
    return *result;
}

bool isBlank(const QByteArray& line) {
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\v' && c != '\f') return false;
    return true;
}

// Record keys of the stored maps read back from a box.
QString textField(const QVariant& record, const char* key) {
    const QVariant v = record.toMap().value(QLatin1String(key));
    return isText(v) ? v.toString() : QString();
}

QVariant storedField(const QVariant& record, const char* key) {
    return record.toMap().value(QLatin1String(key));
}

// Pending upserts of one kind, written 400 at a time; a repeated id keeps its place and takes
// the later value. Every few thousand records the box files are handed to the disk in the
// background, so the flushes at the end have little left to write and never hold the UI thread
// long, and the UI thread never waits for the disk in between. (Larger batches measured no
// faster: the store syncs each large batch before the next write.)
struct Pending {
    DataBox* box = nullptr;
    BackgroundFileSync* sync = nullptr;
    std::vector<StoredEntry> entries;
    // Where each pending id stands; built only once an id repeats, which real packs hardly do.
    std::unordered_map<murv::Key, std::size_t, murv::KeyHash> at;
    bool indexed = false;
    qsizetype sinceSync = 0;

    void put(const QString& id, const QVariant& value, bool repeated) {
        put(toStoredEntry(id, value), repeated);
    }
    // `repeated`: the install has met this id before; a new one cannot be pending yet.
    void put(StoredEntry entry, bool repeated) {
        if (repeated || indexed) {
            if (!indexed) indexPending();
            const auto [it, added] = at.try_emplace(entry.first, entries.size());
            if (!added) {
                entries[it->second] = std::move(entry);
                return;
            }
        }
        entries.push_back(std::move(entry));
        if (static_cast<qsizetype>(entries.size()) >= kPutBatch) write();
    }
    void write() {
        if (entries.empty()) return;
        putStoredEntries(*box, entries);
        sinceSync += static_cast<qsizetype>(entries.size());
        // The written values are freed on a worker, not between the UI thread's turns.
        (void)runInBackground([done = std::move(entries)] {});
        entries = {};
        entries.reserve(static_cast<std::size_t>(kPutBatch));
        at.clear();
        indexed = false;
        if (sinceSync >= kSyncEvery) {
            sync->written();
            sinceSync = 0;
        }
    }

private:
    void indexPending() {
        at.reserve(static_cast<std::size_t>(kPutBatch));
        for (std::size_t i = 0; i < entries.size(); ++i) at.emplace(entries[i].first, i);
        indexed = true;
    }
};

QString keyOf(const QVariant& value, QStringView key, const QString& kind) {
    if (!isJsonObject(value)) throwTypeError(QStringLiteral("%1 kaydı").arg(kind), "nesne", value);
    return requiredText(value, key, QStringLiteral("%1 kaydı").arg(kind));
}

QStringList textList(const QVariant& value, const QString& where) {
    if (!isList(value)) throwTypeError(where, "liste", value);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList();
    QStringList out;
    const QVariantList list = value.toList();
    out.reserve(list.size());
    for (const QVariant& item : list) {
        if (!isText(item)) throwTypeError(where + QStringLiteral(" öğesi"), "metin", item);
        out.append(item.toString());
    }
    return out;
}

class Installer {
public:
    Installer(DataBox& codeLists, DataBox& contents, DataBox& drugs, DataBox& drugMeta,
              DocumentBlobStore& documents, DataBox& menus, DataPackProgress progress,
              QSet<QString> protectedRoots, DataBox* versions, DataPackInstallOptions options)
        : codeLists_(codeLists),
          contents_(contents),
          drugs_(drugs),
          drugMeta_(drugMeta),
          documents_(documents),
          menus_(menus),
          progress_(std::move(progress)),
          roots_(std::move(protectedRoots)),
          versions_(versions),
          options_(std::move(options)) {
        pendingMenus_.box = &menus_;
        pendingContents_.box = &contents_;
        pendingDrugs_.box = &drugs_;
        pendingCodes_.box = &codeLists_;
        for (Pending* p : {&pendingMenus_, &pendingContents_, &pendingDrugs_, &pendingCodes_})
            p->sync = &sync_;
    }

    void computeProtectedSets() {
        for (const QString& root : std::as_const(roots_))
            protectedMenus_.unite(menuDescendants(menus_, root));
        protectedMenus_.unite(localDraftMenus(menus_));
        QSet<QString> menusAndRoots = protectedMenus_;
        menusAndRoots.unite(roots_);
        if (!menusAndRoots.isEmpty()) {
            const QVariantList keys = contents_.keys();
            for (const QVariant& key : keys) {
                const QVariant record = contents_.get(key);
                const QString menu = textField(record, "menuNodeId");
                if (!menu.isEmpty() && menusAndRoots.contains(menu)) {
                    protectedContent_.insert(key.toString());
                    const QVariant fileId = storedField(record, "fileId");
                    if (isText(fileId)) protectedFiles_.insert(fileId.toString());
                }
            }
        }
        if (options_.scopeRoot) {
            scope_ = menuDescendants(menus_, *options_.scopeRoot);
            scope_.insert(*options_.scopeRoot);
        }
    }

    void finishReading() {
        if (!header_) fail(QStringLiteral("Veri paketi boş."));
        pendingMenus_.write();
        pendingContents_.write();
        pendingDrugs_.write();
        pendingCodes_.write();
    }

    // Verification and deletion as steps, so the UI thread can run between them. The count
    // checks come first: nothing is deleted when they fail.
    QList<std::function<void()>> endSteps() {
        if (options_.deltaFrom) return deltaSteps();
        if (options_.scopeRoot) return extraSteps();
        return fullSteps();
    }

    // Finishes when the files handed to the disk so far are on it.
    QFuture<void> syncsSettled() const { return sync_.settled(); }

    // The boxes to flush, in this order, one step each so the UI thread can run between them.
    QList<std::function<void()>> flushSteps() {
        QList<std::function<void()>> steps;
        for (DataBox* box : {&menus_, &contents_, &drugs_, &drugMeta_, &codeLists_})
            steps.append([box] { box->flush(); });
        steps.append([this] { documents_.flush(); });
        if (versions_) steps.append([this] { versions_->flush(); });
        return steps;
    }

    DataPackInstallSummary summary() {
        const qint64 total = header_->progressTotal();
        if (progress_) progress_(total, total);
        return {*header_, seenMenus_.size(), seenContents_.size(), seenDrugs_.size()};
    }

    // Notes the ids of a decoded batch's menu, content, drug and code-list lines as seen, and
    // marks each line whose id an earlier line carried. Runs off the UI thread, batch after batch
    // in the pack's order and each batch before it is applied; the seen sets are the noting's
    // alone until the last batch is noted. A line that applying refuses may be noted: the install
    // then fails and the sets are not read.
    void noteIds(QList<PackLine>& batch) {
        for (PackLine& line : batch) {
            if (!notedFirst_) {
                // The first line is the header, never a record; its counts size the sets.
                notedFirst_ = true;
                reserveSeen(line);
                continue;
            }
            if (line.prepared) {
                line.repeated = seenBefore(seenOf(line.prepared->kind), line.prepared->id);
                continue;
            }
            if (line.bad || !isJsonObject(line.value)) continue;
            const QVariant kind = jsonMember(line.value, u"k");
            if (!isText(kind)) continue;
            const QString k = kind.toString();
            const char* idMember = k.size() == 1 ? recordIdMember(k.front().toLatin1()) : nullptr;
            if (!idMember) continue;
            const QVariant v = jsonMember(line.value, u"v");
            if (!isJsonObject(v)) continue;
            const QVariant id = jsonMember(v, QString::fromLatin1(idMember));
            if (isText(id)) line.repeated = seenBefore(seenOf(k.front().toLatin1()), id.toString());
        }
    }

    // The seen sets are large: they are freed on a worker once the install is done with them.
    void releaseSeenSets() {
        (void)runInBackground([sets = std::array{std::move(seenMenus_), std::move(seenContents_),
                                                 std::move(seenDrugs_), std::move(seenCodes_)}] {});
    }

    void applyLine(PackLine& line) {
        if (line.prepared) {
            // A record line has no "format" member, so it cannot stand first.
            if (!header_) failNotAPack();
            applyPrepared(line);
        } else {
            if (line.bad) fail(QStringLiteral("Veri paketi bozuk: geçersiz satır."));
            if (!isJsonObject(line.value)) fail(QStringLiteral("Veri paketi bozuk: satır bir nesne değil."));
            if (!header_) {
                readHeader(line.value);
                return;
            }
            applyRecord(line);
        }
        ++applied_;
        const qint64 total = header_->progressTotal();
        if (total > 0 && applied_ % kProgressEvery == 0 && progress_) progress_(applied_, total);
    }

private:
    [[noreturn]] void failNotAPack() const {
        fail(options_.deltaFrom ? QStringLiteral("Bu bir DAVO fark paketi değil.")
                                : QStringLiteral("Bu bir DAVO veri paketi değil."));
    }

    void readHeader(const QVariant& header) {
        const QVariant format = jsonMember(header, u"format");
        const bool delta = options_.deltaFrom.has_value();
        if (!isText(format) || format.toString() != (delta ? kDeltaFormat : kFullFormat)) failNotAPack();
        if (delta) {
            const QVariant from = jsonMember(header, u"from");
            if (!isText(from) || from.toString() != *options_.deltaFrom)
                fail(QStringLiteral("Fark paketi bu cihazdaki sürüm için değil; uygulanmadı."));
            result_ = jsonMember(header, u"result");
            if (!isJsonObject(result_)) fail(QStringLiteral("Fark paketi bozuk: sonuç sayıları yok."));
            const QVariant deletes = jsonMember(header, u"deletes");
            if (isStoredNumber(deletes)) {
                const std::optional<qint64> n = truncatedInt64(deletes);
                if (!n) fail(QStringLiteral("Veri paketi bozuk: başlıktaki kayıt sayısı geçersiz."));
                deletes_ = *n;
            }
        }
        DataPackHeader parsed = DataPackHeader::fromMap(header);
        if (!options_.scopeRoot && parsed.extraId)
            fail(QStringLiteral("Bu bir EK pakettir; ana paket olarak kurulamaz (mevcut veriyi silerdi)."));
        if (options_.scopeRoot && parsed.extraRoot != options_.scopeRoot)
            fail(QStringLiteral("Ek paket bu menüye ait değil ya da ek paket değil; kurulmadı."));
        header_ = std::move(parsed);
    }

    // The counts are the pack's own claim: room for them saves rehashing, within reason. A
    // header that is not one is refused when it is applied.
    void reserveSeen(const PackLine& first) {
        if (first.bad || !isJsonObject(first.value)) return;
        try {
            const DataPackHeader h = DataPackHeader::fromMap(first.value);
            auto reserveFor = [](QSet<QString>& set, qint64 claimed) {
                set.reserve(static_cast<qsizetype>(std::clamp<qint64>(claimed, 0, kMostReserved)));
            };
            reserveFor(seenMenus_, h.menus);
            reserveFor(seenContents_, h.contents);
            reserveFor(seenDrugs_, h.drugs);
            reserveFor(seenCodes_, h.codes);
        } catch (const std::exception&) {
        }
    }

    QSet<QString>& seenOf(char kind) {
        switch (kind) {
            case 'm':
                return seenMenus_;
            case 'c':
                return seenContents_;
            case 'd':
                return seenDrugs_;
            default:
                return seenCodes_;
        }
    }

    // Notes the id as seen; true when the install has met it before.
    static bool seenBefore(QSet<QString>& seen, const QString& id) {
        const qsizetype before = seen.size();
        seen.insert(id);
        return seen.size() == before;
    }

    void applyPrepared(PackLine& line) {
        PreparedRecord& record = *line.prepared;
        switch (record.kind) {
            case 'm':
                pendingMenus_.put(std::move(record.entry), line.repeated);
                break;
            case 'c':
                pendingContents_.put(std::move(record.entry), line.repeated);
                break;
            case 'd':
                pendingDrugs_.put(std::move(record.entry), line.repeated);
                break;
            default:
                pendingCodes_.put(std::move(record.entry), line.repeated);
                break;
        }
    }

    void applyRecord(const PackLine& line) {
        const QVariant kind = jsonMember(line.value, u"k");
        if (!isText(kind)) return;
        const QString k = kind.toString();
        const QVariant v = jsonMember(line.value, u"v");
        if (k == u"m") {
            const QString id = keyOf(v, u"id", k);
            pendingMenus_.put(id, v, line.repeated);
        } else if (k == u"c") {
            const QString id = keyOf(v, u"id", k);
            pendingContents_.put(id, v, line.repeated);
        } else if (k == u"d") {
            const QString id = keyOf(v, u"barcode", k);
            pendingDrugs_.put(id, v, line.repeated);
        } else if (k == u"x") {
            const QString id = keyOf(v, u"m", k);
            const QStringList entries = textList(jsonMember(v, u"e"), QStringLiteral("x kaydı.e"));
            pendingCodes_.put(id, entries, line.repeated);
        } else if (k == u"v") {
            const QString id = keyOf(v, u"id", k);
            seenVersions_.insert(id);
            if (versions_) versions_->put(id, jsonMember(v, u"list"));
        } else if (k == u"dm") {
            drugMeta_.put(QStringLiteral("meta"), v);
        } else if (k == u"f") {
            applyEmbeddedDocument(line, v);
        } else if (k == u"fr") {
            applyRemoteDocument(v);
        } else if (k == u"del") {
            if (!options_.deltaFrom) return;  // only a delta deletes by list
            if (!isJsonObject(v)) throwTypeError(QStringLiteral("del kaydı"), "nesne", v);
            const QString t = requiredText(v, u"t", QStringLiteral("del kaydı"));
            const QStringList ids = textList(jsonMember(v, u"ids"), QStringLiteral("del kaydı.ids"));
            if (t == u"f" || t == u"fr")
                for (const QString& id : ids) checkedDocumentId(id);
            deletions_[t].append(ids);
        }
    }

    static QString documentText(const QVariant& v) {
        const QVariant text = jsonMember(v, u"text");
        return isText(text) ? text.toString() : QString();
    }

    void applyEmbeddedDocument(const PackLine& line, const QVariant& v) {
        if (!isJsonObject(v)) throwTypeError(QStringLiteral("f kaydı"), "nesne", v);
        const QString id = checkedDocumentId(jsonMember(v, u"id"));
        QByteArray bytes;
        QString digest;
        if (line.bytes) {
            bytes = *line.bytes;
            digest = line.digest.value_or(QString());
        } else {
            const QVariant b64 = jsonMember(v, u"b64");
            if (!isText(b64)) throwTypeError(QStringLiteral("f kaydı.b64"), "metin", b64);
            bytes = decodeBase64(b64.toString());
            digest = dataPackSha256(bytes);
        }
        const QVariant given = jsonMember(v, u"sha256");
        if (!isMissing(given) && (!isText(given) || given.toString() != digest))
            fail(QStringLiteral("Veri paketi bozuk: belge dosyası sağlama toplamı tutmuyor."));
        seenFiles_.insert(id);
        QVariantMap record{{"name", jsonMember(v, u"name")},
                           {"size", static_cast<qint64>(bytes.size())},
                           {"sha256", isText(given) ? given.toString() : digest}};
        const QString text = documentText(v);
        if (!text.isEmpty()) record.insert("text", text);
        record.insert("addedAt", Clock::now().toString(Qt::ISODateWithMs));
        record.insert("bytes", bytes);
        documents_.write(id, record);
    }

    void applyRemoteDocument(const QVariant& v) {
        if (!isJsonObject(v)) throwTypeError(QStringLiteral("fr kaydı"), "nesne", v);
        const QString id = checkedDocumentId(jsonMember(v, u"id"));
        const QVariant sha = jsonMember(v, u"sha256");
        const QVariant url = jsonMember(v, u"url");
        if (!isText(sha) || !isText(url)) fail(QStringLiteral("Veri paketi bozuk: belge künyesi eksik."));
        const qint64 size = optionalCount(v, u"size", QStringLiteral("fr kaydı"),
                                          QStringLiteral("Veri paketi bozuk: belge boyutu geçersiz."));
        seenFiles_.insert(id);
        QVariantMap record{{"name", jsonMember(v, u"name")}, {"size", size}, {"sha256", sha.toString()}};
        const QString text = documentText(v);
        if (!text.isEmpty()) record.insert("text", text);
        record.insert("addedAt", Clock::now().toString(Qt::ISODateWithMs));
        record.insert("url", url.toString());
        documents_.writeRemoteMeta(id, record);
    }

    // Keys of a box as texts.
    static QStringList textKeys(const DataBox& box) {
        QStringList out;
        const QVariantList keys = box.keys();
        out.reserve(keys.size());
        for (const QVariant& k : keys)
            if (k.typeId() == QMetaType::QString) out.append(k.toString());
        return out;
    }

    static void removeKeys(DataBox& box, const QStringList& keys) {
        if (keys.isEmpty()) return;
        QVariantList list;
        list.reserve(keys.size());
        for (const QString& k : keys) list.append(k);
        box.removeAll(list);
    }

    // Every key of the box is one the pack wrote: nothing to delete, and no walk over the keys.
    static bool holdsOnly(const DataBox& box, const QSet<QString>& seen) {
        return box.length() == seen.size();
    }

    template <typename Keep>
    static QStringList keysNotKept(const DataBox& box, Keep keep) {
        QStringList out;
        for (const QString& k : textKeys(box))
            if (!keep(k)) out.append(k);
        return out;
    }

    QList<std::function<void()>> deltaSteps() {
        qint64 listed = 0;
        for (const QStringList& ids : std::as_const(deletions_)) listed += ids.size();
        const DataPackHeader& h = *header_;
        if (h.menus != seenMenus_.size() || h.contents != seenContents_.size() ||
            h.drugs != seenDrugs_.size() || h.codes != seenCodes_.size() || h.files != seenFiles_.size() ||
            deletes_ != listed)
            fail(QStringLiteral(
                "Fark paketi eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."));

        auto unprotected = [](const QStringList& ids, const QSet<QString>& guard) {
            QStringList out;
            for (const QString& id : ids)
                if (!guard.contains(id)) out.append(id);
            return out;
        };
        QList<std::function<void()>> steps;
        steps << [=, this] { removeKeys(menus_, unprotected(deletions_.value("m"), protectedMenus_)); }
              << [=, this] { removeKeys(contents_, unprotected(deletions_.value("c"), protectedContent_)); }
              << [=, this] { removeKeys(codeLists_, unprotected(deletions_.value("x"), protectedMenus_)); };
        if (versions_)
            steps <<
                [=, this] { removeKeys(*versions_, unprotected(deletions_.value("v"), protectedContent_)); };
        steps << [this] { removeKeys(drugs_, deletions_.value("d")); } << [this] {
            for (const QString& id : deletions_.value("f")) documents_.remove(id);
            for (const QString& id : deletions_.value("fr")) documents_.remove(id);
        };
        steps << [this] { checkDeltaResult(); };
        return steps;
    }

    void checkDeltaResult() {
        auto expected = [this](QStringView key) -> qint64 {
            const QVariant v = jsonMember(result_, key);
            if (isMissing(v)) return -1;
            if (!isStoredNumber(v))
                throwTypeError(QStringLiteral("başlık.result.") + key.toString(), "sayı", v);
            const std::optional<qint64> n = truncatedInt64(v);
            if (!n) fail(QStringLiteral("Veri paketi bozuk: başlıktaki kayıt sayısı geçersiz."));
            return *n;
        };
        auto countNot = [](const DataBox& box, const QSet<QString>& guard) {
            qint64 n = 0;
            for (const QString& k : textKeys(box))
                if (!guard.contains(k)) ++n;
            return n;
        };
        const qint64 resultDrugs = expected(u"drugs");
        const bool ok = countNot(menus_, protectedMenus_) == expected(u"menus") &&
                        countNot(contents_, protectedContent_) == expected(u"contents") &&
                        countNot(codeLists_, protectedMenus_) == expected(u"codes") &&
                        (resultDrugs == 0 || drugs_.length() == resultDrugs);
        if (!ok)
            fail(QStringLiteral(
                "Fark paketi uygulandı ama kayıt sayıları beklenenle tutmuyor; tam paket gerekli."));
    }

    QList<std::function<void()>> fullSteps() {
        const DataPackHeader& h = *header_;
        if (h.menus != seenMenus_.size() || h.contents != seenContents_.size() ||
            h.drugs != seenDrugs_.size() || h.codes != seenCodes_.size() ||
            (h.filesCounted && h.files != seenFiles_.size()))
            fail(QStringLiteral(
                "Veri paketi eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."));

        QList<std::function<void()>> steps;
        steps << [this] {
            if (holdsOnly(menus_, seenMenus_)) return;
            removeKeys(menus_, keysNotKept(menus_, [this](const QString& k) {
                           return seenMenus_.contains(k) || protectedMenus_.contains(k);
                       }));
        };
        steps << [this] {
            if (holdsOnly(contents_, seenContents_)) return;
            removeKeys(contents_, keysNotKept(contents_, [this](const QString& k) {
                           return seenContents_.contains(k) || protectedContent_.contains(k);
                       }));
        };
        steps << [this] {
            if (holdsOnly(codeLists_, seenCodes_)) return;
            removeKeys(codeLists_, keysNotKept(codeLists_, [this](const QString& k) {
                           return seenCodes_.contains(k) || protectedMenus_.contains(k);
                       }));
        };
        if (h.filesCounted)
            steps << [this] {
                for (const QString& id : documents_.keys())
                    if (!seenFiles_.contains(id) && !protectedFiles_.contains(id)) documents_.remove(id);
            };
        if (versions_)
            steps << [this] {
                if (holdsOnly(*versions_, seenVersions_)) return;
                removeKeys(*versions_, keysNotKept(*versions_, [this](const QString& k) {
                    return seenVersions_.contains(k) || protectedContent_.contains(k);
                }));
            };
        if (h.drugs > 0)
            steps << [this] {
                if (holdsOnly(drugs_, seenDrugs_)) return;
                removeKeys(drugs_,
                           keysNotKept(drugs_, [this](const QString& k) { return seenDrugs_.contains(k); }));
            };
        return steps;
    }

    QList<std::function<void()>> extraSteps() {
        const DataPackHeader& h = *header_;
        if (h.menus != seenMenus_.size() || h.contents != seenContents_.size() ||
            h.codes != seenCodes_.size())
            fail(
                QStringLiteral("Ek paket eksik: kayıt sayıları başlıkla uyuşmuyor; hiçbir kayıt silinmedi."));
        return {[this] { deleteExtraScope(); }};
    }

    void deleteExtraScope() {
        QStringList contentGone;
        for (const QString& k : textKeys(contents_)) {
            if (seenContents_.contains(k) || protectedContent_.contains(k)) continue;
            if (scope_.contains(textField(contents_.get(k), "menuNodeId"))) contentGone.append(k);
        }
        removeKeys(contents_, contentGone);
        QStringList menusGone;
        for (const QString& m : std::as_const(scope_))
            if (m != *options_.scopeRoot && !seenMenus_.contains(m) && !protectedMenus_.contains(m) &&
                menus_.containsKey(m))
                menusGone.append(m);
        removeKeys(menus_, menusGone);
        QStringList codesGone;
        for (const QString& m : std::as_const(scope_))
            if (!seenCodes_.contains(m) && !protectedMenus_.contains(m) && codeLists_.containsKey(m))
                codesGone.append(m);
        removeKeys(codeLists_, codesGone);
    }

    DataBox& codeLists_;
    DataBox& contents_;
    DataBox& drugs_;
    DataBox& drugMeta_;
    DocumentBlobStore& documents_;
    DataBox& menus_;
    DataPackProgress progress_;
    QSet<QString> roots_;
    DataBox* versions_;
    DataPackInstallOptions options_;

    QSet<QString> protectedMenus_;
    QSet<QString> protectedContent_;
    QSet<QString> protectedFiles_;
    QSet<QString> scope_;

    std::optional<DataPackHeader> header_;
    QVariant result_;
    qint64 deletes_ = -1;
    qint64 applied_ = 0;
    // Filled by noteIds, off the UI thread.
    bool notedFirst_ = false;
    QSet<QString> seenMenus_, seenContents_, seenDrugs_, seenCodes_;
    QSet<QString> seenFiles_, seenVersions_;
    BackgroundFileSync sync_{{menus_.path(), contents_.path(), drugs_.path(), codeLists_.path()}};
    Pending pendingMenus_, pendingContents_, pendingDrugs_, pendingCodes_;
    QHash<QString, QStringList> deletions_;
};

}  // namespace

QString checkedDocumentId(const QVariant& value) {
    if (isText(value) && isValidDocumentId(value.toString())) return value.toString();
    QString shown = isMissing(value) ? QStringLiteral("null") : jsonDisplay(value);
    if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("…");
    fail(QStringLiteral("Veri paketi reddedildi: geçersiz belge kimliği (%1).").arg(shown));
}

namespace {

// Converts a well-formed menu, content, drug or code-list line for the store, so the writing
// thread only writes it. Anything unusual is left to the installer, which reports it in order.
void prepareRecord(PackLine& line) {
    const OrderedRecord* record = asOrderedRecord(line.value);
    if (!record || record->contains(u"format")) return;
    const QVariant kind = record->value(u"k");
    if (!isText(kind)) return;
    const QString k = kind.toString();
    char c = 0;
    QStringView idKey;
    if (k == u"m") {
        c = 'm';
        idKey = u"id";
    } else if (k == u"c") {
        c = 'c';
        idKey = u"id";
    } else if (k == u"d") {
        c = 'd';
        idKey = u"barcode";
    } else if (k == u"x") {
        c = 'x';
        idKey = u"m";
    } else {
        return;
    }
    const QVariant v = record->value(u"v");
    if (!isJsonObject(v)) return;
    const QVariant id = jsonMember(v, idKey);
    if (!isText(id)) return;
    try {
        const QVariant stored =
            c == 'x' ? QVariant(textList(jsonMember(v, u"e"), QStringLiteral("x kaydı.e"))) : v;
        auto prepared = std::make_shared<PreparedRecord>(
            PreparedRecord{c, id.toString(), toStoredEntry(id.toString(), stored)});
        line.prepared = std::move(prepared);
        line.value = QVariant();
    } catch (const std::exception&) {
        // Left as it is: the installer meets the same fault and reports it.
    }
}

}  // namespace

PackLine decodePackLine(const QByteArray& raw) {
    // Most lines are plain records: read straight into the store's values.
    if (std::optional<RecordLine> record = readRecordLine(raw)) {
        PackLine line;
        line.prepared = std::make_shared<PreparedRecord>(
            PreparedRecord{record->kind, std::move(record->id), std::move(record->entry)});
        return line;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(raw);
    if (utf8.hasError()) throw DataPackDecodeError(QStringLiteral("Veri paketi geçerli UTF-8 metni değil."));
    PackLine line;
    std::optional<QVariant> value = parsePackJson(text);
    if (!value) {
        line.bad = true;
        return line;
    }
    line.value = std::move(*value);
    // Embedded documents are decoded and digested here, in the worker, not while writing.
    const OrderedRecord* record = asOrderedRecord(line.value);
    if (record && record->value(u"k") == QVariant(QStringLiteral("f"))) {
        const OrderedRecord* v = asOrderedRecord(record->value(u"v"));
        if (v && isText(v->value(u"b64"))) {
            OrderedRecord inner = *v;
            const QString b64 = inner.value(u"b64").toString();
            inner.remove(u"b64");
            line.bytes = decodeBase64(b64);
            line.digest = dataPackSha256(*line.bytes);
            OrderedRecord outer = *record;
            outer.set(QStringLiteral("v"), QVariant::fromValue(std::move(inner)));
            line.value = QVariant::fromValue(std::move(outer));
        }
    }
    prepareRecord(line);
    return line;
}

QList<PackLine> decodePackLines(const QList<QByteArray>& raws) {
    QList<PackLine> out;
    out.reserve(raws.size());
    for (const QByteArray& raw : raws) out.append(decodePackLine(raw));
    return out;
}

namespace {

// The pack's text in order, batch after batch of non-blank lines. One worker at a time reads it,
// so gunzip and the line splitting stay off the UI thread.
class BatchReader {
public:
    explicit BatchReader(ByteChunkSource pack) : text_(gunzip(std::move(pack))) {}

    struct Batch {
        QList<QByteArray> lines;  // none at the end of the pack
        qsizetype chars = 0;
    };

    Batch next() {
        Batch batch;
        for (;;) {
            while (at_ < lines_.size()) {
                QByteArray& line = lines_[at_++];
                if (isBlank(line)) continue;
                batch.chars += line.size();
                batch.lines.append(std::move(line));
                if (batch.chars >= kBatchChars || batch.lines.size() >= kBatchLines) return batch;
            }
            lines_.clear();
            at_ = 0;
            if (ended_) return batch;
            if (std::optional<QByteArray> chunk = text_()) {
                splitter_.feed(*chunk, lines_);
            } else {
                ended_ = true;
                if (std::optional<QByteArray> rest = splitter_.finish()) lines_.append(std::move(*rest));
            }
        }
    }

private:
    ByteChunkSource text_;
    LineSplitter splitter_;
    QList<QByteArray> lines_;
    qsizetype at_ = 0;
    bool ended_ = false;

public:
    bool failed = false;  // a read threw: the stream is not read again
};

// Held by a pointer so the writing thread can take the lines out of the finished future.
using DecodedBatch = std::shared_ptr<QList<PackLine>>;

DecodedBatch decodeBatch(const QList<QByteArray>& raws) {
    return std::make_shared<QList<PackLine>>(decodePackLines(raws));
}

// The reads: one after another in order, and apart from the decoding workers, so a read never
// waits behind them.
WorkSequence& reading() {
    static WorkSequence sequence(WorkLane::background);
    return sequence;
}

// Reads queued ahead of the writing, oldest first. Waits for them on the way out when the
// install ends early: they read the caller's bytes.
struct Reads {
    std::shared_ptr<BatchReader> reader;
    std::deque<QFuture<BatchReader::Batch>> queued;

    void queueUpTo(std::size_t ahead) {
        while (queued.size() < ahead)
            queued.push_back(reading().run([r = reader] {
                // After a failed read the stream is not read again.
                if (r->failed) return BatchReader::Batch{};
                try {
                    return r->next();
                } catch (...) {
                    r->failed = true;
                    throw;
                }
            }));
    }
    ~Reads() {
        for (QFuture<BatchReader::Batch>& read : queued) {
            try {
                read.waitForFinished();
            } catch (...) {
                // The install is already ending with its own error.
            }
        }
    }
};

// Notes the ids of decoded batches one after another, in the order they are handed to it.
WorkSequence& idNoting() {
    static WorkSequence sequence(WorkLane::background);
    return sequence;
}

// The decoded batch whose ids are being noted while the one before it is written. Waited for on
// the way out when the install ends early: the noting works on the installer's sets.
struct Noting {
    std::optional<QFuture<DecodedBatch>> next;

    ~Noting() {
        if (!next) return;
        try {
            next->waitForFinished();
        } catch (...) {
            // The install is already ending with its own error.
        }
    }
};

}  // namespace

QCoro::Task<DataPackInstallSummary> installDataPack(ByteChunkSource pack, DataBox& codeLists,
                                                    DataBox& contents, DataBox& drugs, DataBox& drugMeta,
                                                    DocumentBlobStore& documents, DataBox& menus,
                                                    DataPackProgress progress, QSet<QString> protectedRoots,
                                                    DataBox* versions, DataPackInstallOptions options) {
    Installer installer(codeLists, contents, drugs, drugMeta, documents, menus, std::move(progress),
                        std::move(protectedRoots), versions, std::move(options));
    installer.computeProtectedSets();

    Reads reads{std::make_shared<BatchReader>(std::move(pack)), {}};
    std::deque<QFuture<DecodedBatch>> inFlight;
    Noting noting;
    QElapsedTimer slice;
    slice.start();

    // Gives the UI thread a turn once writing has held it for a slice.
    auto yieldNow = [&]() -> QCoro::Task<void> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        slice.restart();
    };
    auto applyBatch = [&](QList<PackLine>& decoded) -> QCoro::Task<void> {
        for (PackLine& line : decoded) {
            installer.applyLine(line);
            if (slice.elapsed() >= kSliceMs) co_await yieldNow();
        }
    };

    // Writes a batch once its ids are noted. Its lines are handed back to a worker to be freed.
    auto applyNoted = [&](QFuture<DecodedBatch> noted) -> QCoro::Task<void> {
        const DecodedBatch result = co_await noted;
        QList<PackLine> decoded = std::move(*result);
        auto writing = applyBatch(decoded);
        co_await writing;
        if (decoded.size() > 1) (void)runInBackground([done = std::move(decoded)] {});
    };

    // Takes the oldest decoded batch to have its ids noted, and writes the one noted before it.
    auto applyOldest = [&]() -> QCoro::Task<void> {
        QFuture<DecodedBatch> oldest = std::move(inFlight.front());
        inFlight.pop_front();
        const DecodedBatch decoded = co_await oldest;
        QFuture<DecodedBatch> noted = idNoting().run([&installer, decoded] {
            installer.noteIds(*decoded);
            return decoded;
        });
        std::optional<QFuture<DecodedBatch>> before = std::exchange(noting.next, std::move(noted));
        if (before) {
            auto writing = applyNoted(std::move(*before));
            co_await writing;
        }
    };

    // Later batches are read while earlier ones are decoded and older ones still are written.
    for (;;) {
        reads.queueUpTo(kReadAhead);
        BatchReader::Batch batch = co_await reads.queued.front();
        reads.queued.pop_front();
        if (batch.lines.isEmpty()) break;
        const bool heavy = batch.chars >= kHeavyChars;
        inFlight.push_back(runHeavy(&decodeBatch, std::move(batch.lines), heavy));
        while (inFlight.size() > kDecodeAhead) {
            auto writing = applyOldest();
            co_await writing;
        }
    }
    while (!inFlight.empty()) {
        auto writing = applyOldest();
        co_await writing;
    }
    if (std::optional<QFuture<DecodedBatch>> last = std::exchange(noting.next, std::nullopt)) {
        auto writing = applyNoted(std::move(*last));
        co_await writing;
    }

    installer.finishReading();
    for (const auto& step : installer.endSteps()) {
        co_await yieldNow();
        step();
    }
    co_await installer.syncsSettled();
    for (const auto& step : installer.flushSteps()) {
        co_await yieldNow();
        step();
    }
    const DataPackInstallSummary summary = installer.summary();
    installer.releaseSeenSets();
    co_return summary;
}

// --- subtree functions -------------------------------------------------------------------------

namespace {
QHash<QString, QStringList> childrenByParent(const DataBox& menus) {
    QHash<QString, QStringList> children;
    const QVariantList keys = menus.keys();
    for (const QVariant& key : keys) {
        const QVariant record = menus.get(key);
        const QVariant parent = storedField(record, "parentId");
        if (!isText(parent)) continue;
        QString id = textField(record, "id");
        if (id.isEmpty()) id = key.toString();
        children[parent.toString()].append(id);
    }
    return children;
}

QSet<QString> descendantsIn(const QHash<QString, QStringList>& children, const QString& root) {
    QSet<QString> out;
    QStringList stack{root};
    while (!stack.isEmpty()) {
        const QString at = stack.takeLast();
        for (const QString& child : children.value(at)) {
            if (out.contains(child)) continue;
            out.insert(child);
            stack.append(child);
        }
    }
    return out;
}
}  // namespace

QSet<QString> menuDescendants(const DataBox& menus, const QString& root) {
    return descendantsIn(childrenByParent(menus), root);
}

QSet<QString> localDraftMenus(const DataBox& menus) {
    QStringList drafts;
    const QVariantList keys = menus.keys();
    for (const QVariant& key : keys) {
        const QVariant published = storedField(menus.get(key), "isPublished");
        if (published.typeId() == QMetaType::Bool && !published.toBool()) {
            const QString id = textField(menus.get(key), "id");
            drafts.append(id.isEmpty() ? key.toString() : id);
        }
    }
    QSet<QString> out(drafts.begin(), drafts.end());
    if (drafts.isEmpty()) return out;
    const QHash<QString, QStringList> children = childrenByParent(menus);
    for (const QString& d : std::as_const(drafts)) out.unite(descendantsIn(children, d));
    return out;
}

SubtreeSize subtreeSize(const DataBox& menus, const DataBox* contents, const DataBox* codeLists,
                        const QString& root, const std::optional<QHash<QString, int>>& codeLengths,
                        const std::optional<QStringList>& contentMenuIds) {
    const QSet<QString> below = menuDescendants(menus, root);
    SubtreeSize size;
    size.menus = below.size();
    if (contentMenuIds) {
        for (const QString& m : *contentMenuIds)
            if (below.contains(m)) ++size.contents;
    } else if (contents) {
        const QVariantList keys = contents->keys();
        for (const QVariant& key : keys)
            if (below.contains(textField(contents->get(key), "menuNodeId"))) ++size.contents;
    }
    if (codeLists) {
        for (const QString& m : below) {
            if (!codeLists->containsKey(m)) continue;
            const QVariant v = codeLists->get(m);
            size.codes += isList(v) ? v.toList().size() : 1;
        }
    } else if (codeLengths) {
        for (const QString& m : below) size.codes += codeLengths->value(m, 0);
    }
    return size;
}

int removeSubtree(DataBox* codeLists, DataBox& contents, DataBox& menus, const QString& root) {
    const QSet<QString> below = menuDescendants(menus, root);
    QVariantList items;
    const QVariantList keys = contents.keys();
    for (const QVariant& key : keys)
        if (below.contains(textField(contents.get(key), "menuNodeId"))) items.append(key);
    if (!items.isEmpty()) contents.removeAll(items);
    QVariantList ids;
    for (const QString& m : below) ids.append(m);
    if (codeLists && !ids.isEmpty()) codeLists->removeAll(ids);
    if (!ids.isEmpty()) menus.removeAll(ids);
    return static_cast<int>(below.size());
}

}  // namespace davo
