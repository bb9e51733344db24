#include "backup/backup_zip.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <stdexcept>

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
    return mode << 16;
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
        const QString text = detail.isEmpty() ? QString::fromUtf8(zip_strerror(archive)) : detail;
        zip_discard(archive);
        fail(text);
    };
    for (const auto& [name, source] : job.entries) {
        const QFileInfo info(source);
        if (!info.isFile()) abandon(QStringLiteral("%1 bulunamadı").arg(name));
        zip_source_t* src = zip_source_file(archive, QFile::encodeName(source).constData(), 0, -1);
        if (!src) abandon({});
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            abandon({});
        }
        const auto i = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kBackupZipLevel) != 0 ||
            zip_file_set_mtime(archive, i, static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0) !=
                0 ||
            zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, unixAttributes(info)) != 0 ||
            (job.password && zip_file_set_encryption(archive, i, ZIP_EM_AES_256, password.c_str()) != 0))
            abandon({});
    }
    if (zip_close(archive) != 0) abandon({});
}

}  // namespace davo
