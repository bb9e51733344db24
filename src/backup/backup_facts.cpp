/*
 * Streams the data.json entry of a backup ZIP through a chunked JSON parser and keeps no more of
 * it than a scope flag, a date and record counts. readBackupFacts opens the archive, picks the
 * entry and wraps it in an EntrySource; the parser pulls chunks from that and reports each token
 * to a FactsSink, which tracks its place by nesting depth and the last top-level member name. The
 * sink's result is taken only after the parser has stopped without an error. A refusal leaves as
 * BackupPasswordException or BackupFormatError.
 */
#include "backup/backup_facts.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <string>
#include <vector>

#include "backup/backup_extract.h"
#include "backup/chunked_json.h"

namespace davo {

namespace {

constexpr qint64 kChunk = 65536;
// As large as a restore takes data.json, and no text or number longer than it allows.
const BackupExtractJob kBounds;

[[noreturn]] void refuse(const QString& text) {
    throw BackupFormatError(text.toStdString());
}

const QString kDamaged = QStringLiteral("Yedek dosyası açılamadı: geçerli bir .zip değil ya da bozuk.");

// Only a missing or refused password asks for another; everything else is a damaged file.
[[noreturn]] void failed(zip_error_t* error, bool withPassword) {
    // Without an error object the code becomes ZIP_ER_INTERNAL, which is no password code, so the
    // file counts as damaged.
    const int code = error ? zip_error_code_zip(error) : ZIP_ER_INTERNAL;
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
        throw BackupPasswordException(withPassword
                                          ? QStringLiteral("Yedek açılamadı: parola yanlış olabilir.")
                                          : QStringLiteral("Bu yedek parolalı; yedek parolasını girin."));
    refuse(kDamaged);
}

struct Archive {
    zip_t* zip = nullptr;
    zip_file_t* file = nullptr;
    // The entry is closed before the archive it was opened from. zip_discard drops the archive
    // without writing anything back.
    ~Archive() {
        if (file) zip_fclose(file);
        if (zip) zip_discard(zip);
    }
};

// data.json's text, a chunk at a time, never more than a restore would read.
class EntrySource {
public:
    EntrySource(zip_file_t* file, bool withPassword) : file_(file), withPassword_(withPassword) {}
    // The range handed out points into buffer_, which the next call overwrites, so the caller must
    // be done with it by then.
    bool next(const char*& begin, const char*& end) {
        buffer_.resize(std::size_t(kChunk));
        const zip_int64_t n = zip_fread(file_, buffer_.data(), buffer_.size());
        if (n < 0) failed(zip_file_get_error(file_), withPassword_);
        if (n == 0) return false;
        read_ += n;
        // Counts the bytes really inflated, not the size the ZIP declares, and refuses before the
        // chunk over the bound reaches the parser.
        if (read_ > kBounds.maxDataJsonBytes) refuse(QStringLiteral("Yedekteki data.json çok büyük."));
        begin = buffer_.data();
        end = begin + n;
        return true;
    }

private:
    zip_file_t* file_;
    bool withPassword_;
    std::vector<char> buffer_;
    qint64 read_ = 0;
};

// Counts the records of the members a restore writes and notes the scope and the date.
class FactsSink {
public:
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool integer(std::int64_t) { return value(); }
    bool number(double) { return value(); }
    bool string(std::string_view v) {
        if (depth_ == 1 && member_ == "scope") facts_.personal = v == "personal";
        if (depth_ == 1 && member_ == "exportedAt") {
            const QDateTime at =
                QDateTime::fromString(QString::fromUtf8(v.data(), qsizetype(v.size())), Qt::ISODate);
            // An unreadable date clears the value, even one noted from an earlier copy of the
            // member.
            facts_.exportedAt = at.isValid() ? std::optional<QDateTime>(at.toLocalTime()) : std::nullopt;
        }
        return value();
    }
    bool key(std::string_view k) {
        if (depth_ == 1) {
            // A repeated member counts once, as its last copy.
            member_.assign(k);
            // Box counts lie under "boxes/<name>", so a second "boxes" has to drop all of them,
            // while another member has one count under its own name.
            if (member_ == "boxes")
                counts_.removeIf(
                    [](const auto& entry) { return entry.key().startsWith(QStringLiteral("boxes/")); });
            else
                counts_.remove(QString::fromStdString(member_));
        } else if (depth_ == 2 && member_ == "boxes") {
            box_ = QStringLiteral("boxes/") + QString::fromUtf8(k.data(), qsizetype(k.size()));
            counts_.remove(box_);
        }
        return true;
    }
    bool startObject() {
        // Runs before the depth grows: an object or list is itself a value at the depth where it
        // stands, and is counted there.
        value();
        ++depth_;
        return true;
    }
    bool startArray() { return startObject(); }
    bool endObject() {
        --depth_;
        return true;
    }
    bool endArray() { return endObject(); }

    BackupFacts facts() const {
        BackupFacts out = facts_;
        // Summed only at the end, because a later copy of a member can still drop counts.
        for (const qint64 n : counts_) out.recordCount += n;
        return out;
    }

private:
    // A value starting where a record of a counted member stands.
    bool value() {
        // In {"menuNodes":[{"id":"a"},{"id":"b"}]} the list starts at depth 1 and is not counted,
        // both objects start at depth 2 and give 2, and their fields at depth 3 add nothing. The
        // entries of a box lie one level deeper, since "boxes" holds an object for each box.
        if (depth_ == 2 &&
            (member_ == "menuNodes" || member_ == "contentItems" || member_ == "feedbackItems"))
            ++counts_[QString::fromStdString(member_)];
        else if (depth_ == 3 && member_ == "boxes")
            ++counts_[box_];
        return true;
    }

    BackupFacts facts_;
    int depth_ = 0;
    std::string member_;
    QString box_;
    QHash<QString, qint64> counts_;
};

}  // namespace

BackupFacts readBackupFacts(const QString& zipPath, const std::optional<QString>& password) {
    Archive archive;
    int code = 0;
    archive.zip = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive.zip) refuse(kDamaged);
    // An empty password counts as none, so a refusal then asks for a password instead of calling
    // one wrong.
    const bool withPassword = password && !password->isEmpty();
    if (withPassword) zip_set_default_password(archive.zip, password->toUtf8().constData());
    // The last entry of the name, as a restore takes it.
    std::optional<zip_uint64_t> index;
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    if (count < 0) refuse(kDamaged);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(archive.zip, zip_uint64_t(i), 0);
            name && std::string(name) == "data.json")
            index = zip_uint64_t(i);
    if (!index) refuse(QStringLiteral("Geçersiz yedek dosyası: data.json bulunamadı."));
    archive.file = zip_fopen_index(archive.zip, *index, 0);
    if (!archive.file) failed(zip_get_error(archive.zip), withPassword);

    EntrySource source(archive.file, withPassword);
    FactsSink sink;
    ChunkedJsonParser<EntrySource, FactsSink> parser(source, sink, kBounds.jsonLimits.maxTokenBytes);
    if (parser.run().stop != JsonStop::none) refuse(QStringLiteral("Geçersiz yedek: data.json bozuk."));
    return sink.facts();
}

}  // namespace davo
