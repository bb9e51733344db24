#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "agenda/pharma_event.h"
#include "datapacks/data_pack_version.h"

namespace davo {

// A delta pack that turns the installed version `from` into the manifest's version.
struct DataPackDelta {
    QString from;
    QString file;
    qint64 bytes = 0;  // above 0
    QString sha256;    // lower case

    // None for an entry that is not an object, lacks one of its four keys, has one of the wrong
    // kind or a size of 0 or less. A size outside the 64-bit range is a DataPackFormatError.
    static std::optional<DataPackDelta> tryParse(const QVariant& value);
};

// A separately installable menu subtree.
struct DataPackExtra {
    QString id;
    QString title;
    QString file;
    qint64 bytes = 0;
    QString sha256;
    QString root;
    QString version;
    bool bundled = true;
    std::optional<QString> contentSha256;
    qint64 lazyFileCount = 0;
    qint64 lazyFileBytes = 0;
    std::optional<QString> parent;

    // None without the five required texts; an optional key of the wrong kind is a
    // DataPackTypeError that rejects the whole manifest.
    static std::optional<DataPackExtra> tryParse(const QVariant& value);
};

// The publisher's description of the current data packs.
struct DataPackManifest {
    QString version;
    QString file;
    qint64 bytes = 0;  // 0 = unknown
    QString sha256;
    QList<DataPackAnnouncement> announcements;
    QList<PharmaEvent> events;
    QList<DataPackExtra> extras;
    std::optional<QString> appVersion;
    std::optional<QString> minAppVersion;
    std::optional<QString> appUrl;
    QList<DataPackDelta> deltas;
    std::optional<QString> filesBaseUrl;  // ends in "/"

    // DataPackFormatError for the three format faults ("Manifest geçerli JSON değil.", "Bu bir
    // veri paketi manifesti değil.", "Manifest eksik: version, file, sha256 gerekli.") and for
    // numbers out of range; DataPackTypeError for an optional value of the wrong kind.
    static DataPackManifest parse(const QString& text);

    // The first delta from `installed` whose size doubled is below the full pack's; none when the
    // full size is unknown.
    std::optional<DataPackDelta> deltaFor(const std::optional<QString>& installed) const;
};

// A base address for documents: https, or http on the loopback host only; "/" appended.
std::optional<QString> baseUrlOrNull(const QVariant& value);

}  // namespace davo
