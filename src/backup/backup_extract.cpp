#include "backup/backup_extract.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backup/chunked_json.h"
#include "core/document_store.h"
#include "murv/object/key.h"
#include "murv/object/value.h"

namespace davo {

namespace {

constexpr qint64 kChunk = 65536;
// data.json nests a few levels; anything far deeper is no backup of ours.
constexpr std::size_t kMaxDepth = 256;

const QString kDamaged = QStringLiteral("Yedek dosyası açılamadı: geçerli bir .zip değil ya da bozuk.");

[[noreturn]] void refuse(const QString& text) {
    throw BackupFormatError(text.toStdString());
}

// ---------------------------------------------------------------------------------------------
// data.json, decoded from the file in chunks.

// The text of data.json for the parser, a chunk at a time.
class JsonInput {
public:
    virtual ~JsonInput() = default;
    JsonInput() = default;
    JsonInput(const JsonInput&) = delete;
    JsonInput& operator=(const JsonInput&) = delete;

    // The next chunk; false at the end.
    bool next(const char*& begin, const char*& end) {
        buffer_.clear();
        if (!refill(buffer_) || buffer_.isEmpty()) return false;
        begin = buffer_.constData();
        end = begin + buffer_.size();
        return true;
    }

protected:
    // The next chunk into `buffer`; false at the end.
    virtual bool refill(QByteArray& buffer) = 0;

private:
    QByteArray buffer_;
};

class FileInput : public JsonInput {
public:
    explicit FileInput(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
    }

protected:
    bool refill(QByteArray& buffer) override {
        buffer = file_.read(kChunk);
        if (buffer.isEmpty() && file_.error() != QFileDevice::NoError)
            refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
        return !buffer.isEmpty();
    }

private:
    QFile file_;
};

QString utf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Rough memory of decoded values (64-bit Qt 6): a QVariant, its slot in a list or map node, a
// container's header, the UTF-16 of texts and keys.
constexpr qint64 kValueCost = 40;
constexpr qint64 kContainerCost = 64;
constexpr qint64 kMapEntryCost = 72;
constexpr qint64 kTextCost = 24;

// Builds plain values from the parser's events, counting them against the limits as they come.
// The records of the dumped boxes, nearly all of a large backup, go straight into the record
// store's values: they are only ever written back to boxes, and a Qt value for each field would
// cost more than the rest of the restore together.
class ValueBuilder {
public:
    ValueBuilder(const BackupJsonLimits& limits, QHash<QString, DecodedBox>* boxes)
        : limits_(limits), boxes_(boxes) {}

    QVariant result;
    bool tooDeep = false;

    bool null() { return inStore() ? addStored(murv::Value()) : add(QVariant()); }
    bool boolean(bool v) { return inStore() ? addStored(murv::Value(v)) : add(QVariant(v)); }
    bool integer(std::int64_t v) {
        return inStore() ? addStored(murv::Value(v)) : add(QVariant(static_cast<qint64>(v)));
    }
    bool number(double v) { return inStore() ? addStored(murv::Value(v)) : add(QVariant(v)); }
    bool string(std::string_view v) {
        hold(kTextCost + 2 * qint64(v.size()));
        return inStore() ? addStored(murv::Value(v)) : add(QVariant(utf8(v)));
    }
    bool startObject() {
        if (inStore()) return openStored(true);
        if (boxes_ && !stack_.empty() && stack_.back().kind == Kind::boxes) return open(Kind::box);
        const bool boxesMember = boxes_ && stack_.size() == 1 && stack_[0].kind == Kind::object &&
                                 stack_[0].key == QLatin1String("boxes");
        if (boxesMember) boxes_->clear();  // a repeated member: the last one wins
        return open(boxesMember ? Kind::boxes : Kind::object);
    }
    bool key(std::string_view k) {
        hold(kMapEntryCost + kTextCost + 2 * qint64(k.size()));
        if (!stored_.empty())
            stored_.back().key.assign(k);
        else if (stack_.back().kind == Kind::box)
            stack_.back().rawKey.assign(k);
        else
            stack_.back().key = utf8(k);
        return true;
    }
    bool endObject() { return stored_.empty() ? close() : closeStored(); }
    bool startArray() { return inStore() ? openStored(false) : open(Kind::list); }
    bool endArray() { return stored_.empty() ? close() : closeStored(); }

private:
    // object, list: plain values; boxes: the top-level "boxes" object; box: one member of it.
    enum class Kind { object, list, boxes, box };
    struct Frame {
        Kind kind = Kind::object;
        QVariantMap map;
        QVariantList list;
        QString key;
        std::string rawKey;                                     // box: the entry being read
        std::vector<std::pair<std::string, murv::Value>> rows;  // box: its entries so far
    };
    struct StoredFrame {
        bool object = false;
        murv::ValueMap map;
        std::vector<murv::Value> list;
        std::string key;
    };

    // A value inside a box member: an entry, or a part of one.
    bool inStore() const { return !stored_.empty() || (!stack_.empty() && stack_.back().kind == Kind::box); }

    // Over a limit the parse ends with the message, before the value is kept.
    void hold(qint64 bytes) {
        held_ += bytes;
        if (held_ > limits_.maxHeldBytes) refuse(backupTooBigMessage(limits_.shownName));
    }
    void counted() {
        if (++values_ > limits_.maxValues) refuse(backupTooBigMessage(limits_.shownName));
        hold(kValueCost);
    }
    bool add(QVariant v) {
        counted();
        if (stack_.empty()) {
            result = std::move(v);
        } else if (Frame& top = stack_.back(); top.kind == Kind::list) {
            top.list.append(std::move(v));
        } else {
            top.map.insert(top.key, std::move(v));
        }
        return true;
    }
    bool addStored(murv::Value v) {
        counted();
        if (stored_.empty()) {
            Frame& box = stack_.back();
            box.rows.emplace_back(std::move(box.rawKey), std::move(v));
        } else if (StoredFrame& top = stored_.back(); top.object) {
            top.map.set(murv::Value(std::string_view(top.key)), std::move(v));
        } else {
            top.list.push_back(std::move(v));
        }
        return true;
    }
    bool deeper() {
        if (stack_.size() + stored_.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        hold(kContainerCost);
        return true;
    }
    bool open(Kind kind) {
        if (!deeper()) return false;
        stack_.push_back(Frame{kind, {}, {}, {}, {}, {}});
        return true;
    }
    bool openStored(bool object) {
        if (!deeper()) return false;
        stored_.push_back(StoredFrame{object, {}, {}, {}});
        return true;
    }
    bool close() {
        Frame top = std::move(stack_.back());
        stack_.pop_back();
        if (top.kind == Kind::box) {
            (*boxes_)[stack_.back().key] = finish(std::move(top.rows));
            return add(QVariantMap());
        }
        return add(top.kind == Kind::list ? QVariant(std::move(top.list)) : QVariant(std::move(top.map)));
    }
    bool closeStored() {
        StoredFrame top = std::move(stored_.back());
        stored_.pop_back();
        return addStored(top.object ? murv::Value::map(std::move(top.map))
                                    : murv::Value::list(std::move(top.list)));
    }
    // One entry per key, the last of equal ones, in key order.
    static DecodedBox finish(std::vector<std::pair<std::string, murv::Value>> rows) {
        // The backup writes a box in key order; only another writer's file needs the sort.
        const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::stable_sort(rows.begin(), rows.end(), before);
        DecodedBox out;
        out.entries.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i + 1 < rows.size() && rows[i + 1].first == rows[i].first) continue;
            if (rows[i].first.size() > 255) {
                out.overlongKey = true;
                continue;
            }
            out.entries.emplace_back(murv::Key(std::string_view(rows[i].first)), std::move(rows[i].second));
        }
        return out;
    }

    std::vector<Frame> stack_;
    std::vector<StoredFrame> stored_;
    const BackupJsonLimits& limits_;
    QHash<QString, DecodedBox>* boxes_;
    qint64 values_ = 0;
    qint64 held_ = 0;
};

// Parses data.json from `input`. When the parse fails, `beforeRefusing` runs first: a reader that
// failed underneath (a wrong password, a damaged entry) says so instead of the parser.
QVariant decodeJson(JsonInput& input, const BackupJsonLimits& limits, QHash<QString, DecodedBox>* boxes,
                    const std::function<void()>& beforeRefusing) {
    ValueBuilder builder(limits, boxes);
    const JsonParseResult parsed = ChunkedJsonParser(input, builder, limits.maxTokenBytes).run();
    if (parsed.stop == JsonStop::none) return builder.result;
    if (parsed.stop == JsonStop::tooLong) refuse(backupTooBigMessage(limits.shownName));
    if (beforeRefusing) beforeRefusing();
    if (builder.tooDeep) refuse(QStringLiteral("Geçersiz yedek: data.json çok derin iç içe."));
    if (parsed.stop == JsonStop::badUtf8)
        refuse(QStringLiteral("Geçersiz yedek: data.json geçerli UTF-8 değil (bayt %1).").arg(parsed.byte));
    refuse(QStringLiteral("Geçersiz yedek: data.json bozuk (bayt %1).").arg(parsed.byte));
}

// ---------------------------------------------------------------------------------------------
// The ZIP file.

QString sizeText(qint64 limit) {
    return QStringLiteral("Yedekteki bir dosya %1 MB'tan büyük: ").arg(limit / 1048576);
}
QString totalText(qint64 limit) {
    return QStringLiteral("Yedeğin açılmış boyutu %1 GB'ı aşıyor.").arg(limit / 1073741824);
}

struct Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};

struct ZipFile {
    zip_file_t* file = nullptr;
    ~ZipFile() {
        if (file) zip_fclose(file);
    }
};

class Extractor {
public:
    // `total` counts the bytes that came out, shared by the extractors of one job.
    Extractor(const BackupExtractJob& job, std::atomic<qint64>& total) : job_(job), extracted_(total) {}

    void open() {
        int code = 0;
        archive_.zip = zip_open(QFile::encodeName(job_.zipPath).constData(), ZIP_RDONLY, &code);
        if (!archive_.zip) refuse(kDamaged);
        if (job_.password) zip_set_default_password(archive_.zip, job_.password->toUtf8().constData());
    }

    // Name and declared size of every file entry, in ZIP order; refuses sizes above the limits.
    void readDirectory() {
        const zip_int64_t count = zip_get_num_entries(archive_.zip, 0);
        if (count < 0) refuse(kDamaged);
        qint64 total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(archive_.zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
                !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
                refuse(kDamaged);
            const QString name = QString::fromUtf8(st.name);
            if (name.endsWith(QLatin1Char('/'))) continue;  // a folder
            const qint64 limit = limitOf(name);
            if (st.size > static_cast<zip_uint64_t>(limit)) refuse(sizeText(limit) + name);
            total +=
                static_cast<qint64>(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max() / 4));
            if (total > job_.maxTotalBytes) refuse(totalText(job_.maxTotalBytes));
            entries_.append({static_cast<zip_uint64_t>(i), name});
        }
    }

    std::optional<zip_uint64_t> lastIndexOf(const QString& name) const {
        std::optional<zip_uint64_t> found;
        for (const auto& [index, entryName] : entries_)
            if (entryName == name) found = index;
        return found;
    }

    const QList<std::pair<zip_uint64_t, QString>>& entries() const { return entries_; }

    // Hands one entry's bytes to `sink` a chunk at a time, counting what really comes out against
    // the limits; `sink` returns false to stop early.
    void read(zip_uint64_t index, const QString& name, const std::function<bool(const char*, qint64)>& sink) {
        ZipFile in;
        in.file = zip_fopen_index(archive_.zip, index, 0);
        if (!in.file) failed(zip_get_error(archive_.zip));
        const qint64 limit = limitOf(name);
        std::vector<char> buffer(static_cast<std::size_t>(kChunk));
        qint64 written = 0;
        while (true) {
            const zip_int64_t n = zip_fread(in.file, buffer.data(), buffer.size());
            if (n < 0) failed(zip_file_get_error(in.file));
            if (n == 0) break;
            written += n;
            const qint64 total = extracted_.fetch_add(n) + n;
            if (written > limit) refuse(sizeText(limit) + name);
            if (total > job_.maxTotalBytes) refuse(totalText(job_.maxTotalBytes));
            if (!sink(buffer.data(), n)) return;
        }
    }

    // Writes one entry's bytes to `target`; gives the SHA-256 of the bytes when asked.
    QString extract(zip_uint64_t index, const QString& name, const QString& target, bool digest) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("Yedek açılırken dosya yazılamadı: %1").arg(out.errorString()).toStdString());
        // What comes out of a backup is the user's own: readable by the user alone.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        read(index, name, [&](const char* data, qint64 n) {
            if (out.write(data, n) != n)
                throw std::runtime_error(QStringLiteral("Yedek açılırken dosya yazılamadı: %1")
                                             .arg(out.errorString())
                                             .toStdString());
            if (digest) hash.addData(QByteArrayView(data, static_cast<qsizetype>(n)));
            return true;
        });
        if (!out.flush())
            throw std::runtime_error(
                QStringLiteral("Yedek açılırken dosya yazılamadı: %1").arg(out.errorString()).toStdString());
#if defined(__linux__)
        // A document moves into the store as it is and is synced there: its bytes start for the
        // disk now, while the rest of the backup is read, so that sync finds little left to do.
        if (digest) ::sync_file_range(out.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        return digest ? QString::fromLatin1(hash.result().toHex()) : QString();
    }

private:
    qint64 limitOf(const QString& name) const {
        return name == QLatin1String("data.json") ? job_.maxDataJsonBytes : job_.maxEntryBytes;
    }
    // Only a missing or refused password asks for another; everything else is a damaged file.
    [[noreturn]] void failed(zip_error_t* error) const {
        const int code = error ? zip_error_code_zip(error) : ZIP_ER_INTERNAL;
        if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
            throw BackupPasswordException(job_.password
                                              ? QStringLiteral("Yedek açılamadı: parola yanlış olabilir.")
                                              : QStringLiteral("Bu yedek parolalı; yedek parolasını girin."));
        refuse(kDamaged);
    }

    const BackupExtractJob& job_;
    Archive archive_;
    QList<std::pair<zip_uint64_t, QString>> entries_;
    std::atomic<qint64>& extracted_;
};

// data.json straight from the archive: a reader thread decrypts and inflates the entry while the
// parser works through what came before, a few chunks apart. Nothing of it touches the disk.
class ZipInput : public JsonInput {
public:
    ZipInput(Extractor& zip, zip_uint64_t index) {
        reader_ = std::thread([this, &zip, index] {
            try {
                zip.read(index, QStringLiteral("data.json"), [this](const char* data, qint64 n) {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return cancelled_ || discard_ || queue_.size() < kAhead; });
                    if (cancelled_) return false;
                    if (!discard_) queue_.emplace_back(data, static_cast<qsizetype>(n));
                    changed_.notify_all();
                    return true;
                });
            } catch (...) {
                error_ = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            done_ = true;
            changed_.notify_all();
        });
    }
    ~ZipInput() override {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            changed_.notify_all();
        }
        reader_.join();
    }

    // Reads the entry to its end (its authentication code is checked there) and throws what the
    // reader met, if anything.
    void finish() {
        {
            std::unique_lock lock(mutex_);
            discard_ = true;
            queue_.clear();
            changed_.notify_all();
            changed_.wait(lock, [this] { return done_; });
        }
        if (error_) std::rethrow_exception(error_);
    }

protected:
    bool refill(QByteArray& buffer) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return done_ || !queue_.empty(); });
        if (queue_.empty()) return false;
        buffer = std::move(queue_.front());
        queue_.pop_front();
        changed_.notify_all();
        return true;
    }

private:
    static constexpr std::size_t kAhead = 16;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QByteArray> queue_;
    bool done_ = false;
    bool cancelled_ = false;
    bool discard_ = false;
    std::exception_ptr error_;
};

// One entry to write out.
struct Extraction {
    zip_uint64_t index = 0;
    QString name;
    QString target;
    bool digest = false;
    QString sha256;
    std::exception_ptr error;
};

// Entries are independent (each has its own salt, key and stream), so several readers, each with
// the archive opened for itself, share them out: decrypting and inflating is most of a restore's
// work. The readers start at once and work while data.json is still being decoded; the caller
// joins them when it is free. A failed file stops the others; the first failing entry in ZIP order
// is the one reported.
class EntryPool {
public:
    EntryPool(const BackupExtractJob& job, std::atomic<qint64>& total, std::vector<Extraction>& work)
        : job_(job), total_(total), work_(work) {
        if (work_.empty()) return;
        const std::size_t threads = std::clamp<std::size_t>(
            std::min<std::size_t>(work_.size() / 4, std::max(1u, std::thread::hardware_concurrency())), 1, 4);
        for (std::size_t t = 0; t < threads; ++t)
            helpers_.emplace_back([this] {
                try {
                    Extractor zip(job_, total_);
                    zip.open();
                    run(zip);
                } catch (...) {
                    // The archive opened once already; whatever the helper missed the others take.
                }
            });
    }
    ~EntryPool() {
        stop_ = true;
        join();
    }
    EntryPool(const EntryPool&) = delete;
    EntryPool& operator=(const EntryPool&) = delete;

    // Takes part with the caller's archive until every entry is out; throws the first failure of
    // an entry that `matters`.
    void finish(Extractor& first, const std::function<bool(const Extraction&)>& matters) {
        run(first);
        join();
        for (const Extraction& e : work_)
            if (e.error && matters(e)) std::rethrow_exception(e.error);
    }

private:
    void run(Extractor& zip) {
        for (std::size_t i = next_++; i < work_.size() && !stop_; i = next_++) {
            Extraction& e = work_[i];
            try {
                e.sha256 = zip.extract(e.index, e.name, e.target, e.digest);
            } catch (...) {
                e.error = std::current_exception();
                // Whether a document counts is known only once data.json is read.
                if (!e.digest) stop_ = true;
            }
        }
    }
    void join() {
        for (std::thread& helper : helpers_)
            if (helper.joinable()) helper.join();
    }

    const BackupExtractJob& job_;
    std::atomic<qint64>& total_;
    std::vector<Extraction>& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> helpers_;
};

}  // namespace

BackupPasswordException::BackupPasswordException(const QString& text)
    : std::runtime_error(text.toStdString()), message(text) {}

qint64 defaultHeldBytes() {
    qint64 memory = qint64(4) << 30;
#if defined(_SC_PHYS_PAGES) && defined(_SC_PAGE_SIZE)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages > 0 && pageSize > 0) memory = qint64(pages) * pageSize;
#endif
    return std::max(qint64(192) << 20, memory / 2);
}

QString backupTooBigMessage(const QString& shownName) {
    return QStringLiteral("%1: yedek beklenenden çok büyük veya bozuk; geri yükleme yapılmadı.")
        .arg(shownName);
}

QVariant decodeBackupJsonFile(const QString& path, const BackupJsonLimits& limits,
                              QHash<QString, DecodedBox>* boxes) {
    FileInput input(path);
    return decodeJson(input, limits, boxes, {});
}

bool isSafeBackupRelativePath(const QString& path) {
    if (path.isEmpty()) return false;
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == '\\' || u == ':' || u == '<' || u == '>' || u == '"' || u == '|' ||
            u == '?' || u == '*')
            return false;
    }
    for (const QString& segment : path.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        if (segment.endsWith(QLatin1Char('.')) || segment.endsWith(QLatin1Char(' '))) return false;
        if (isReservedDeviceName(segment)) return false;
    }
    return true;
}

BackupExtracted extractBackupZip(BackupExtractJob job) {
    if (job.password && job.password->isEmpty()) job.password.reset();
    std::atomic<qint64> total{0};
    Extractor zip(job, total);
    zip.open();
    zip.readDirectory();

    const std::optional<zip_uint64_t> dataIndex = zip.lastIndexOf(QStringLiteral("data.json"));
    if (!dataIndex) refuse(QStringLiteral("Geçersiz yedek dosyası: data.json bulunamadı."));
    BackupExtracted out;
    BackupJsonLimits limits = job.jsonLimits;
    if (limits.shownName == BackupJsonLimits().shownName)
        limits.shownName = QFileInfo(job.zipPath).fileName();

    // Every document entry comes out while data.json is decoded; those it does not list are left
    // in the work folder unused.
    const QString documentsPrefix = QStringLiteral("docdb/");
    const QString filesPrefix = QStringLiteral("files/");
    std::vector<Extraction> work;
    for (const auto& [index, name] : zip.entries()) {
        if (name.startsWith(documentsPrefix) && name.size() > documentsPrefix.size()) {
            const QString target = QDir(job.workDir).filePath(QStringLiteral("belge_%1").arg(work.size()));
            work.push_back({index, name, target, true, {}, {}});
        } else if (name.startsWith(filesPrefix) && name.size() > filesPrefix.size() && !out.unsafePath) {
            const QString relative = name.mid(filesPrefix.size());
            if (!isSafeBackupRelativePath(relative)) {
                out.unsafePath = relative;
                continue;
            }
            const QString target = QDir(job.workDir).filePath(QStringLiteral("ek_%1").arg(out.files.size()));
            work.push_back({index, name, target, false, {}, {}});
            out.files.append({relative, target});
        }
    }
    EntryPool pool(job, total, work);
    {
        ZipInput input(zip, *dataIndex);
        out.data = decodeJson(input, limits, &out.boxes, [&input] { input.finish(); });
        input.finish();
    }
    if (out.data.typeId() != QMetaType::QVariantMap)
        refuse(QStringLiteral("Geçersiz yedek: data.json bir nesne değil."));

    QSet<QString> listed;
    const QVariant documents = out.data.toMap().value(QStringLiteral("documentFiles"));
    if (documents.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = documents.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.value().typeId() == QMetaType::QVariantMap) listed.insert(documentsPrefix + it.key());
    }
    // A document data.json does not list is no part of the restore, nor is its failure.
    pool.finish(zip, [&listed](const Extraction& e) { return !e.digest || listed.contains(e.name); });
    for (const Extraction& e : work) {
        if (!e.digest || !listed.contains(e.name)) continue;
        out.documentPaths.insert(e.name, e.target);
        out.documentDigests.insert(e.name, e.sha256);
    }
    return out;
}

}  // namespace davo
