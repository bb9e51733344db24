/*
 * Turns the events of a JSON parser reading a backup's data.json into checked and metered records,
 * without ever holding the document as a whole. Outside a record, frames_ tracks the open
 * containers and their role decides what a value starts; between startRecord and recordDone all
 * events go to record_, which meters values, memory and stored size. A backup is read twice: the
 * first reading gathers faults, counts and the places of repeated members for takeOutline, the
 * second gets that outline as checked_ and hands built values to the emitter in batches. A wrong
 * shape is noted and the reading goes on, while a passed limit throws at once.
 */
#include "backup/data_json_reader.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <bit>
#include <cmath>

namespace davo {

namespace {

// The attachment store's box: its records hold a file's bytes, which data.json writes as an array
// of numbers.
const QString kBytesBox = QStringLiteral("be_attachments");
// Measured in UTF-8 bytes, not characters: a key of 255 bytes passes, one of 256 is refused.
// Letters outside ASCII take two bytes or more, so such a key may have far fewer than 255 letters.
constexpr std::size_t kMaxKeyBytes = 255;
// A batch is one write of the box: a large one has its frames encoded on several threads and starts
// its own sync, which the next write to the same box waits for. Few and large batches let the
// syncs of one box after another run side by side; the bytes bound keeps each within memory.
constexpr std::size_t kBatchEntries = 16384;
// recordDone compares after adding a record, so a batch can pass this bound by as much as its last
// record weighs.
constexpr qint64 kBatchBytes = qint64(16) << 20;

// What the allocator really hands out for a request of n bytes (64-bit glibc): a header of 8 bytes,
// steps of 16, at least 32.
qint64 chunk(qint64 n) {
    // The integer division rounds up to the next step: 24 bytes give 47 / 16 * 16 = 32, 25 bytes
    // give 48 / 16 * 16 = 48. A request of 0 would give 16 and is raised to 32.
    return std::max<qint64>(32, (n + 8 + 15) / 16 * 16);
}
// A text of up to 14 bytes lives in the value itself, a longer one in a block of its own.
qint64 textMemory(std::size_t n) {
    // The 4 is added to the text's own size before rounding: 14 bytes cost nothing here, 15 bytes
    // ask for 19 and are charged 32.
    return n <= 14 ? 0 : chunk(4 + static_cast<qint64>(n));
}
// The shared block every list and map value has, even an empty one.
constexpr qint64 kContainerMemory = 48;
// A map of this many entries starts a hash index; each entry then also has a node and a bucket.
constexpr std::int64_t kIndexFrom = 16;
// Charged by grows: for all sixteen entries at once when the sixteenth arrives, then for one entry
// at a time.
constexpr qint64 kIndexMemory = 64;
// A value's slot in a list, an entry's in a map.
constexpr qint64 kListSlot = 16;
constexpr qint64 kMapSlot = 32;
// What an open box keeps for each entry beside its value: the index node and the frame.
constexpr qint64 kEntryMemory = 96;

// data.json's own expansion and the memory the restored records take, by what real data of the
// compressed size can need.
constexpr qint64 kMaxJsonExpansion = 200;
// The floor keeps small backups from being judged by the ratio alone: the factor of 200 takes over
// only once the compressed size passes about 335 thousand bytes.
constexpr qint64 kJsonExpansionFloor = qint64(64) << 20;
constexpr qint64 kMaxMemoryPerCompressedByte = 256;
// With 256 bytes allowed per compressed byte, this floor decides up to a compressed size of 128
// KiB.
constexpr qint64 kRestoredMemoryFloor = qint64(32) << 20;

QString qtext(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
// The Turkish locale groups digits with dots, so 250000 is shown as 250.000.
QString count(qint64 n) {
    return QLocale(QLocale::Turkish).toString(n);
}
QString megabytes(qint64 bytes) {
    // Whole units of 1048576 bytes, rounded down. It is meant for showing limits in messages, not
    // for comparing.
    return QString::number(bytes / 1048576);
}

QString wrongKind(const QString& member) {
    return QStringLiteral("Geçersiz yedek: \"%1\" beklenen türde değil.").arg(member);
}
QString longKey(const QString& member) {
    return QStringLiteral("Geçersiz yedek: \"%1\" içinde çok uzun bir anahtar var.").arg(member);
}
QString notRecord(const QString& member) {
    return QStringLiteral("Geçersiz yedek: \"%1\" içinde kayıt nesnesi değil.").arg(member);
}
QString notList(const std::string& id) {
    return QStringLiteral("Geçersiz yedek: \"codeLists[%1]\" bir liste değil.").arg(qtext(id));
}
const QString kCodeListsNotObject = QStringLiteral("Geçersiz yedek: \"codeLists\" bir nesne değil.");
// Why an attachment record stays out.
const QString kBytesOutOfRange = QStringLiteral("baytları 0–255 aralığı dışında değer içeriyor.");
const QString kBytesUnreadable = QStringLiteral("baytları okunamadı.");
const QString kBytesMissing = QStringLiteral("baytları yedekte yok.");
// How many of the heaviest records a refusal for memory names.
constexpr int kHeavyNamed = 5;

}  // namespace

const QString kAttachmentSizeDiffers = QStringLiteral("baytları kayıtlı boyutu (size) tutmuyor.");
const QString kAttachmentDigestDiffers =
    QStringLiteral("baytları kayıtlı sağlama toplamını (sha256) tutmuyor.");

QString refusedAttachmentText(const QString& shownName, const QString& why) {
    return QStringLiteral("\"%1\" eki geri yüklenmedi: %2").arg(shownName, why);
}

qint64 dataJsonAllowed(qint64 compressed) {
    // The size is cut to 2^40 before the multiplication, so even an absurd size cannot overflow 64
    // bits. 100 KiB compressed would allow about 20 MB and gets the 64 MB floor instead; 1 MiB
    // allows 200 MiB.
    return std::max(kJsonExpansionFloor, std::min<qint64>(compressed, qint64(1) << 40) * kMaxJsonExpansion);
}

qint64 restoredMemoryAllowed(qint64 compressed) {
    // The same cut at 2^40 keeps this product within range. 64 KiB compressed would come to 16 MiB
    // and gets the floor of 32 MiB; 1 MiB allows 256 MiB.
    return std::max(kRestoredMemoryFloor,
                    std::min<qint64>(compressed, qint64(1) << 40) * kMaxMemoryPerCompressedByte);
}

// The first number bounds the values in one record, the second the stored bytes of a whole box. A
// name that is not listed, the empty one included, gets the small caps at the end; placeContainer
// passes an empty name for records that belong to no box.
BackupBoxCaps backupBoxCaps(const QString& box) {
    // Imported exports (years of purchases merged into one record), attachments of up to 25 MB and
    // the knowledge base with its versions can fill as much as data.json itself may hold.
    static const QSet<QString> large{"be_pharmacy_data", "be_attachments",  "be_sgk_invoices",
                                     "be_sgk_medula",    "be_sgk_payments", "content_versions",
                                     "menu_nodes",       "content_items",   "code_lists"};
    // Attachments take what the attachment store lets a user keep, up to what a backup may hold.
    if (box == kBytesBox) return {12'000'000, BackupExtractJob().maxTotalBytes};
    if (large.contains(box)) return {12'000'000, qint64(512) << 20};
    // A form's record is a few dozen fields with a list or two (an instalment plan, leave days).
    return {250'000, qint64(64) << 20};
}

// The text in what becomes the start of the sentence, so callers pass the limit already worded
// with its number and unit, such as a record's name followed by "64 MB boyut".
QString backupLimitMessage(const QString& shownName, const QString& what) {
    return QStringLiteral("%1: %2 sınırını aşıyor; geri yükleme yapılmadı.").arg(shownName, what);
}

DataJsonReader::DataJsonReader(const BackupJsonLimits& limits, const QStringList& openBoxes,
                               const BackupOutline* checked, DataJsonEmitter* emitter)
    : limits_(limits), openBoxes_(openBoxes), checked_(checked), emitter_(emitter) {
    // checked is null in the first reading. In the second, the attachment keys the checks refused
    // are gathered into a set here, so that attachmentDone and referenceDone can look each one up
    // quickly.
    if (checked_)
        for (const RefusedBackupRecord& r : checked_->refused)
            if (r.box == kBytesBox) refusedKeys_.insert(r.key);
}

bool DataJsonReader::null() {
    return scalar(Scalar{});
}
bool DataJsonReader::boolean(bool v) {
    Scalar s;
    s.kind = Scalar::Kind::boolean;
    s.b = v;
    return scalar(s);
}
bool DataJsonReader::integer(std::int64_t v) {
    Scalar s;
    s.kind = Scalar::Kind::integer;
    s.i = v;
    return scalar(s);
}
bool DataJsonReader::number(double v) {
    Scalar s;
    s.kind = Scalar::Kind::number;
    s.d = v;
    return scalar(s);
}
bool DataJsonReader::string(std::string_view v) {
    Scalar s;
    s.kind = Scalar::Kind::string;
    s.s = v;
    return scalar(s);
}

// record_.active is the one switch between the two halves of the reader: while it is set, a value
// is part of the current record; otherwise the innermost frame decides what the value means.
bool DataJsonReader::scalar(const Scalar& s) {
    if (record_.active)
        recordScalar(s);
    else
        placeScalar(s);
    // The result is true even after a fault, so the rest of the file is still metered and checked.
    // A passed limit leaves by the exception of overLimit instead.
    return true;
}

bool DataJsonReader::open(bool object) {
    if (record_.active)
        recordOpen(object);
    else
        placeContainer(object);
    return true;
}

// Needs no kind of bracket: the innermost open container of the record, or else the innermost
// frame, is the one that ends.
bool DataJsonReader::close() {
    if (record_.active)
        recordClose();
    else
        closeFrame();
    return true;
}

bool DataJsonReader::key(std::string_view k) {
    if (record_.active) {
        // A key only comes inside an object, so the record has at least one open container here.
        // The key waits in that container until its value arrives, and is metered now, as text and
        // as stored bytes.
        Container& c = record_.open.back();
        c.key.assign(k);
        charge(textMemory(k.size()));
        stores(5 + static_cast<qint64>(k.size()));
        // Only keys of the record's own object are looked at, not those of objects nested in it:
        // an "id" inside a nested object never becomes the record's id. The choice made here is
        // used up by capture with the very next value.
        if (record_.open.size() == 1) {
            using C = Record::Capture;
            record_.capture = C::none;
            if (record_.use == Use::listed && k == "id") record_.capture = C::id;
            if (record_.use == Use::document && k == "name") record_.capture = C::name;
            if (record_.use == Use::document && k == "sha256") record_.capture = C::sha256;
            if (record_.use == Use::boxEntry && record_.name == kBytesBox) {
                if (k == "name") record_.capture = C::attachmentName;
                if (k == "sha256") record_.capture = C::attachmentSha256;
                if (k == "size") record_.capture = C::attachmentSize;
            }
        }
        return true;
    }
    Frame& f = frames_.back();
    switch (f.role) {
        case Role::top:
            memberStarts(std::string(k));
            break;
        case Role::boxes:
            f.key.assign(k);
            // Places count every box, repeated names included: for the boxes a, b, a they are 0,
            // 1, 2 and lastBox ends with a at 2 and b at 1. The second reading counts the same way
            // and writes only the box whose place matches.
            ++boxPlace_;
            if (!building()) outline_.lastBox.insert(qtext(k), boxPlace_);
            break;
        case Role::codeLists:
            f.key.assign(k);
            if (k.empty())
                fault(Stage::codeLists,
                      QStringLiteral("Geçersiz yedek: \"codeLists\" içinde geçersiz menü kimliği."));
            else if (k.size() > kMaxKeyBytes)
                fault(Stage::codeLists, longKey(QStringLiteral("codeLists")));
            break;
        case Role::replies:
            f.key.assign(k);
            if (k.size() > kMaxKeyBytes) fault(Stage::replies, longKey(QStringLiteral("cannedReplies")));
            break;
        case Role::box:
            f.key.assign(k);
            // An overlong key matters only in a box that will be restored; in any other box
            // nothing is written, so the key does no harm to the backup as a whole.
            if (k.size() > kMaxKeyBytes && f.restorable)
                fault(Stage::boxes, longKey(QStringLiteral("boxes/") + f.name));
            break;
        case Role::documents:
        case Role::list:
            f.key.assign(k);
            break;
    }
    return true;
}

void DataJsonReader::memberStarts(const std::string& name) {
    // The place and the name are needed by both readings and so are set before the early return.
    // Counting must not depend on the reading, or lastMember would point the second reading at
    // another occurrence.
    ++memberPlace_;
    memberName_ = name;
    // Box places start again with each "boxes" member, matching lastBox, which is emptied at the
    // same point in the first reading.
    if (name == "boxes") boxPlace_ = -1;
    if (building()) return;
    outline_.lastMember.insert(qtext(name), memberPlace_);
    // A repeated member stands for the earlier one: what was learnt of that goes.
    if (name == "formatVersion") {
        versionSeen_ = true;
        versionInteger_ = false;
        version_.reset();
    } else if (name == "scope") {
        outline_.personal = false;
    } else if (name == "menuNodes") {
        outline_.menuCount = 0;
        faults_[Stage::menus].reset();
    } else if (name == "contentItems") {
        outline_.contentCount = 0;
        faults_[Stage::contents].reset();
    } else if (name == "feedbackItems") {
        outline_.feedbackCount = 0;
        faults_[Stage::feedback].reset();
    } else if (name == "codeLists") {
        outline_.codeListEntries = 0;
        faults_[Stage::codeLists].reset();
    } else if (name == "cannedReplies") {
        faults_[Stage::replies].reset();
    } else if (name == "boxes") {
        outline_.boxes.clear();
        outline_.lastBox.clear();
        faults_[Stage::boxes].reset();
    } else if (name == "documentFiles") {
        outline_.documents.clear();
        documentMemory_ = 0;
        faults_[Stage::documents].reset();
    }
}

// --- values outside records

void DataJsonReader::placeScalar(const Scalar& s) {
    using K = Scalar::Kind;
    // With no frame open the value is the whole document, such as a data.json that holds only 5.
    if (frames_.empty()) {
        topNotObject_ = true;
        return;
    }
    Frame& f = frames_.back();
    switch (f.role) {
        case Role::top: {
            const std::string& m = memberName_;
            if (m == "formatVersion") {
                // A version written with a fraction or as text leaves this false, and takeOutline
                // turns that into a fault at the end.
                versionInteger_ = s.kind == K::integer;
                if (versionInteger_) version_ = s.i;
            } else if (m == "scope") {
                outline_.personal = s.kind == K::string && s.s == "personal";
            } else if (m == "menuNodes" || m == "contentItems" || m == "feedbackItems") {
                // null stands for a missing member
                if (s.kind != K::null)
                    fault(m == "menuNodes"      ? Stage::menus
                          : m == "contentItems" ? Stage::contents
                                                : Stage::feedback,
                          wrongKind(qtext(m)));
            } else if (m == "codeLists") {
                // Unlike for the three lists above, null is refused here like any other scalar;
                // only leaving the member out counts as having none. The same holds for the next
                // three members.
                fault(Stage::codeLists, kCodeListsNotObject);
            } else if (m == "cannedReplies") {
                fault(Stage::replies, wrongKind(qtext(m)));
            } else if (m == "boxes") {
                fault(Stage::boxes, wrongKind(qtext(m)));
            } else if (m == "documentFiles") {
                fault(Stage::documents, wrongKind(qtext(m)));
            }
            return;
        }
        case Role::list:
            fault(f.stage, notRecord(f.name));
            return;
        case Role::codeLists:
            fault(Stage::codeLists, notList(f.key));
            return;
        case Role::replies:
            // A canned reply must be a bare text. The record is started and ended within this one
            // event, because recordScalar calls recordDone when no container is open.
            if (s.kind != K::string) {
                fault(Stage::replies, wrongKind(QStringLiteral("cannedReplies")));
                return;
            }
            startRecord(Use::reply, f.name, f.caps, f.key, f.emit, f.target);
            recordScalar(s);
            return;
        case Role::boxes:
            // A box that is not going to be restored may hold anything, so a wrong kind is a fault
            // only for the names in openBoxes_.
            if (openBoxes_.contains(qtext(f.key)))
                fault(Stage::boxes, wrongKind(QStringLiteral("boxes/") + qtext(f.key)));
            return;
        case Role::box:
            // An entry of a box may be any JSON value, so a bare scalar makes a complete record
            // here, just as an object or a list does in placeContainer.
            startRecord(Use::boxEntry, f.name, f.caps, f.key, f.emit, f.target);
            recordScalar(s);
            return;
        case Role::documents:
            fault(Stage::documents, wrongKind(QStringLiteral("documentFiles")));
            return;
    }
}

void DataJsonReader::placeContainer(bool object) {
    // Starts a record that is never emitted. Content nobody restores, or of the wrong kind, is
    // read this way so that it still counts against the limits on depth, values and size. Each
    // call is followed by recordOpen, which opens the container itself; without that the matching
    // close would find no open container.
    auto other = [this](const QString& name) {
        startRecord(Use::other, name, backupBoxCaps(QString()), {}, false);
    };
    if (frames_.empty()) {
        if (object) {
            frames_.push_back(Frame{});
            return;
        }
        topNotObject_ = true;
        other(QStringLiteral("data.json"));
        recordOpen(false);
        return;
    }
    Frame& f = frames_.back();
    switch (f.role) {
        case Role::top: {
            const std::string m = memberName_;
            const QString name = qtext(m);
            // With "menuNodes" at places 0 and 3, lastMember holds 3, so the one at 0 is read and
            // metered but not written. Thus a repeated member replaces the earlier one.
            const bool last = building() && checked_->lastMember.value(name, -1) == memberPlace_;
            Frame member;
            member.name = name;
            member.emit = last;
            if (m == "menuNodes" || m == "contentItems" || m == "feedbackItems") {
                member.role = Role::list;
                member.stage = m == "menuNodes"      ? Stage::menus
                               : m == "contentItems" ? Stage::contents
                                                     : Stage::feedback;
                member.target = m == "menuNodes"      ? Target::menus
                                : m == "contentItems" ? Target::contents
                                                      : Target::feedback;
                member.caps = backupBoxCaps(m == "menuNodes"      ? QStringLiteral("menu_nodes")
                                            : m == "contentItems" ? QStringLiteral("content_items")
                                                                  : QStringLiteral("feedback_items"));
                // These members must be arrays, the ones further down objects. On the wrong kind
                // the frame is dropped and the code falls through to the end of this case, where
                // the content is read as a record nobody keeps.
                if (!object) {
                    frames_.push_back(std::move(member));
                    return;
                }
                fault(member.stage, wrongKind(name));
            } else if (m == "codeLists") {
                member.role = Role::codeLists;
                member.stage = Stage::codeLists;
                member.target = Target::codeLists;
                member.caps = backupBoxCaps(QStringLiteral("code_lists"));
                if (object) {
                    frames_.push_back(std::move(member));
                    return;
                }
                fault(Stage::codeLists, kCodeListsNotObject);
            } else if (m == "cannedReplies" || m == "boxes" || m == "documentFiles") {
                member.role = m == "cannedReplies" ? Role::replies
                              : m == "boxes"       ? Role::boxes
                                                   : Role::documents;
                member.stage = m == "cannedReplies" ? Stage::replies
                               : m == "boxes"       ? Stage::boxes
                                                    : Stage::documents;
                // The target matters only for cannedReplies: each box sets its own below, and
                // records of documentFiles are not emitted. The caps do apply to documentFiles,
                // whose records add up against them in recordDone.
                member.target = Target::replies;
                member.caps = backupBoxCaps(QStringLiteral("canned_replies"));
                if (object) {
                    frames_.push_back(std::move(member));
                    return;
                }
                fault(member.stage, wrongKind(name));
            } else if (m == "formatVersion") {
                versionInteger_ = false;
            } else if (m == "scope") {
                outline_.personal = false;
            }
            other(name);
            recordOpen(object);
            return;
        }
        case Role::list:
            if (object) {
                // The key is left empty because an element of a list carries its own: recordDone
                // takes it from the captured "id".
                startRecord(Use::listed, f.name, f.caps, {}, f.emit, f.target);
            } else {
                fault(f.stage, notRecord(f.name));
                other(f.name);
            }
            recordOpen(object);
            return;
        case Role::codeLists:
            if (!object) {
                startRecord(Use::codeList, QStringLiteral("codeLists"), f.caps, f.key, f.emit, f.target);
            } else {
                fault(Stage::codeLists, notList(f.key));
                other(QStringLiteral("codeLists"));
            }
            recordOpen(object);
            return;
        case Role::replies:
            fault(Stage::replies, wrongKind(QStringLiteral("cannedReplies")));
            other(f.name);
            recordOpen(object);
            return;
        case Role::boxes: {
            const QString name = qtext(f.key);
            const bool restorable = openBoxes_.contains(name);
            // A frame is opened even for a box that is not restored, so that its entries are
            // metered one by one against the caps of the box.
            if (object) {
                Frame box;
                box.role = Role::box;
                box.name = name;
                box.stage = Stage::boxes;
                box.target = Target::box;
                box.caps = backupBoxCaps(name);
                box.restorable = restorable;
                // Three conditions have to meet: this is the last "boxes" member, the box is to be
                // restored, and it is the last box of that name. f.emit is tested first and is set
                // only in the second reading, so checked_ is not touched in the first.
                box.emit = f.emit && restorable && checked_->lastBox.value(name, -1) == boxPlace_;
                if (!building() && restorable) outline_.boxes.insert(name);
                frames_.push_back(std::move(box));
                return;
            }
            if (restorable) fault(Stage::boxes, wrongKind(QStringLiteral("boxes/") + name));
            other(name);
            recordOpen(object);
            return;
        }
        case Role::box:
            startRecord(Use::boxEntry, f.name, f.caps, f.key, f.emit, f.target);
            recordOpen(object);
            return;
        case Role::documents:
            if (object) {
                startRecord(Use::document, f.name, backupBoxCaps(QString()), f.key, false);
            } else {
                fault(Stage::documents, wrongKind(QStringLiteral("documentFiles")));
                other(f.name);
            }
            recordOpen(object);
            return;
    }
}

void DataJsonReader::closeFrame() {
    // The frame is moved out before it is popped because emitBatch still needs its role, name and
    // target.
    const Frame f = std::move(frames_.back());
    frames_.pop_back();
    const bool members =
        f.role == Role::list || f.role == Role::codeLists || f.role == Role::replies || f.role == Role::box;
    // Sent even when no entries are waiting: the batch marked memberDone is what ends a member, so
    // an empty list or box is reported too.
    if (f.emit && members) emitBatch(true, f);
}

// --- records

void DataJsonReader::startRecord(Use use, const QString& name, const BackupBoxCaps& caps, std::string key,
                                 bool emit, Target target) {
    // One record_ object serves every record, so each field has to be reset here; a field added
    // later and forgotten would leak from one record into the next. The charge at the end must
    // follow the resets, as it adds to the memory and can send off the waiting batch.
    record_.active = true;
    record_.emit = building() && emit;
    record_.use = use;
    record_.target = target;
    record_.name = name;
    record_.caps = caps;
    record_.key = std::move(key);
    record_.values = 0;
    record_.memory = 0;
    record_.stored = 0;
    record_.open.clear();
    record_.value = murv::Value();
    record_.capture = Record::Capture::none;
    record_.id.reset();
    record_.documentName.reset();
    record_.documentSha256.reset();
    record_.attachmentName.reset();
    record_.attachmentSha256.reset();
    record_.attachmentSize.reset();
    record_.bytesLength = -1;
    record_.bytesFault.reset();
    record_.byteEntry.reset();
    record_.hasInlineBytes = false;
    record_.bytesHash.reset();
    record_.hashPending.clear();
    record_.nonText = false;
    record_.topCount = 0;
    charge(kMapSlot);  // its place in the batch: key and value
}

namespace {
// The number is Scalar::Kind turned into an int: 1 boolean, 2 integer, 3 number, 4 text, anything
// else null. A change in the order of that enumeration has to be made here and in storedBytes as
// well.
murv::Value valueOf(bool boolean, std::int64_t i, double d, std::string_view s, int kind) {
    switch (kind) {
        case 1:
            return murv::Value(boolean);
        case 2:
            return murv::Value(i);
        case 3:
            return murv::Value(d);
        case 4:
            return murv::Value(s);
        default:
            return murv::Value();
    }
}
// The size a value takes when written: 1 byte for null, 2 for a boolean, 9 for a number, and for a
// text 5 more than its length, so 15 for a text of 10 bytes.
qint64 storedBytes(int kind, std::size_t textBytes) {
    switch (kind) {
        case 1:
            return 2;
        case 2:
        case 3:
            return 9;
        case 4:
            return 5 + static_cast<qint64>(textBytes);
        default:
            return 1;
    }
}
}  // namespace

void DataJsonReader::recordScalar(const Scalar& s) {
    using K = Scalar::Kind;
    const int kind = static_cast<int>(s.kind);
    const std::size_t textBytes = s.kind == K::string ? s.s.size() : 0;
    if (!record_.open.empty()) {
        Container& c = record_.open.back();
        // An object in the place of the bytes may hold just one text named "zipEntry". A second
        // one, another key or another type marks the bytes as unreadable, yet the reading goes on
        // and only this attachment is left out.
        if (c.reference) {
            counted(1);
            if (c.key == "zipEntry" && s.kind == K::string && !c.entry)
                c.entry = std::string(s.s);
            else
                record_.bytesFault = kBytesUnreadable;
            return;
        }
        if (c.compact) {
            // Bytes are not counted as values: an attachment of 25 MB has over 26 million numbers
            // and would pass the cap of 12 million values.
            stores(1);
            if (s.kind == K::integer && s.i >= 0 && s.i <= 255) {
                grows(c, 1);
                // The first reading keeps no bytes and only feeds them to the digest; the second
                // keeps them and has no need to hash them again.
                if (building())
                    c.bytes.push_back(static_cast<std::uint8_t>(s.i));
                else
                    hashByte(static_cast<std::uint8_t>(s.i));
            } else {
                // Taken as some other byte it would come back as another file.
                record_.bytesFault = kBytesOutOfRange;
            }
            return;
        }
        // One open container means the scalar sits directly in the record's object or list, the
        // only level where fields are captured and where a code list may hold its texts.
        if (record_.open.size() == 1) {
            capture(&s);
            if (record_.use == Use::codeList) {
                if (s.kind != K::string) record_.nonText = true;
                // It is kept as a list of texts: a string of its own for each.
                charge(32 + (textBytes > 15 ? chunk(static_cast<qint64>(textBytes) + 1) : 0));
            }
        }
        grows(c, c.object ? kMapSlot : kListSlot);
    }
    // Metering comes before the value is built, so a passed limit throws before anything more is
    // allocated.
    counted(1);
    charge(textMemory(textBytes));
    stores(storedBytes(kind, textBytes));
    // In the first reading nothing is built, but a record that is a bare scalar has no closing
    // event and so must be ended here.
    if (!building()) {
        if (record_.open.empty()) recordDone();
        return;
    }
    murv::Value v = valueOf(s.b, s.i, s.d, s.s, kind);
    if (record_.open.empty()) {
        record_.value = std::move(v);
        recordDone();
        return;
    }
    addValue(std::move(v));
}

void DataJsonReader::recordOpen(bool object) {
    if (!record_.open.empty()) {
        Container& parent = record_.open.back();
        // A container inside the array of bytes, as in [1, [2]], spoils the bytes just as a number
        // outside 0 to 255 does.
        if (parent.compact) record_.bytesFault = kBytesOutOfRange;
        if (parent.reference) record_.bytesFault = kBytesUnreadable;
        if (record_.open.size() == 1) {
            // No scalar means the captured field turned out to be a container. That clears what an
            // earlier key of the same name gave: after "id": "a" and then "id": [], the record has
            // no id.
            capture(nullptr);
            if (record_.use == Use::codeList) record_.nonText = true;
        }
        grows(parent, parent.object ? kMapSlot : kListSlot);
    }
    // Tested before the new container is added, so exactly maxRecordDepth levels are allowed: with
    // a limit of 3, the fourth nested container throws.
    if (static_cast<int>(record_.open.size()) >= limits_.maxRecordDepth)
        overLimit(QStringLiteral("\"%1\" içindeki bir kayıt %2 düzey iç içe geçme")
                      .arg(record_.name)
                      .arg(limits_.maxRecordDepth));
    counted(1);
    charge(kContainerMemory);
    stores(5);
    Container c;
    c.object = object;
    // An attachment's bytes come back as bytes: as a list of numbers it would take sixteen times
    // their size in memory at every start, and nine on the disk.
    const bool bytes = attachmentBytes(1);
    // The test for the "bytes" field ran before the new container was added, when only the
    // record's object was open. An array there is collected as compact bytes, an object is taken
    // as a reference to an entry of its own.
    c.compact = !object && bytes;
    c.reference = object && bytes;
    record_.open.push_back(std::move(c));
}

void DataJsonReader::recordClose() {
    Container c = std::move(record_.open.back());
    // The container leaves the stack first: an empty stack then means that the record is complete,
    // and otherwise the back is the parent that addValue will fill.
    record_.open.pop_back();
    if (record_.open.empty()) record_.topCount = c.count;
    murv::Value v;
    if (c.compact) {
        record_.hasInlineBytes = true;
        record_.bytesLength = c.count;
    }
    if (c.reference) {
        // The list of a reference holds at most the one byte value that referenceDone read from
        // the file. When it stays empty, v stays null, as in the first reading or for a refused
        // attachment.
        referenceDone(c);
        if (!c.list.empty()) v = std::move(c.list.front());
    } else if (building()) {
        if (c.compact) {
            v = murv::Value::byteList(std::move(c.bytes));
        } else if (c.object) {
            v = murv::Value::map(std::move(c.map));
        } else if (record_.use == Use::codeList && record_.open.empty()) {
            // While the texts are copied both lists exist at once, which is why recordScalar
            // charges for each text twice, as a value and as a string.
            std::vector<std::string> texts;
            texts.reserve(c.list.size());
            for (const murv::Value& item : c.list) {
                if (!item.isString()) changed();
                texts.emplace_back(item.asString());
            }
            v = murv::Value::stringList(std::move(texts));
        } else {
            v = murv::Value::list(std::move(c.list));
        }
    }
    if (record_.open.empty()) {
        record_.value = std::move(v);
        recordDone();
    } else if (building()) {
        addValue(std::move(v));
    }
}

void DataJsonReader::addValue(murv::Value v) {
    // For a scalar this is the container it stands in; for a container just closed it is the
    // parent, because recordClose has already popped the child.
    Container& c = record_.open.back();
    if (c.compact || c.reference) return;  // bytes already refused: nothing of them is kept
    if (c.object)
        c.map.set(murv::Value(std::string_view(c.key)), std::move(v));
    else
        c.list.push_back(std::move(v));
}

void DataJsonReader::capture(const Scalar* s) {
    using C = Record::Capture;
    // Acts only on the value right after a key that key() picked out; the choice is cleared at the
    // end. A value of the wrong type empties the field rather than leaving an earlier one in
    // place.
    if (record_.capture == C::none) return;
    const bool text = s && s->kind == Scalar::Kind::string;
    switch (record_.capture) {
        case C::id:
            record_.id = text ? std::optional<std::string>(std::string(s->s)) : std::nullopt;
            break;
        case C::name:
            record_.documentName = text ? std::optional<QString>(qtext(s->s)) : std::nullopt;
            break;
        case C::sha256:
            record_.documentSha256 = text ? std::optional<QString>(qtext(s->s)) : std::nullopt;
            break;
        case C::attachmentName:
            record_.attachmentName = text ? std::optional<QString>(qtext(s->s)) : std::nullopt;
            break;
        case C::attachmentSha256:
            record_.attachmentSha256 = text ? std::optional<QString>(qtext(s->s)) : std::nullopt;
            break;
        case C::attachmentSize:
            // A size that is a number must be the bytes' length; a fraction never is.
            record_.attachmentSize.reset();
            if (s && s->kind == Scalar::Kind::integer) record_.attachmentSize = s->i;
            // 3.0 counts as 3, while 2.5 or a negative number becomes -1, which no length of bytes
            // equals, so the size check refuses the record. Up to 9e15 a double holds whole
            // numbers exactly and the conversion stays in range.
            if (s && s->kind == Scalar::Kind::number)
                record_.attachmentSize =
                    s->d >= 0 && s->d <= 9e15 && s->d == std::floor(s->d) ? static_cast<qint64>(s->d) : -1;
            break;
        case C::none:
            break;
    }
    record_.capture = C::none;
}

void DataJsonReader::recordDone() {
    Record& r = record_;
    // From here on events go to the frames again; the record's fields stay readable until the next
    // startRecord.
    r.active = false;
    const qint64 stored = r.stored + 16 + static_cast<qint64>(r.key.size());
    // A record of use other adds nothing to the frame it lies in and is measured against its own
    // caps alone. For the other uses a frame is open, since they are started only from one.
    Frame* f = r.use == Use::other || frames_.empty() ? nullptr : &frames_.back();
    if (f) {
        f->storedBytes += stored;
        if (f->storedBytes > f->caps.maxBoxBytes)
            overLimit(
                QStringLiteral("\"%1\" kutusu %2 MB boyut").arg(f->name, megabytes(f->caps.maxBoxBytes)));
        // What the boxes will hold at every start, over every box together. Large attachment bytes
        // stay in the file: only the entry itself is held.
        if (f->role != Role::box || f->restorable) {
            // Counts only kEntryMemory when the bytes are long enough to stay in the file. Shorter
            // ones are held whole and count with all of the record's memory.
            const bool leftInFile =
                r.use == Use::boxEntry && r.name == kBytesBox && r.bytesLength >= kAttachmentLeftInFileFrom;
            const qint64 held = (leftInFile ? 0 : r.memory) + kEntryMemory;
            restoredMemory_ += held;
            noteHeavy(held);
            if (restoredMemory_ > limits_.maxRestoredBytes)
                overLimit(QStringLiteral("geri yüklenecek kayıtların her açılışta bellekte tutacağı %1 MB")
                              .arg(megabytes(limits_.maxRestoredBytes)));
        }
        // Has to run before r.emit is tested below, because in the second reading it clears r.emit
        // for a refused attachment.
        if (r.use == Use::boxEntry && r.name == kBytesBox && f->restorable) attachmentDone(r.key);
    } else if (stored > r.caps.maxBoxBytes) {
        overLimit(QStringLiteral("\"%1\" içindeki bir kayıt %2 MB boyut")
                      .arg(r.name, megabytes(r.caps.maxBoxBytes)));
    }

    std::string key = r.key;
    switch (r.use) {
        case Use::listed:
            if (!building()) {
                if (!r.id || r.id->empty())
                    fault(f->stage,
                          QStringLiteral("Geçersiz yedek: \"%1\" içinde kimliği (id) olmayan kayıt var.")
                              .arg(r.name));
                else if (r.id->size() > kMaxKeyBytes)
                    fault(f->stage, longKey(r.name));
                // The counts go up even for an element with a faulty id, but such a fault refuses
                // the whole backup in any case.
                ++(f->target == Target::menus      ? outline_.menuCount
                   : f->target == Target::contents ? outline_.contentCount
                                                   : outline_.feedbackCount);
            }
            if (r.id) key = *r.id;
            break;
        case Use::codeList:
            if (r.nonText)
                fault(Stage::codeLists,
                      QStringLiteral("Geçersiz yedek: \"codeLists[%1]\" metin olmayan değer içeriyor.")
                          .arg(qtext(r.key)));
            else if (!building())
                outline_.codeListEntries += r.topCount / 2;
            // Two elements make one entry of a code list, so 6 texts count as 3 entries.
            break;
        case Use::document:
            if (!building()) {
                const QString id = qtext(r.key);
                // What holding it costs: the id, name and digest texts and the map's node.
                auto textCost = [](qsizetype n) { return chunk(16 + 2 * (static_cast<qint64>(n) + 1)); };
                // Texts are held as UTF-16, two bytes a character: a digest of 64 characters asks
                // for 16 + 2 * 65 = 146 bytes and is charged 160. A repeated id is charged again
                // although the map keeps only the later one.
                documentMemory_ += 128 + textCost(id.size()) +
                                   textCost(r.documentName.value_or(QString()).size()) +
                                   textCost(r.documentSha256.value_or(QString()).size());
                if (documentMemory_ > limits_.maxHeldBytes)
                    overLimit(QStringLiteral("data.json için ayrılan %1 MB bellek")
                                  .arg(megabytes(limits_.maxHeldBytes)));
                outline_.documents[id] = BackupDocumentMeta{r.documentName, r.documentSha256};
            }
            break;
        case Use::reply:
        case Use::boxEntry:
        case Use::other:
            break;
    }
    if (!r.emit) return;
    // The first reading vouched for this record; a key it would have refused means another file.
    if (key.empty() || key.size() > kMaxKeyBytes) changed();
    // The value is moved out, so nothing may read r.value after this until the next startRecord.
    batch_.entries.emplace_back(murv::Key(std::string_view(key)), std::move(r.value));
    batchMemory_ += r.memory;
    // Either bound sends the batch. f is not null here, since r.emit is only set for records
    // started from a frame that is written.
    if (batch_.entries.size() >= kBatchEntries || batchMemory_ >= kBatchBytes) emitBatch(false, *f);
}

void DataJsonReader::emitBatch(bool memberDone, const Frame& f) {
    batch_.target = f.target;
    batch_.box = f.role == Role::box ? f.name : QString();
    batch_.memberDone = memberDone;
    // The batch is given away together with its weight, so that queued memory can be counted. A
    // fresh batch and a weight of zero must follow, or the next record would be added to a
    // moved-from batch and the same memory counted twice.
    emitter_->emit(std::move(batch_), batchMemory_);
    batch_ = BackupRecordBatch();
    batch_.entries.reserve(kBatchEntries);
    batchMemory_ = 0;
}

// --- metering

void DataJsonReader::counted(qint64 values) {
    record_.values += values;
    // Reaching the cap exactly is allowed; one value more throws. The sum is per record and starts
    // at zero in startRecord.
    if (record_.values > record_.caps.maxRecordValues)
        overLimit(QStringLiteral("\"%1\" içindeki bir kayıt %2 değer")
                      .arg(record_.name, count(record_.caps.maxRecordValues)));
}

void DataJsonReader::charge(qint64 bytes) {
    record_.memory += bytes;
    if (record_.memory > limits_.maxRecordBytes)
        overLimit(QStringLiteral("\"%1\" içindeki bir kayıt %2 MB bellek")
                      .arg(record_.name, megabytes(limits_.maxRecordBytes)));
    // What waits to be written and this record together stay within the budget: the writer
    // catches up first.
    if (emitter_ && emitter_->queued() + batchMemory_ + record_.memory > limits_.maxHeldBytes) {
        // The batch goes out first, or its memory would still count as held after the drain.
        // Entries wait only while their own frame is open, since closeFrame sends the rest, so the
        // back of frames_ is the frame they came from.
        if (!batch_.entries.empty()) emitBatch(false, frames_.back());
        emitter_->drain();
    }
}

// One more element in a list or map whose buffer doubles as it fills.
void DataJsonReader::grows(Container& c, qint64 elementBytes) {
    // Charges only the growth, so the sum equals the block for the current capacity. With slots of
    // 16 bytes the first element costs 32, the second 16 more, the third 32, the fourth nothing
    // and the fifth 64: together 144, the block for 8 slots. A power of two as the old count means
    // that the buffer was full.
    const std::int64_t n = c.count;
    if (n == 0)
        charge(chunk(elementBytes));
    else if ((n & (n - 1)) == 0)
        charge(chunk(2 * n * elementBytes) - chunk(n * elementBytes));
    // The sixteenth entry pays 16 * 64 = 1024 bytes for the whole index, each later one 64 for
    // itself.
    if (c.object && n + 1 == kIndexFrom) charge(kIndexFrom * kIndexMemory);
    if (c.object && n + 1 > kIndexFrom) charge(kIndexMemory);
    c.count = n + 1;
}

void DataJsonReader::fault(Stage stage, const QString& text) {
    // The second reading only writes what the first vouched for; its bytes are compared at the end.
    if (building()) return;
    // The first fault of a stage is kept and later ones are dropped. memberStarts clears it when
    // the member is repeated, as the later member replaces the faulty one.
    if (!faults_[stage]) faults_[stage] = text;
}

void DataJsonReader::overLimit(const QString& what) const {
    throw BackupFormatError(backupLimitMessage(limits_.shownName, what).toStdString());
}

// Ends the second reading when it meets something the first should have ruled out, since the two
// readings must see the same file.
void DataJsonReader::changed() {
    throw BackupFormatError(
        QStringLiteral("Yedek dosyası geri yükleme sırasında değişti; geri yükleme yapılmadı.")
            .toStdString());
}

BackupOutline DataJsonReader::takeOutline() {
    // Judged only at the end because a repeated formatVersion replaces the earlier one. A
    // data.json without the member gets no fault for it here.
    if (versionSeen_) {
        if (!versionInteger_)
            faults_[Stage::version] = wrongKind(QStringLiteral("formatVersion"));
        else if (version_ && *version_ > kBackupFormatWithByteEntries)
            faults_[Stage::version] =
                QStringLiteral(
                    "Bu yedek daha yeni bir uygulama sürümüyle alınmış (biçim %1). Lütfen uygulamayı "
                    "güncelleyin.")
                    .arg(*version_);
    }
    if (topNotObject_) {
        outline_.refusal = QStringLiteral("Geçersiz yedek: data.json bir nesne değil.");
    } else {
        // The faults lie in the order of Stage, so the lowest stage decides the refusal, whatever
        // the order of the members in the file. A top level that is no object outranks them all.
        for (const std::optional<QString>& fault : faults_)
            if (fault) {
                outline_.refusal = fault;
                break;
            }
    }
    outline_.restoredMemory = restoredMemory_;
    // The outline is moved out, so this may be called once, after the whole document has been
    // read.
    return std::move(outline_);
}

// --- attachment bytes

bool DataJsonReader::attachmentBytes(std::size_t depth) const {
    // depth is the number of containers open at the time of asking. The test on it comes before
    // open[0] is touched, so any depth from 1 up guards against an empty stack. A "bytes" key in a
    // nested object does not count, as only the key of the record's own object is compared.
    return record_.use == Use::boxEntry && record_.name == kBytesBox && record_.open.size() == depth &&
           record_.open[0].object && record_.open[0].key == "bytes";
}

void DataJsonReader::hashByte(std::uint8_t b) {
    // Bytes are gathered into blocks of 65536 for the digest. What is left over waits for
    // attachmentDone: of 70000 bytes, 4464 are still pending at the end.
    record_.hashPending.push_back(static_cast<char>(b));
    if (record_.hashPending.size() < 65536) return;
    if (!record_.bytesHash) record_.bytesHash.emplace();
    record_.bytesHash->add(
        QByteArrayView(record_.hashPending.data(), static_cast<qsizetype>(record_.hashPending.size())));
    record_.hashPending.clear();
}

// The bytes an entry of their own holds: metered by the entry's size, read from its extracted
// file by the second reading.
void DataJsonReader::referenceDone(Container& c) {
    if (record_.bytesFault) return;
    if (!c.entry) {
        record_.bytesFault = kBytesUnreadable;
        return;
    }
    const QString entry = qtext(*c.entry);
    const auto size = limits_.byteEntries.constFind(entry);
    if (size == limits_.byteEntries.cend()) {
        record_.bytesFault = kBytesMissing;
        return;
    }
    // The size is charged in both readings before any file is opened, so an entry too large for
    // the limits throws before its buffer is allocated.
    charge(chunk(*size));
    stores(5 + *size);
    record_.byteEntry = entry;
    record_.bytesLength = *size;
    // The file is read only for a record that will be written: not in the first reading, not for a
    // box that was replaced by a later one, and not for a refused attachment.
    if (!building() || !record_.emit || refusedKeys_.contains(qtext(record_.key))) return;
    QFile file(checked_->byteEntryFiles.value(entry));
    // The extracted file must have exactly the size that was metered, and the read below must
    // deliver all of it.
    if (!file.open(QIODevice::ReadOnly) || file.size() != *size) changed();
    murv::Bytes bytes(static_cast<std::size_t>(*size));
    if (file.read(reinterpret_cast<char*>(bytes.data()), *size) != *size) changed();
    c.list.push_back(murv::Value::byteList(std::move(bytes)));
}

// The first reading notes what becomes of an attachment's bytes; the second leaves out a record
// the first refused.
void DataJsonReader::attachmentDone(const std::string& key) {
    Record& r = record_;
    const QString k = qtext(key);
    if (building()) {
        if (refusedKeys_.contains(k)) r.emit = false;
        return;
    }
    // Messages show the attachment's own name when it has one as text, otherwise its key.
    const QString shown = r.attachmentName.value_or(k);
    auto refuseRecord = [&](const QString& why) {
        outline_.refused.append({kBytesBox, k, refusedAttachmentText(shown, why)});
    };
    if (r.bytesFault) return refuseRecord(*r.bytesFault);
    // Bytes of an entry of their own are checked once they are out (extractBackupZip).
    if (r.byteEntry) {
        outline_.byteReferences.append({k, *r.byteEntry, shown, r.attachmentSha256, r.attachmentSize});
        return;
    }
    // A record without any "bytes" field is kept as it is; there is nothing to compare its size or
    // digest with.
    if (!r.hasInlineBytes) return;
    if (r.attachmentSize && *r.attachmentSize != r.bytesLength) return refuseRecord(kAttachmentSizeDiffers);
    if (!r.attachmentSha256) return;
    // Fewer than 65536 bytes never filled a block, so the digest may not have been started yet;
    // this also covers an empty array.
    if (!r.bytesHash) r.bytesHash.emplace();
    r.bytesHash->add(QByteArrayView(r.hashPending.data(), static_cast<qsizetype>(r.hashPending.size())));
    r.hashPending.clear();
    // toHex gives lowercase letters, so the stored digest is lowered before comparing and its case
    // makes no difference.
    if (QString::fromLatin1(r.bytesHash->result().toHex()) != r.attachmentSha256->toLower())
        refuseRecord(kAttachmentDigestDiffers);
}

// Keeps the few records that take the most memory at a start, for a refusal that names them.
void DataJsonReader::noteHeavy(qint64 memory) {
    if (building()) return;
    QList<BackupHeavyRecord>& heavy = outline_.heaviest;
    // The list is kept from heaviest to lightest, so once it is full a record no heavier than the
    // last one cannot enter.
    if (heavy.size() == kHeavyNamed && heavy.last().memory >= memory) return;
    const Record& r = record_;
    BackupHeavyRecord h;
    h.box = r.name;
    // An element of a list has no key in the record, so its id is shown. The id may still be
    // missing here, because recordDone checks it only after this call.
    h.key = qtext(r.use == Use::listed ? r.id.value_or(std::string()) : r.key);
    if (r.use == Use::boxEntry && r.name == kBytesBox) h.name = r.attachmentName;
    h.memory = memory;
    // Finds the first entry lighter than the new one, so equals keep the order in which they were
    // read: 70 goes into 90, 70, 50 just before the 50.
    const auto at = std::upper_bound(heavy.begin(), heavy.end(), memory,
                                     [](qint64 m, const BackupHeavyRecord& e) { return m > e.memory; });
    heavy.insert(at, std::move(h));
    if (heavy.size() > kHeavyNamed) heavy.removeLast();
}

}  // namespace davo
