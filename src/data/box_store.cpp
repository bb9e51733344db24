// Interim box store held in process memory. It keeps the interface of the record store so that
// stores and repositories can be written and tested now; the file-backed engine replaces this
// file without changing the header.
#include "data/box_store.h"

#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <map>

#include "murv/util/murv_error.h"

namespace davo {

// Both conditions must hold. With 1000 entries 100 deletions are not enough, since the share asks
// for more than 150; with 100 entries the share is passed at 16, but the count still has to reach
// 61.
bool defaultCompactionStrategy(int entries, int deletedEntries) {
    return deletedEntries > 60 && deletedEntries > 0.15 * entries;
}

namespace {

// Puts integer keys before text keys, integers by value and texts by string comparison. Every type
// but QString is compared as an unsigned number, so keys must have passed normaliseKey first.
struct KeyLess {
    bool operator()(const QVariant& a, const QVariant& b) const {
        const bool ai = a.typeId() != QMetaType::QString;
        const bool bi = b.typeId() != QMetaType::QString;
        if (ai != bi) return ai;
        if (ai) return a.toULongLong() < b.toULongLong();
        return a.toString() < b.toString();
    }
};
using Entries = std::map<QVariant, QVariant, KeyLess>;

// Turns integer keys into qulonglong, the type KeyLess compares by, and leaves text as it is. The
// text limit counts UTF-8 bytes, not characters: 128 times "ş" is 256 bytes and is refused.
QVariant normaliseKey(const QVariant& key) {
    if (key.typeId() == QMetaType::QString) {
        if (key.toString().toUtf8().size() > 255)
            throw murv::MurvError("String key must be at most 255 bytes long.");
        return key;
    }
    bool ok = false;
    const qlonglong v = key.toLongLong(&ok);
    // A key that does not convert to a number leaves ok false and gets the same error as one out
    // of range.
    if (!ok || v < 0 || v > 4294967295LL)
        throw murv::MurvError("Integer key must be between 0 and 4294967295.");
    return QVariant::fromValue<qulonglong>(static_cast<qulonglong>(v));
}

// Contents by full file path, so a closed box reads back when it is opened again.
QHash<QString, std::shared_ptr<Entries>>& disk() {
    static QHash<QString, std::shared_ptr<Entries>> d;
    return d;
}

class MemoryBox;
// Owns the open boxes under their lower-cased names; a box leaves the map when it is closed.
std::map<QString, std::unique_ptr<MemoryBox>>& openBoxes() {
    static std::map<QString, std::unique_ptr<MemoryBox>> boxes;
    return boxes;
}
QString& home() {
    static QString h;
    return h;
}

// Shares its entries with disk(), so a write is there at once and closing loses nothing. After
// close() the object still exists, but every access to its contents throws.
class MemoryBox : public DataBox {
public:
    MemoryBox(QString name, QString path, bool lazy, std::shared_ptr<Entries> entries, QString readOnly = {})
        : name_(std::move(name)),
          path_(std::move(path)),
          readOnly_(std::move(readOnly)),
          lazy_(lazy),
          entries_(std::move(entries)) {}

    QString name() const override { return name_; }
    QString path() const override { return path_; }
    bool isOpen() const override { return open_; }
    bool isLazy() const override { return lazy_; }
    int length() const override {
        check();
        return static_cast<int>(entries_->size());
    }
    bool containsKey(const QVariant& key) const override {
        check();
        return entries_->count(normaliseKey(key)) > 0;
    }
    // Integers come first in ascending order, then texts. Integer keys are handed out as qlonglong
    // although they are stored unsigned; the range check in normaliseKey makes that lossless.
    QVariantList keys() const override {
        check();
        QVariantList out;
        for (const auto& [k, v] : *entries_)
            out << (k.typeId() == QMetaType::QString ? k : QVariant(k.toLongLong()));
        return out;
    }
    // The default stands in only for a missing key; a stored null value comes back as null.
    QVariant get(const QVariant& key, const QVariant& defaultValue) const override {
        check();
        auto it = entries_->find(normaliseKey(key));
        return it == entries_->end() ? defaultValue : it->second;
    }
    QVariantList values() const override {
        check();
        if (lazy_) throw murv::MurvError("Only non-lazy boxes have values.");
        QVariantList out;
        for (const auto& [k, v] : *entries_) out << v;
        return out;
    }
    void put(const QVariant& key, const QVariant& value) override {
        checkWritable();
        (*entries_)[normaliseKey(key)] = value;
    }
    void putAll(const QList<std::pair<QVariant, QVariant>>& entries) override {
        checkWritable();
        QList<std::pair<QVariant, QVariant>> checked;
        // All keys are checked before the first write, so one bad key leaves the box unchanged. If
        // a key occurs twice, the later value wins.
        for (const auto& [k, v] : entries) checked.append({normaliseKey(k), v});
        for (const auto& [k, v] : checked) (*entries_)[k] = v;
    }
    void remove(const QVariant& key) override {
        checkWritable();
        entries_->erase(normaliseKey(key));
    }
    void removeAll(const QVariantList& keys) override {
        checkWritable();
        // A key that is not in the box is passed over. An invalid key throws, and the keys before
        // it are already removed by then.
        for (const auto& k : keys) remove(k);
    }
    int clear() override {
        checkWritable();
        const int n = static_cast<int>(entries_->size());
        entries_->clear();
        return n;
    }
    // Memory needs neither compacting nor flushing, but a closed box still has to throw here as it
    // does elsewhere.
    void compact() override { check(); }
    void flush() override { check(); }
    void close() override;
    void deleteFromDisk() override;

private:
    void check() const {
        if (!open_) throw murv::MurvError("Box has already been closed.");
    }
    // A closed box is reported as closed even if it is read-only as well. The read-only message is
    // the text given when the box was opened, and an empty one means writable.
    void checkWritable() const {
        check();
        if (!readOnly_.isEmpty()) throw ReadOnlyBoxError(readOnly_.toStdString());
    }
    QString name_, path_, readOnly_;
    bool lazy_;
    bool open_ = true;
    std::shared_ptr<Entries> entries_;
};

void MemoryBox::close() {
    if (!open_) return;
    open_ = false;
    auto it = openBoxes().find(name_);
    // Ownership has to move out before the erase, which would otherwise destroy this object while
    // its own method runs.
    if (it != openBoxes().end() && it->second.get() == this) {
        auto self = std::move(it->second);
        openBoxes().erase(it);
        // Keep the object alive until the caller's reference is gone: park it.
        static std::vector<std::unique_ptr<MemoryBox>> closed;
        // Nothing is taken out of this list, so old references can still call isOpen() or close()
        // again until the process ends.
        closed.push_back(std::move(self));
    }
}

// Dropping the entries from disk() makes the next open of this path start with an empty box.
void MemoryBox::deleteFromDisk() {
    const QString p = path_;
    close();
    disk().remove(p);
}

// Returns the box already open under this name, leaving the new options unused, or creates one.
// "Settings" in folder "/data" becomes box "settings" at "/data/settings.murv".
DataBox& open(const QString& rawName, const BoxOpenOptions& options, bool lazy) {
    const QString name = rawName.toLower();
    if (auto it = openBoxes().find(name); it != openBoxes().end()) {
        // Goes through the public lookup so that asking for the other kind, lazy or not, throws
        // the type error.
        return lazy ? BoxStore::lazyBox(name) : BoxStore::box(name);
    }
    const QString folder = options.path.isEmpty() ? home() : options.path;
    if (folder.isEmpty())
        throw murv::MurvError("You need to initialize Murv or provide a path to store the box.");
    const QString file = QDir(folder).filePath(name + ".murv");
    // An unknown path yields a null pointer that is filled in place, while a known one brings back
    // the contents of the closed box.
    auto& entries = disk()[file];
    if (!entries) entries = std::make_shared<Entries>();
    auto box = std::make_unique<MemoryBox>(name, file, lazy, entries, options.readOnlyMessage);
    auto& ref = *box;
    openBoxes().emplace(name, std::move(box));
    return ref;
}

}  // namespace

// Affects only boxes opened afterwards without a path of their own; open boxes keep the path they
// have.
void BoxStore::init(const QString& homeDirectory) {
    home() = homeDirectory;
}
QString BoxStore::homeDirectory() {
    return home();
}

DataBox& BoxStore::openBox(const QString& name, const BoxOpenOptions& options) {
    return open(name, options, false);
}

DataBox& BoxStore::openLazyBox(const QString& name, const CompactionStrategy& strategy) {
    BoxOpenOptions o;
    o.compactionStrategy = strategy;
    return open(name, o, true);
}

// Finds an open box and insists on the requested kind, because a lazy box refuses values().
static DataBox& lookup(const QString& rawName, bool lazy) {
    const QString name = rawName.toLower();
    auto it = openBoxes().find(name);
    if (it == openBoxes().end())
        throw murv::MurvError("Box not found. Did you forget to call Murv.openBox()?");
    if (it->second->isLazy() != lazy) {
        const QString kind = it->second->isLazy() ? "LazyBox<dynamic>" : "Box<dynamic>";
        throw murv::MurvError(
            QStringLiteral("The box \"%1\" is already open and of type %2.").arg(name, kind).toStdString());
    }
    return *it->second;
}

DataBox& BoxStore::box(const QString& name) {
    return lookup(name, false);
}
DataBox& BoxStore::lazyBox(const QString& name) {
    return lookup(name, true);
}
bool BoxStore::isBoxOpen(const QString& name) {
    return openBoxes().count(name.toLower()) > 0;
}

void BoxStore::deleteBoxFromDisk(const QString& rawName) {
    const QString name = rawName.toLower();
    // An open box knows its own path, which may lie outside the home directory. A closed one is
    // looked for in the home directory only, and nothing happens if it is not there.
    if (auto it = openBoxes().find(name); it != openBoxes().end()) {
        it->second->deleteFromDisk();
        return;
    }
    if (home().isEmpty()) throw std::invalid_argument("Invalid argument (path): Must not be null");
    disk().remove(QDir(home()).filePath(name + ".murv"));
}

QByteArray BoxStore::generateSecureKey() {
    QByteArray key(32, Qt::Uninitialized);
    // Filled as eight 32-bit numbers, so the key size has to stay a multiple of four.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(key.data()),
                                         reinterpret_cast<quint32*>(key.data() + key.size()));
    return key;
}

// close() erases the box from the map, which would invalidate a running iterator, so each round
// starts again at the beginning.
void BoxStore::closeAll() {
    while (!openBoxes().empty()) openBoxes().begin()->second->close();
}

}  // namespace davo
