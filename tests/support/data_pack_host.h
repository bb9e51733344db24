#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "datapacks/data_pack_manifest.h"
#include "support/loopback_http_server.h"

namespace davo::testing {

// The publisher's data host on loopback: a manifest at "/manifest.json" and pack files under
// "/packs/", with small packs written on the spot.
class DataPackHost {
public:
    struct Delta {
        QString from;
        QByteArray gz;
        bool badDigest = false;
    };

    LoopbackHttpServer server;

    QString manifestUrl() const { return server.url("/manifest.json"); }

    // Serves the full pack as "/packs/<version>.gz" and each delta as
    // "/packs/delta-<from>-<version>.gz" with a manifest naming them, and gives that manifest.
    // The full size is declared large enough for every delta to count as worth it; `declared`
    // replaces it (the size the update policy weighs).
    DataPackManifest publish(const QString& version, const QByteArray& full, const QList<Delta>& deltas = {},
                             qint64 declared = -1, const QString& more = {});
    // The last manifest text served.
    QString manifestText;

    static QString manifestJson(const QString& version, const QString& file, qint64 bytes, const QString& sha,
                                const QString& more = {});
    static QVariant menu(const QString& id, const QString& parent = {});
    // A full pack with published menus and drugs (by barcode).
    static QByteArray pack(const QString& version, const QStringList& menus = {"m1"},
                           const QStringList& drugs = {});
    // A delta from `from` that adds menus; the result counts `menus` menus and nothing else.
    static QByteArray delta(const QString& from, const QString& version, const QStringList& addMenus,
                            int menus);
};

}  // namespace davo::testing
