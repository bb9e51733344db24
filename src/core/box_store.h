#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace davo {

// A write to a box opened read-only; what() is the text the box was opened with, shown as is.
class ReadOnlyBoxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a box file is to be compacted, from its number of entries and of stale frames.
using CompactionStrategy = std::function<bool(int entries, int deletedEntries)>;

// The rule every box uses unless it is given another: more than 60 stale frames and more than
// 15 % of the entries.
bool defaultCompactionStrategy(int entries, int deletedEntries);

struct BoxOpenOptions {
    // 32-byte key of an encrypted box; empty for a plain box.
    QByteArray encryptionKey;
    CompactionStrategy compactionStrategy = defaultCompactionStrategy;
    bool crashRecovery = true;
    // Folder of the box file; empty means the engine's home folder.
    QString path;
    // When not empty, the box refuses every write (put, putAll, remove, removeAll, clear) by
    // throwing ReadOnlyBoxError with this text, before anything changes. Used for stand-in boxes
    // whose data would otherwise vanish unnoticed at exit.
    QString readOnlyMessage;
    // Values of a large file stay in it when the box opens and are read when first asked for:
    // opening costs a read of the file instead of decoding all of it.
    bool sealValues = false;
};

// One open box of the record store, seen with Qt values. Keys are texts (the usual case: record
// ids) or unsigned 32-bit integers. Values are QVariants of the kinds the record store keeps:
// null, bool, integers, doubles, texts, byte arrays, date-times, lists, string lists and maps.
// Every failure is thrown as murv::MurvError or as the file system's error.
class DataBox {
public:
    virtual ~DataBox() = default;

    virtual QString name() const = 0;  // lower case
    virtual QString path() const = 0;  // full path of the box file
    virtual bool isOpen() const = 0;
    virtual bool isLazy() const = 0;

    virtual int length() const = 0;
    bool isEmpty() const { return length() == 0; }
    virtual bool containsKey(const QVariant& key) const = 0;
    // Keys in key order: integer keys ascending, then text keys by their character codes.
    virtual QVariantList keys() const = 0;
    // A lazy box reads the value from its file.
    virtual QVariant get(const QVariant& key, const QVariant& defaultValue = {}) const = 0;
    // Values in key order; normal boxes only.
    virtual QVariantList values() const = 0;
    // The same values one at a time, each converted only for the call: a whole box read this way
    // never holds a second copy of the box as Qt values.
    virtual void forEachValue(const std::function<void(const QVariant& value)>& visit) const;
    // The same values cut into `runs` runs of neighbouring values, the first run holding the
    // first values in key order: visit(run, value) is called for each value, in key order within
    // its run. A box of the record store reads its runs on several threads at once, so `visit`
    // must be safe to call from several threads; the default reads all on the calling thread.
    virtual void forEachValueInRuns(int runs,
                                    const std::function<void(int run, const QVariant& value)>& visit) const;
    // What the box holds now, as a stamp that changes with every write and differs between any
    // two boxes: a reader that decoded the values under the same stamp may use them again. None
    // where the box cannot tell (then nothing may be reused).
    virtual std::optional<std::pair<std::uint64_t, std::uint64_t>> contentStamp() const {
        return std::nullopt;
    }
    // A look into the map stored under `key` without converting all of it: the `members` that
    // are present, converted, and for each of `lengthsOf` that holds a list (of any kind) its
    // length as an integer instead of the list. None when there is no entry or it is not a map.
    // Large records (thousands of rows) are summarised this way in microseconds.
    virtual std::optional<QVariantMap> getMembers(const QVariant& key, const QStringList& members,
                                                  const QStringList& lengthsOf = {}) const;

    // Written to the file before the call returns; a failed write leaves the box as it was.
    virtual void put(const QVariant& key, const QVariant& value) = 0;
    virtual void putAll(const QList<std::pair<QVariant, QVariant>>& entries) = 0;
    // Writes a deletion only for a key that has an entry.
    virtual void remove(const QVariant& key) = 0;
    virtual void removeAll(const QVariantList& keys) = 0;
    // Removes every entry and gives how many there were.
    virtual int clear() = 0;
    virtual void compact() = 0;
    virtual void flush() = 0;
    virtual void close() = 0;
    // Closes the box and deletes its files.
    virtual void deleteFromDisk() = 0;
};

// The record store engine for the rest of the program: one home folder, a registry of open
// boxes by lower-cased name, so that a box is open at most once and can be found from anywhere.
class BoxStore {
public:
    // Sets the folder of boxes opened without a path.
    static void init(const QString& homeDirectory);
    static QString homeDirectory();

    // Opening a box that is already open gives the open box.
    static DataBox& openBox(const QString& name, const BoxOpenOptions& options = {});
    static DataBox& openLazyBox(const QString& name,
                                const CompactionStrategy& strategy = defaultCompactionStrategy);
    // The open normal (or lazy) box of that name; murv::MurvError when there is none.
    static DataBox& box(const QString& name);
    static DataBox& lazyBox(const QString& name);
    static bool isBoxOpen(const QString& name);
    static void deleteBoxFromDisk(const QString& name);
    // Closes an open box, runs `whileClosed` with the path of its file (to put another file in its
    // place) and opens the file again with the options the box was first opened with. Whoever holds
    // the box keeps a valid handle that reads the new file. murv::MurvError when the box is not
    // open; a failure to open again leaves the box closed.
    static DataBox& reopenBox(const QString& name, const std::function<void(const QString&)>& whileClosed);
    static QByteArray generateSecureKey();

    // Tests: closes every open box (the program itself leaves its boxes open until exit).
    static void closeAll();
};

// Who follows the records as they change: each watcher is told, on the writing thread, the name
// of every box a write went to (put, remove, clear, or a new file put in the box's place). A
// watcher only takes note (it must not write to a box); it is never called after unwatch returns.
class BoxWrites {
public:
    using Watcher = std::function<void(const QString& boxName)>;
    // Gives the number that unwatch takes.
    static int watch(Watcher watcher);
    static void unwatch(int id);
    static void notify(const QString& boxName);
};

}  // namespace davo
