/*
 * Builds a ZIP archive with libzip from a list of source files. Adding an entry only registers its
 * source and attributes; content is read, compressed and written in zip_close, so the source files
 * must stay in place until then. For a staged file libzip calls stagedCallback, which deciphers
 * the bytes as they are read; its state is one StagedSource per entry, owned by libzip once the
 * source exists. When libzip reports a failure after opening, the archive is discarded before the
 * exception leaves.
 */
#include "backup/backup_zip.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include "backup/staging_cipher.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

std::function<void(QThread*)>& observer() {
    static std::function<void(QThread*)> fn;
    return fn;
}

// The Unix mode of a regular file as ZIP's external attributes carry it.
zip_uint32_t unixAttributes(const QFileInfo& info) {
    const QFile::Permissions p = info.permissions();
    zip_uint32_t mode = 0100000;  // regular file
    if (p & QFile::ReadOwner) mode |= 0400;
    if (p & QFile::WriteOwner) mode |= 0200;
    if (p & QFile::ExeOwner) mode |= 0100;
    if (p & QFile::ReadGroup) mode |= 0040;
    if (p & QFile::WriteGroup) mode |= 0020;
    if (p & QFile::ExeGroup) mode |= 0010;
    if (p & QFile::ReadOther) mode |= 0004;
    if (p & QFile::WriteOther) mode |= 0002;
    if (p & QFile::ExeOther) mode |= 0001;
    // ZIP keeps the Unix mode in the upper 16 bits: read and write for the owner plus read for
    // group and others gives 0100644, returned as 0x81A40000.
    return mode << 16;
}

// A staged source, deciphered while libzip reads it.
struct StagedSource {
    QFile file;
    QByteArray key;
    std::unique_ptr<StagingCipher> cipher;
    zip_uint64_t size = 0;
    time_t mtime = 0;
    zip_error_t error;

    StagedSource(const QString& path, QByteArray k, const QFileInfo& info) : file(path), key(std::move(k)) {
        zip_error_init(&error);
        // The header is not part of the entry, so the announced size leaves it out. A file shorter
        // than the header counts as 0 here and fails when opened, where the full header is
        // required.
        size = static_cast<zip_uint64_t>(std::max<qint64>(0, info.size() - StagingCipher::kHeaderBytes));
        mtime = static_cast<time_t>(info.lastModified().toSecsSinceEpoch());
    }
    ~StagedSource() { zip_error_fini(&error); }
};

zip_int64_t stagedCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<StagedSource*>(userdata);
    // Exceptions must not unwind through libzip's C frames, so they are caught and end, like each
    // break out of the switch, in the read error at the bottom.
    try {
        switch (command) {
            case ZIP_SOURCE_OPEN: {
                if (!source->file.open(QIODevice::ReadOnly)) break;
                const QByteArray counter = source->file.read(StagingCipher::kHeaderBytes);
                if (counter.size() != StagingCipher::kHeaderBytes) break;
                source->cipher = std::make_unique<StagingCipher>(source->key, counter);
                return 0;
            }
            case ZIP_SOURCE_READ: {
                const qint64 got = source->file.read(
                    static_cast<char*>(data), static_cast<qint64>(std::min<zip_uint64_t>(length, 1 << 30)));
                if (got < 0 || !source->cipher) break;
                source->cipher->apply(static_cast<char*>(data), got);
                return got;
            }
            case ZIP_SOURCE_CLOSE:
                source->file.close();
                source->cipher.reset();
                return 0;
            case ZIP_SOURCE_STAT: {
                auto* st = static_cast<zip_stat_t*>(data);
                zip_stat_init(st);
                st->size = source->size;
                st->mtime = source->mtime;
                st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&source->error, data, length);
            case ZIP_SOURCE_FREE:
                // libzip sends this when it drops the source, be it after zip_close, zip_discard
                // or zip_source_free, so no other code may delete the state once the source was
                // created.
                delete source;
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
    }
    zip_error_set(&source->error, ZIP_ER_READ, EIO);
    return -1;
}

[[noreturn]] void fail(const QString& detail) {
    throw std::runtime_error(QStringLiteral("Yedek dosyası yazılamadı: %1").arg(detail).toStdString());
}

}  // namespace

void setBackupZipObserverForTests(std::function<void(QThread*)> fn) {
    observer() = std::move(fn);
}

void writeBackupZip(const BackupZipJob& job) {
    if (observer()) observer()(QThread::currentThread());
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(job.zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        fail(text);
    }
    const std::string password = job.password ? job.password->toStdString() : std::string();
    auto abandon = [archive](const QString& detail) {
        // Copied first, since zip_discard frees the archive that holds the error text.
        const QString text = detail.isEmpty() ? QString::fromUtf8(zip_strerror(archive)) : detail;
        zip_discard(archive);
        fail(text);
    };
    for (const auto& [name, source] : job.entries) {
        const QFileInfo info(source);
        if (!info.isFile()) abandon(QStringLiteral("%1 bulunamadı").arg(name));
        // Matched by the exact path text: a staged file listed under another spelling would go
        // into the archive still enciphered.
        const bool staged = job.stagedSources.contains(source);
        zip_source_t* src = nullptr;
        if (staged) {
            auto* userdata = new StagedSource(source, job.stagingKey, info);
            src = zip_source_function(archive, stagedCallback, userdata);
            // With no source created, libzip will never send the free command, so the state still
            // belongs to this function.
            if (!src) delete userdata;
        } else {
            src = zip_source_file(archive, QFile::encodeName(source).constData(), 0, -1);
        }
        if (!src) abandon({});
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        // zip_file_add takes the source over only on success. A name already in the archive also
        // fails here, as no overwrite flag is given.
        if (index < 0) {
            zip_source_free(src);
            abandon({});
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // Staged entries get a fixed mode of 0100600 instead of that of their file on disk.
        // Without a password the last test is skipped and the entry stays unencrypted.
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kBackupZipLevel) != 0 ||
            zip_file_set_mtime(archive, i, static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0) !=
                0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX,
                                             staged ? (0100600u << 16) : unixAttributes(info)) != 0 ||
            (job.password && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, password.c_str()) != 0))
            abandon({});
    }
    if (zip_close(archive) != 0) abandon({});
    // The finished file stands at its path only after zip_close, so its permissions are set last.
    QFile::setPermissions(job.zipPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {
// The observer is a static that outlives the test which set it, so the reset puts an empty
// function back.
const TestResets::On kTestReset(ResetStage::State, [] { setBackupZipObserverForTests({}); });
}  // namespace

}  // namespace davo
