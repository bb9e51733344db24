#include "core/release_notes.h"

#include <QDebug>

#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

// One note a line, UTF-8, newest first; blank lines are left out.
QStringList readNotes() {
    QByteArray bytes;
    try {
        bytes = AssetBundle::load(kReleaseNotesAsset);
    } catch (const std::exception& e) {
        qWarning().noquote() << QString::fromUtf8(e.what());
        return {};
    }
    QStringList notes;
    for (const QByteArray& line : bytes.split('\n')) {
        const QString note = QString::fromUtf8(line).trimmed();
        if (!note.isEmpty()) notes << note;
    }
    return notes;
}

}  // namespace

const QStringList& surumNotlari() {
    static const QStringList notes = readNotes();
    return notes;
}

}  // namespace davo
