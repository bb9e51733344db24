#include "backup/backup_extract.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backup/chunked_json.h"
#include "backup/data_json_reader.h"
#include "backup/staging_cipher.h"
#include "core/document_store.h"
#include "murv/object/key.h"
#include "murv/object/value.h"
#include "utils/sha256_hash.h"
#include "utils/work_lanes.h"

namespace davo {

namespace {

constexpr qint64 kChunk = 65536;

const QString kDamaged = QStringLiteral("Yedek dosyası açılamadı: geçerli bir .zip değil ya da bozuk.");
const QString kAttachmentBox = QStringLiteral("be_attachments");
const QString kChanged =
    QStringLiteral("Yedek dosyası geri yükleme sırasında değişti; geri yükleme yapılmadı.");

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
        hash_.add(buffer_);
        read_ += buffer_.size();
        begin = buffer_.constData();
        end = begin + buffer_.size();
        return true;
    }
    // The SHA-256 of what was read so far, and its length.
    QByteArray digest() const { return hash_.result(); }
    qint64 bytesRead() const { return read_; }

protected:
    // The next chunk into `buffer`; false at the end.
    virtual bool refill(QByteArray& buffer) = 0;

private:
    QByteArray buffer_;
    Sha256Hash hash_;
    qint64 read_ = 0;
};

class FileInput : public JsonInput {
public:
    explicit FileInput(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
    }

protected:
    bool refill(QByteArray& buffer) override { return refill(buffer, kChunk); }
    bool refill(QByteArray& buffer, qint64 bytes) {
        buffer = file_.read(bytes);
        if (buffer.isEmpty() && file_.error() != QFileDevice::NoError)
            refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
        return !buffer.isEmpty();
    }

private:
    QFile file_;
};

// data.json as the backup writer staged it, deciphered as it is read.
class StagedInput : public FileInput {
public:
    StagedInput(const QString& path, const QByteArray& key) : FileInput(path) {
        QByteArray counter;
        if (!FileInput::refill(counter, StagingCipher::kHeaderBytes) ||
            counter.size() != StagingCipher::kHeaderBytes)
            refuse(QStringLiteral("Yedek verisi okunamadı."));
        cipher_ = std::make_unique<StagingCipher>(key, counter);
    }

protected:
    bool refill(QByteArray& buffer) override {
        if (!FileInput::refill(buffer)) return false;
        cipher_->apply(buffer);
        return true;
    }

private:
    std::unique_ptr<StagingCipher> cipher_;
};

// The parser's events written down in pieces, so that the text is parsed on one thread while the
// reader meters and builds the records on another. A few pieces wait at most.
class EventPipe {
public:
    // --- the parser's side: the events of ChunkedJsonParser, false once the reader has stopped
    bool null() { return event('n'); }
    bool boolean(bool v) { return event(v ? 't' : 'f'); }
    bool integer(std::int64_t v) { return event('i', &v, sizeof v); }
    bool number(double v) { return event('d', &v, sizeof v); }
    bool string(std::string_view v) { return text('s', v); }
    bool key(std::string_view v) { return text('k', v); }
    bool startObject() { return event('{'); }
    bool endObject() { return event('}'); }
    bool startArray() { return event('['); }
    bool endArray() { return event(']'); }

    // The parse has ended, as `result` says, or with `error`.
    void end(JsonParseResult result, std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        if (!piece_.empty()) pieces_.push_back(std::move(piece_));
        result_ = result;
        error_ = error;
        ended_ = true;
        changed_.notify_all();
    }

    // --- the reader's side
    // Hands every event to `sink` in order; gives how the parse ended. Whatever the sink throws
    // stops the parser too.
    template <class Sink>
    JsonParseResult replay(Sink& sink) {
        try {
            while (true) {
                std::string piece;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return ended_ || !pieces_.empty(); });
                    if (pieces_.empty()) break;
                    piece = std::move(pieces_.front());
                    pieces_.pop_front();
                    changed_.notify_all();
                }
                if (!play(piece, sink)) {
                    stop();
                    return {JsonStop::sink, 0};
                }
            }
        } catch (...) {
            stop();
            throw;
        }
        if (error_) std::rethrow_exception(error_);
        return result_;
    }

private:
    static constexpr std::size_t kPieceBytes = 262144;
    static constexpr std::size_t kAhead = 4;

    bool event(char t, const void* data = nullptr, std::size_t n = 0) {
        piece_.push_back(t);
        if (n) piece_.append(static_cast<const char*>(data), n);
        return piece_.size() < kPieceBytes || handOn();
    }
    bool text(char t, std::string_view v) {
        const auto n = static_cast<std::uint32_t>(v.size());
        piece_.push_back(t);
        piece_.append(reinterpret_cast<const char*>(&n), sizeof n);
        piece_.append(v);
        return piece_.size() < kPieceBytes || handOn();
    }
    bool handOn() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopped_ || pieces_.size() < kAhead; });
        if (stopped_) return false;
        pieces_.push_back(std::move(piece_));
        piece_ = std::string();
        piece_.reserve(kPieceBytes + 64);
        changed_.notify_all();
        return true;
    }
    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        pieces_.clear();
        changed_.notify_all();
    }

    template <class Sink>
    static bool play(const std::string& piece, Sink& sink) {
        const char* p = piece.data();
        const char* const end = p + piece.size();
        auto take = [&p](void* out, std::size_t n) {
            std::memcpy(out, p, n);
            p += n;
        };
        while (p < end) {
            const char t = *p++;
            bool accepted = true;
            switch (t) {
                case 'n':
                    accepted = sink.null();
                    break;
                case 't':
                case 'f':
                    accepted = sink.boolean(t == 't');
                    break;
                case 'i': {
                    std::int64_t v;
                    take(&v, sizeof v);
                    accepted = sink.integer(v);
                    break;
                }
                case 'd': {
                    double v;
                    take(&v, sizeof v);
                    accepted = sink.number(v);
                    break;
                }
                case 's':
                case 'k': {
                    std::uint32_t n;
                    take(&n, sizeof n);
                    const std::string_view v(p, n);
                    p += n;
                    accepted = t == 's' ? sink.string(v) : sink.key(v);
                    break;
                }
                case '{':
                    accepted = sink.startObject();
                    break;
                case '}':
                    accepted = sink.endObject();
                    break;
                case '[':
                    accepted = sink.startArray();
                    break;
                default:
                    accepted = sink.endArray();
                    break;
            }
            if (!accepted) return false;
        }
        return true;
    }

    std::string piece_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    bool ended_ = false;
    bool stopped_ = false;
    JsonParseResult result_;
    std::exception_ptr error_;
};

// Parses data.json from `input` with `reader`: the text on a thread of its own, the records where
// the caller is. When the parse fails, `beforeRefusing` runs first: a reader that failed underneath
// (a wrong password, a damaged entry) says so instead of the parser.
void parseDataJson(JsonInput& input, DataJsonReader& reader, const BackupJsonLimits& limits,
                   const std::function<void()>& beforeRefusing) {
    EventPipe pipe;
    WorkBeside parser([&] {
        JsonParseResult result;
        std::exception_ptr error;
        try {
            result = ChunkedJsonParser(input, pipe, limits.maxTokenBytes).run();
        } catch (...) {
            error = std::current_exception();
        }
        pipe.end(result, error);
    });
    JsonParseResult parsed;
    try {
        parsed = pipe.replay(reader);
    } catch (...) {
        parser.join();
        throw;
    }
    parser.join();
    if (parsed.stop == JsonStop::none) return;
    if (parsed.stop == JsonStop::tooLong)
        refuse(backupLimitMessage(limits.shownName,
                                  QStringLiteral("data.json içindeki tek bir metin ya da sayı %1 MB")
                                      .arg(limits.maxTokenBytes / 1048576)));
    if (beforeRefusing) beforeRefusing();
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
        const auto fileSize = static_cast<zip_uint64_t>(std::max<qint64>(0, QFileInfo(job_.zipPath).size()));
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
            // What an entry holds compressed, no more than the file it lies in.
            const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE)
                                      ? static_cast<qint64>(std::min<zip_uint64_t>(st.comp_size, fileSize))
                                      : fileSize;
            if (name == QLatin1String("data.json")) {
                dataPacked_ = packed;
                dataReadLimit_ = dataJsonAllowed(packed);
            } else if (name.startsWith(kAttachmentBytesPrefix)) {
                // Bytes left in the file at a start raise no allowance for what is held in memory.
                if (static_cast<qint64>(st.size) < kAttachmentLeftInFileFrom) bytesPacked_ += packed;
                byteEntries_.insert(name, static_cast<qint64>(st.size));
            }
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

    // The limits of data.json as the directory sets them: the memory its records may take by what
    // it and the attachment bytes beside it hold compressed, and the sizes of those bytes.
    BackupJsonLimits limits() const {
        BackupJsonLimits limits = job_.jsonLimits;
        if (limits.shownName == BackupJsonLimits().shownName)
            limits.shownName = QFileInfo(job_.zipPath).fileName();
        limits.maxRestoredBytes =
            std::min(limits.maxRestoredBytes, restoredMemoryAllowed(dataPacked_ + bytesPacked_));
        limits.byteEntries = byteEntries_;
        return limits;
    }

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
            if (written > dataReadLimit_ && name == QLatin1String("data.json"))
                refuse(backupLimitMessage(limits().shownName,
                                          QStringLiteral("data.json için sıkıştırılmış boyutunun 200 katı "
                                                         "(%1 MB) açılmış boyut")
                                              .arg(dataReadLimit_ / 1048576)));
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
        Sha256Hash hash;
        read(index, name, [&](const char* data, qint64 n) {
            if (out.write(data, n) != n)
                throw std::runtime_error(QStringLiteral("Yedek açılırken dosya yazılamadı: %1")
                                             .arg(out.errorString())
                                             .toStdString());
            if (digest) hash.add(QByteArrayView(data, static_cast<qsizetype>(n)));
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
    qint64 dataPacked_ = 0;
    qint64 dataReadLimit_ = std::numeric_limits<qint64>::max();
    qint64 bytesPacked_ = 0;
    QHash<QString, qint64> byteEntries_;
};

// data.json straight from the archive: a reader thread decrypts and inflates the entry while the
// parser works through what came before, a few chunks apart. Nothing of it touches the disk.
class ZipInput : public JsonInput {
public:
    ZipInput(Extractor& zip, zip_uint64_t index) {
        reader_.emplace([this, &zip, index] {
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
        reader_.reset();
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
    std::optional<WorkBeside> reader_;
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
        for (std::size_t t = 0; t < threads; ++t) {
            try {
                helpers_.push_back(std::make_unique<WorkBeside>([this] {
                    try {
                        Extractor zip(job_, total_);
                        zip.open();
                        run(zip);
                    } catch (...) {
                        // The archive opened once already; whatever the helper missed the others take.
                    }
                }));
            } catch (const WorkStartError&) {
                break;  // the caller and the helpers already started take the rest
            }
        }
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
        for (const std::unique_ptr<WorkBeside>& helper : helpers_) helper->join();
    }

    const BackupExtractJob& job_;
    std::atomic<qint64>& total_;
    std::vector<Extraction>& work_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::unique_ptr<WorkBeside>> helpers_;
};

}  // namespace

BackupPasswordException::BackupPasswordException(const QString& text)
    : std::runtime_error(text.toStdString()), message(text) {}

BackupOutline outlineStagedBackupJson(const QString& path, const QByteArray& stagingKey,
                                      const BackupJsonLimits& limits, const QStringList& openBoxes) {
    StagedInput input(path, stagingKey);
    DataJsonReader reader(limits, openBoxes);
    parseDataJson(input, reader, limits, {});
    BackupOutline outline = reader.takeOutline();
    outline.jsonBytes = input.bytesRead();
    outline.sha256 = input.digest();
    return outline;
}

BackupOutline outlineBackupJsonFile(const QString& path, const BackupJsonLimits& limits,
                                    const QStringList& openBoxes) {
    FileInput input(path);
    DataJsonReader reader(limits, openBoxes);
    parseDataJson(input, reader, limits, {});
    BackupOutline outline = reader.takeOutline();
    outline.sha256 = input.digest();
    return outline;
}

// The second reading's queue between its thread and the writer: two batches ahead at most, and
// never more memory than the limits allow, counting the batch the writer is busy with.
struct BackupRecordStream::Impl : DataJsonEmitter {
    struct Cancelled {};

    BackupJsonLimits limits;
    QStringList openBoxes;
    BackupOutline outline;
    std::optional<WorkBeside> worker;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<BackupRecordBatch, qint64>> queue;
    std::atomic<qint64> queuedBytes{0};
    qint64 taken = 0;  // the batch the writer holds
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;

    void emit(BackupRecordBatch batch, qint64 bytes) override {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return cancelled || queue.size() < 2; });
        if (cancelled) throw Cancelled{};
        queuedBytes += bytes;
        queue.emplace_back(std::move(batch), bytes);
        changed.notify_all();
    }
    qint64 queued() const override { return queuedBytes.load(); }
    void drain() override {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return cancelled || queuedBytes.load() == 0; });
        if (cancelled) throw Cancelled{};
    }

    // Runs `read` on the thread; whatever it throws reaches the writer.
    void start(std::function<void()> read) {
        worker.emplace([this, read = std::move(read)] {
            try {
                read();
            } catch (const Cancelled&) {
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(mutex);
            done = true;
            changed.notify_all();
        });
    }
    // Reads data.json once more and checks that it is the file the first reading saw.
    void read(JsonInput& input, const std::function<void()>& finish) {
        DataJsonReader reader(limits, openBoxes, &outline, this);
        parseDataJson(input, reader, limits, finish);
        if (finish) finish();
        if (input.digest() != outline.sha256) refuse(kChanged);
    }
};

BackupRecordStream::BackupRecordStream(const BackupExtractJob& job, const BackupOutline& outline)
    : impl_(std::make_unique<Impl>()) {
    impl_->openBoxes = job.openBoxes;
    impl_->outline = outline;
    impl_->start([impl = impl_.get(), job] {
        BackupExtractJob own = job;
        if (own.password && own.password->isEmpty()) own.password.reset();
        std::atomic<qint64> total{0};
        Extractor zip(own, total);
        // The first reading passed this file: whatever the second finds wrong, the file changed.
        try {
            zip.open();
            zip.readDirectory();
            impl->limits = zip.limits();
            const std::optional<zip_uint64_t> index = zip.lastIndexOf(QStringLiteral("data.json"));
            if (!index) refuse(kChanged);
            ZipInput input(zip, *index);
            impl->read(input, [&input] { input.finish(); });
        } catch (const BackupFormatError&) {
            refuse(kChanged);
        } catch (const BackupPasswordException&) {
            refuse(kChanged);
        }
    });
}

BackupRecordStream::BackupRecordStream(const QString& dataJsonPath, const BackupJsonLimits& limits,
                                       const QStringList& openBoxes, const BackupOutline& outline)
    : impl_(std::make_unique<Impl>()) {
    impl_->limits = limits;
    impl_->openBoxes = openBoxes;
    impl_->outline = outline;
    impl_->start([impl = impl_.get(), dataJsonPath] {
        FileInput input(dataJsonPath);
        impl->read(input, {});
    });
}

BackupRecordStream::~BackupRecordStream() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->cancelled = true;
        impl_->changed.notify_all();
    }
    impl_->worker.reset();
}

std::optional<BackupRecordBatch> BackupRecordStream::next() {
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    d.queuedBytes -= d.taken;
    d.taken = 0;
    d.changed.notify_all();
    d.changed.wait(lock, [&d] { return d.done || !d.queue.empty(); });
    if (d.error) std::rethrow_exception(d.error);
    if (d.queue.empty()) return std::nullopt;
    auto [batch, bytes] = std::move(d.queue.front());
    d.queue.pop_front();
    d.taken = bytes;
    d.changed.notify_all();
    return std::move(batch);
}

BackupPackedSizes backupPackedSizes(const QString& zipPath) {
    Archive archive;
    int code = 0;
    archive.zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive.zip) refuse(kDamaged);
    BackupPackedSizes sizes;
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_COMP_SIZE))
            refuse(kDamaged);
        const QString name = QString::fromUtf8(st.name);
        if (name == QLatin1String("data.json")) sizes.dataJson = static_cast<qint64>(st.comp_size);
        if (name.startsWith(kAttachmentBytesPrefix) && (st.valid & ZIP_STAT_SIZE) &&
            static_cast<qint64>(st.size) < kAttachmentLeftInFileFrom)
            sizes.attachmentBytes += static_cast<qint64>(st.comp_size);
    }
    return sizes;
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
    const BackupJsonLimits limits = zip.limits();

    // Every document entry comes out while data.json is decoded; those it does not list are left
    // in the work folder unused.
    const QString documentsPrefix = QStringLiteral("docdb/");
    const QString filesPrefix = QStringLiteral("files/");
    std::vector<Extraction> work;
    for (const auto& [index, name] : zip.entries()) {
        if (name.startsWith(documentsPrefix) && name.size() > documentsPrefix.size()) {
            const QString target = QDir(job.workDir).filePath(QStringLiteral("belge_%1").arg(work.size()));
            work.push_back({index, name, target, true, {}, {}});
        } else if (name.startsWith(kAttachmentBytesPrefix)) {
            const QString target = QDir(job.workDir).filePath(QStringLiteral("bayt_%1").arg(work.size()));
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
        DataJsonReader reader(limits, job.openBoxes);
        parseDataJson(input, reader, limits, [&input] { input.finish(); });
        input.finish();
        out.outline = reader.takeOutline();
        out.outline.sha256 = input.digest();
        out.outline.jsonBytes = input.bytesRead();
    }

    QSet<QString> listed;
    for (const auto& [id, meta] : out.outline.documents) listed.insert(documentsPrefix + id);
    for (const BackupByteReference& r : out.outline.byteReferences) listed.insert(r.entry);
    // A document or bytes data.json does not name are no part of the restore, nor is their failure.
    pool.finish(zip, [&listed](const Extraction& e) { return !e.digest || listed.contains(e.name); });
    QHash<QString, QString> byteDigests;
    QHash<QString, qint64> byteLengths;
    for (const Extraction& e : work) {
        if (!e.digest || !listed.contains(e.name)) continue;
        if (e.name.startsWith(kAttachmentBytesPrefix)) {
            out.outline.byteEntryFiles.insert(e.name, e.target);
            // Bytes that are not as long as the directory said were metered wrong: they stay out.
            const qint64 length = QFileInfo(e.target).size();
            byteDigests.insert(e.name, length == limits.byteEntries.value(e.name, -1) ? e.sha256 : QString());
            byteLengths.insert(e.name, length);
            continue;
        }
        out.documentPaths.insert(e.name, e.target);
        out.documentDigests.insert(e.name, e.sha256);
    }
    // An attachment whose bytes are not those its record vouches for, by length or by digest, stays
    // out; the rest comes back.
    for (const BackupByteReference& r : out.outline.byteReferences) {
        const QString digest = byteDigests.value(r.entry);
        std::optional<QString> why;
        if (r.size && *r.size != byteLengths.value(r.entry, -1))
            why = kAttachmentSizeDiffers;
        else if (digest.isEmpty() || (r.sha256 && r.sha256->toLower() != digest))
            why = kAttachmentDigestDiffers;
        if (why) out.outline.refused.append({kAttachmentBox, r.key, refusedAttachmentText(r.name, *why)});
    }
    return out;
}

}  // namespace davo
