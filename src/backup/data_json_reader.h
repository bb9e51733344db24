#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backup/backup_extract.h"
#include "murv/object/value.h"
#include "utils/sha256_hash.h"

namespace davo {

// Where the second reading of data.json hands its batches: a queue the writer empties.
class DataJsonEmitter {
public:
    virtual ~DataJsonEmitter() = default;
    // Hands on a batch whose records hold `bytes` of memory.
    virtual void emit(BackupRecordBatch batch, qint64 bytes) = 0;
    // Bytes handed on and not yet written.
    virtual qint64 queued() const = 0;
    // Waits until everything handed on is written.
    virtual void drain() = 0;
};

// The events of ChunkedJsonParser over data.json. Every record (a menu, content or feedback
// record, a code list, a canned reply, an entry of a box, a listed document, and the value of any
// member this program does not write) is metered as it comes: its values, its nesting, the memory
// its decoded form takes and the bytes the record store keeps of it, each against its bound, and a
// box's bytes against the box's bound. Over a bound the reading stops with BackupFormatError.
//
// The first reading builds nothing and fills the outline, noting the first wrong thing of each
// kind; the second builds the records the outline vouches for and hands them on in batches.
class DataJsonReader {
public:
    DataJsonReader(const BackupJsonLimits& limits, const QStringList& openBoxes,
                   const BackupOutline* checked = nullptr, DataJsonEmitter* emitter = nullptr);

    bool null();
    bool boolean(bool v);
    bool integer(std::int64_t v);
    bool number(double v);
    bool string(std::string_view v);
    bool key(std::string_view k);
    bool startObject() { return open(true); }
    bool endObject() { return close(); }
    bool startArray() { return open(false); }
    bool endArray() { return close(); }

    // The first reading, after a whole parse: what it learnt, with the refusal for a top level that
    // is not an object or the first wrong thing in the order a restore checks.
    BackupOutline takeOutline();

private:
    using Target = BackupRecordBatch::Target;
    // The parts of data.json this program writes, and the checks in the order a restore makes them.
    enum class Role { top, list, codeLists, replies, boxes, box, documents };
    enum Stage { version, menus, contents, feedback, codeLists, replies, boxes, documents, stages };
    // What a record is.
    enum class Use { listed, codeList, reply, boxEntry, document, other };

    struct Frame {
        Role role = Role::top;
        bool emit = false;
        Target target = Target::menus;
        QString name;  // the member, or the box
        Stage stage = Stage::menus;
        BackupBoxCaps caps;
        bool restorable = false;  // a box: one this restore writes or would write
        qint64 storedBytes = 0;
        std::string key;  // the member name or entry key being read
    };
    struct Scalar {
        enum class Kind { null, boolean, integer, number, string } kind = Kind::null;
        bool b = false;
        std::int64_t i = 0;
        double d = 0;
        std::string_view s;
    };
    // A list or object inside a record.
    struct Container {
        bool object = false;
        bool compact = false;    // a list of bytes, kept as bytes while it is one
        bool reference = false;  // an attachment's bytes as an entry of their own: {"zipEntry": name}
        std::optional<std::string> entry;
        std::int64_t count = 0;
        std::vector<murv::Value> list;
        murv::ValueMap map;
        murv::Bytes bytes;
        std::string key;
    };
    struct Record {
        bool active = false;
        bool emit = false;
        Use use = Use::other;
        Target target = Target::menus;
        QString name;  // for messages and the box's bound
        BackupBoxCaps caps;
        std::string key;
        qint64 values = 0;
        qint64 memory = 0;
        qint64 stored = 0;
        std::vector<Container> open;
        murv::Value value;
        // What the record's own members say, where a check or a key needs them.
        enum class Capture {
            none,
            id,
            name,
            sha256,
            attachmentName,
            attachmentSha256,
            attachmentSize
        } capture = Capture::none;
        std::optional<std::string> id;
        std::optional<QString> documentName;  // a document's "name" and "sha256", when texts
        std::optional<QString> documentSha256;
        // An attachment: its name and digest, what is wrong with its bytes, their entry and digest.
        std::optional<QString> attachmentName;
        std::optional<QString> attachmentSha256;
        std::optional<qint64> attachmentSize;  // -1 for a fraction
        qint64 bytesLength = -1;               // the bytes, inline or an entry of their own
        std::optional<QString> bytesFault;
        std::optional<QString> byteEntry;
        bool hasInlineBytes = false;
        std::optional<Sha256Hash> bytesHash;  // of inline bytes, made at the first one
        std::string hashPending;
        bool topIsObject = false;
        bool nonText = false;       // a code list holds something else than texts
        std::int64_t topCount = 0;  // elements or members of the record's own list or object
    };

    bool scalar(const Scalar& s);
    bool open(bool object);
    bool close();

    void placeScalar(const Scalar& s);
    void placeContainer(bool object);
    void closeFrame();
    void memberStarts(const std::string& name);

    void startRecord(Use use, const QString& name, const BackupBoxCaps& caps, std::string key, bool emit,
                     Target target = Target::menus);
    void recordScalar(const Scalar& s);
    void recordOpen(bool object);
    void recordClose();
    void recordDone();
    void capture(const Scalar* s);
    void addValue(murv::Value v);
    void hashByte(std::uint8_t b);
    void referenceDone(Container& c);
    void attachmentDone(const std::string& key);
    void noteHeavy(qint64 memory);
    bool attachmentBytes(std::size_t depth) const;

    // Metering; each throws BackupFormatError over its bound.
    void counted(qint64 values);
    void charge(qint64 bytes);
    void grows(Container& c, qint64 elementBytes);
    void stores(qint64 bytes) { record_.stored += bytes; }

    void fault(Stage stage, const QString& text);
    [[noreturn]] void overLimit(const QString& what) const;
    [[noreturn]] static void changed();
    bool building() const { return emitter_ != nullptr; }
    void emitBatch(bool memberDone, const Frame& f);

    const BackupJsonLimits& limits_;
    const QStringList& openBoxes_;
    const BackupOutline* checked_;
    DataJsonEmitter* emitter_;

    std::vector<Frame> frames_;
    Record record_;
    std::string memberName_;  // the top-level member whose value comes next
    int memberPlace_ = -1;
    int boxPlace_ = -1;
    bool topNotObject_ = false;

    // First reading.
    BackupOutline outline_;
    std::array<std::optional<QString>, stages> faults_;
    std::optional<std::int64_t> version_;
    bool versionSeen_ = false;
    bool versionInteger_ = true;
    qint64 documentMemory_ = 0;
    qint64 restoredMemory_ = 0;

    // Second reading: the attachment records the first one refused.
    QSet<QString> refusedKeys_;

    // Second reading: the batch being filled.
    BackupRecordBatch batch_;
    qint64 batchMemory_ = 0;
};

}  // namespace davo
