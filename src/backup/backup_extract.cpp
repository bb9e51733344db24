#include "backup/backup_extract.h"

#include <unistd.h>

#include <algorithm>

#include <zip.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantList>
#include <QVariantMap>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "kb/document_store.h"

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

// Reads a file 64 KiB at a time for the JSON parser, one character after another. Counts the
// characters since the parser last handed a value on, so one endless text stops while it is
// still being read.
class ChunkReader {
public:
    ChunkReader(const QString& path, const BackupJsonLimits& limits) : file_(path), limits_(limits) {
        if (!file_.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
    }
    bool atEnd() {
        if (pos_ < buffer_.size()) return false;
        if (done_) return true;
        buffer_ = file_.read(kChunk);
        pos_ = 0;
        if (buffer_.isEmpty()) {
            if (file_.error() != QFileDevice::NoError)
                refuse(QStringLiteral("Yedekteki data.json okunamadı: %1").arg(file_.errorString()));
            done_ = true;
        }
        return buffer_.isEmpty();
    }
    char current() { return atEnd() ? '\0' : buffer_[pos_]; }
    void advance() {
        if (atEnd()) return;
        ++pos_;
        if (++sinceValue_ > limits_.maxTokenBytes) refuse(backupTooBigMessage(limits_.shownName));
    }
    void valueSeen() { sinceValue_ = 0; }

private:
    QFile file_;
    const BackupJsonLimits& limits_;
    qint64 sinceValue_ = 0;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool done_ = false;
};

// The input iterator the parser walks; the end is the iterator without a reader.
class ChunkIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    ChunkIterator() = default;
    explicit ChunkIterator(ChunkReader* reader) : reader_(reader) {}
    char operator*() const { return reader_->current(); }
    ChunkIterator& operator++() {
        reader_->advance();
        return *this;
    }
    bool operator==(const ChunkIterator& other) const { return ended() == other.ended(); }
    bool operator!=(const ChunkIterator& other) const { return !(*this == other); }

private:
    bool ended() const { return reader_ == nullptr || reader_->atEnd(); }
    ChunkReader* reader_ = nullptr;
};

QString utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Rough memory of decoded values (64-bit Qt 6): a QVariant, its slot in a list or map node, a
// container's header, the UTF-16 of texts and keys.
constexpr qint64 kValueCost = 40;
constexpr qint64 kContainerCost = 64;
constexpr qint64 kMapEntryCost = 72;
constexpr qint64 kTextCost = 24;

// Builds plain values from the parser's events, counting them against the limits as they come.
class ValueBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    ValueBuilder(ChunkReader& reader, const BackupJsonLimits& limits) : reader_(reader), limits_(limits) {}

    QVariant result;
    bool tooDeep = false;
    std::optional<QString> error;

    bool null() override { return add(QVariant()); }
    bool boolean(bool v) override { return add(QVariant(v)); }
    bool number_integer(number_integer_t v) override { return add(QVariant(static_cast<qint64>(v))); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v <= static_cast<number_unsigned_t>(std::numeric_limits<qint64>::max()))
            return add(QVariant(static_cast<qint64>(v)));
        return add(QVariant(static_cast<double>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override { return add(QVariant(v)); }
    bool string(string_t& v) override {
        hold(kTextCost + 2 * qint64(v.size()));
        return add(QVariant(utf8(v)));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(true); }
    bool key(string_t& k) override {
        hold(kMapEntryCost + kTextCost + 2 * qint64(k.size()));
        reader_.valueSeen();
        stack_.back().key = utf8(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        const bool badText = std::string_view(e.what()).find("UTF-8") != std::string_view::npos;
        error = badText
                    ? QStringLiteral("Geçersiz yedek: data.json geçerli UTF-8 değil (bayt %1).").arg(position)
                    : QStringLiteral("Geçersiz yedek: data.json bozuk (bayt %1).").arg(position);
        return false;
    }

private:
    struct Frame {
        bool object = false;
        QVariantMap map;
        QVariantList list;
        QString key;
    };
    // Over a limit the parse ends with the message, before the value is kept.
    void hold(qint64 bytes) {
        held_ += bytes;
        if (held_ > limits_.maxHeldBytes) refuse(backupTooBigMessage(limits_.shownName));
    }
    bool add(QVariant v) {
        reader_.valueSeen();
        if (++values_ > limits_.maxValues) refuse(backupTooBigMessage(limits_.shownName));
        hold(kValueCost);
        if (stack_.empty()) {
            result = std::move(v);
        } else if (Frame& top = stack_.back(); top.object) {
            top.map.insert(top.key, std::move(v));
        } else {
            top.list.append(std::move(v));
        }
        return true;
    }
    bool open(bool object) {
        if (stack_.size() >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        reader_.valueSeen();
        hold(kContainerCost);
        stack_.push_back(Frame{object, {}, {}, {}});
        return true;
    }
    bool close() {
        Frame top = std::move(stack_.back());
        stack_.pop_back();
        return add(top.object ? QVariant(std::move(top.map)) : QVariant(std::move(top.list)));
    }
    std::vector<Frame> stack_;
    ChunkReader& reader_;
    const BackupJsonLimits& limits_;
    qint64 values_ = 0;
    qint64 held_ = 0;
};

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
    explicit Extractor(const BackupExtractJob& job) : job_(job) {}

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

    // Writes one entry's bytes to `target`, counting what really comes out against the limits;
    // gives the SHA-256 of the bytes when asked.
    QString extract(zip_uint64_t index, const QString& name, const QString& target, bool digest) {
        QDir().mkpath(QFileInfo(target).absolutePath());
        ZipFile in;
        in.file = zip_fopen_index(archive_.zip, index, 0);
        if (!in.file) failed(zip_get_error(archive_.zip));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("Yedek açılırken dosya yazılamadı: %1").arg(out.errorString()).toStdString());
        // What comes out of a backup is the user's own: readable by the user alone.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        const qint64 limit = limitOf(name);
        std::vector<char> buffer(static_cast<std::size_t>(kChunk));
        qint64 written = 0;
        while (true) {
            const zip_int64_t n = zip_fread(in.file, buffer.data(), buffer.size());
            if (n < 0) failed(zip_file_get_error(in.file));
            if (n == 0) break;
            written += n;
            extracted_ += n;
            if (written > limit) refuse(sizeText(limit) + name);
            if (extracted_ > job_.maxTotalBytes) refuse(totalText(job_.maxTotalBytes));
            if (out.write(buffer.data(), n) != n)
                throw std::runtime_error(QStringLiteral("Yedek açılırken dosya yazılamadı: %1")
                                             .arg(out.errorString())
                                             .toStdString());
            if (digest) hash.addData(QByteArrayView(buffer.data(), static_cast<qsizetype>(n)));
        }
        if (!out.flush())
            throw std::runtime_error(
                QStringLiteral("Yedek açılırken dosya yazılamadı: %1").arg(out.errorString()).toStdString());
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
    qint64 extracted_ = 0;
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

QVariant decodeBackupJsonFile(const QString& path, const BackupJsonLimits& limits) {
    ChunkReader reader(path, limits);
    ValueBuilder builder(reader, limits);
    const bool ok = nlohmann::json::sax_parse(ChunkIterator(&reader), ChunkIterator(), &builder);
    if (!ok) {
        if (builder.tooDeep) refuse(QStringLiteral("Geçersiz yedek: data.json çok derin iç içe."));
        refuse(builder.error.value_or(QStringLiteral("Geçersiz yedek: data.json bozuk.")));
    }
    return builder.result;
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
    Extractor zip(job);
    zip.open();
    zip.readDirectory();

    const std::optional<zip_uint64_t> dataIndex = zip.lastIndexOf(QStringLiteral("data.json"));
    if (!dataIndex) refuse(QStringLiteral("Geçersiz yedek dosyası: data.json bulunamadı."));
    const QString dataFile = QDir(job.workDir).filePath(QStringLiteral("data.json"));
    zip.extract(*dataIndex, QStringLiteral("data.json"), dataFile, false);

    BackupExtracted out;
    BackupJsonLimits limits = job.jsonLimits;
    if (limits.shownName == BackupJsonLimits().shownName)
        limits.shownName = QFileInfo(job.zipPath).fileName();
    try {
        out.data = decodeBackupJsonFile(dataFile, limits);
    } catch (...) {
        QFile::remove(dataFile);
        throw;
    }
    QFile::remove(dataFile);
    if (out.data.typeId() != QMetaType::QVariantMap)
        refuse(QStringLiteral("Geçersiz yedek: data.json bir nesne değil."));

    QSet<QString> listed;
    const QVariant documents = out.data.toMap().value(QStringLiteral("documentFiles"));
    if (documents.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = documents.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (it.value().typeId() == QMetaType::QVariantMap)
                listed.insert(QStringLiteral("docdb/") + it.key());
    }

    const QString filesPrefix = QStringLiteral("files/");
    int documentsExtracted = 0;
    for (const auto& [index, name] : zip.entries()) {
        if (listed.contains(name)) {
            const QString target =
                QDir(job.workDir).filePath(QStringLiteral("belge_%1").arg(documentsExtracted++));
            out.documentDigests.insert(name, zip.extract(index, name, target, true));
            out.documentPaths.insert(name, target);
        } else if (name.startsWith(filesPrefix) && name.size() > filesPrefix.size() && !out.unsafePath) {
            const QString relative = name.mid(filesPrefix.size());
            if (!isSafeBackupRelativePath(relative)) {
                out.unsafePath = relative;
                continue;
            }
            const QString target = QDir(job.workDir).filePath(QStringLiteral("ek_%1").arg(out.files.size()));
            zip.extract(index, name, target, false);
            out.files.append({relative, target});
        }
    }
    return out;
}

}  // namespace davo
