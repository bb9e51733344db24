/*
 * Copies a file into a folder through a sibling with a marked name, and later finds leftover
 * siblings by that name. The copy builds the name and the sweep matches it by pattern, so
 * kPartialMark and the pattern must change together. Until the final rename, an earlier file at
 * the target stays as it was.
 */
#include "backup/destination_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <filesystem>
#include <stdexcept>

namespace davo {

namespace {

constexpr char kPartialMark[] = ".yazilan";

}  // namespace

void copyIntoDestination(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    // A name of its own, so two backups written at once into one folder never share it.
    const QString partial = target + QLatin1String(kPartialMark) + QLatin1Char('-') +
                            QUuid::createUuid().toString(QUuid::Id128).left(12);
    QFile out(partial);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error(out.errorString().toStdString());
    const auto fail = [&](const QString& why) {
        out.close();
        QFile::remove(partial);
        throw std::runtime_error(why.toStdString());
    };
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk means end of file or a failed read, and only error() tells them apart;
        // without this check a cut-off copy would replace the target.
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) fail(in.errorString());
            break;
        }
        if (out.write(chunk) != chunk.size()) fail(out.errorString());
    }
    if (!out.flush()) fail(out.errorString());
    // Closed before the rename because Windows refuses to move a file that is still open.
    out.close();
    if (out.error() != QFileDevice::NoError) fail(out.errorString());
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        QFile::remove(partial);
        throw std::runtime_error(QString::fromLocal8Bit(error.message()).toStdString());
    }
}

bool isPartialCopyName(const QString& fileName) {
    // The copy of davo_x.zip is named like davo_x.zip.yazilan-0123456789ab; a target of another
    // pattern is still copied, but its leftovers do not match here.
    static const QRegularExpression pattern(QStringLiteral("^davo_.*\\.zip\\.yazilan(-[0-9a-f]{12})?$"));
    return pattern.match(fileName).hasMatch();
}

int sweepPartialCopies(const QString& folder) {
    int removed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : files)
        if (!f.isSymLink() && isPartialCopyName(f.fileName()) && QFile::remove(f.absoluteFilePath()))
            ++removed;
    return removed;
}

}  // namespace davo
