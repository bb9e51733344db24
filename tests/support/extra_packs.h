/*
 * Makes extra packs and the manifest entries that describe them. A test builds the bytes with
 * extraPack(), puts them in an entry's `gz`, and passes the entries to shipWithExtras() for files
 * on disk or to publishExtras() for the loopback host. Both go through extraJson(), which takes
 * digest and size from `gz`, so the bytes have to be in place first. basePack() can give the full
 * pack that goes with them.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ordered_record.h"
#include "datapacks/data_pack_writer.h"
#include "datapacks/pack_digest.h"
#include "support/data_pack_host.h"

namespace davo::testing {

// Extra packs for tests: written on the spot, shipped in an asset folder beside a full pack and
// a manifest that lists them, or published on the loopback data host.
struct ExtraPackEntry {
    ExtraPackEntry(QString id_, QString root_, QString version_ = QStringLiteral("e1"), bool bundled_ = true,
                   std::optional<QString> parent_ = std::nullopt,
                   std::optional<QString> contentSha_ = std::nullopt)
        : id(std::move(id_)),
          root(std::move(root_)),
          version(std::move(version_)),
          bundled(bundled_),
          parent(std::move(parent_)),
          contentSha(std::move(contentSha_)) {}

    QString id;
    QString root;
    QString version;
    bool bundled;
    // Left out of the manifest entry when unset, as is contentSha.
    std::optional<QString> parent;
    std::optional<QString> contentSha;
    // Written to the manifest only when the count is above zero; a size alone is dropped.
    qint64 lazyCount = 0;
    qint64 lazyBytes = 0;
    QByteArray gz;  // the pack file
    QString title() const { return id.toUpper(); }
    QString file() const { return id + QStringLiteral(".ndjson.gz"); }
};

inline QVariant testRecord(std::initializer_list<std::pair<QString, QVariant>> members) {
    OrderedRecord r;
    for (const auto& [k, v] : members) r.set(k, v);
    return QVariant::fromValue(r);
}

inline QVariant noteItem(const QString& id, const QString& menu) {
    return testRecord(
        {{"id", id}, {"menuNodeId", menu}, {"type", "note"}, {"title", id}, {"noteText", "örnek"}});
}

inline QVariant documentItem(const QString& id, const QString& menu, const QString& fileId) {
    return testRecord(
        {{"id", id}, {"menuNodeId", menu}, {"type", "document"}, {"title", id}, {"fileId", fileId}});
}

// An extra pack for `root` filled by `fill` (menus, items, code lists, documents).
inline QByteArray extraPack(const QString& id, const QString& root, const QString& version,
                            const std::function<void(DataPackWriter&)>& fill) {
    DataPackWriter w(version);
    // Apart from its records, this header member is what sets the pack apart from one made by
    // basePack().
    w.header.set("extra", testRecord({{"id", id}, {"root", root}}));
    fill(w);
    return w.gzip();
}

// A full pack of published menus, each given as "id" or "id<parent".
inline QByteArray basePack(const QString& version, const QStringList& menus) {
    DataPackWriter w(version);
    for (const QString& m : menus) {
        // "m2<m1" splits into id m2 and parent m1; a plain "m1" has no second part, so value(1)
        // gives an empty parent and menu() writes null.
        const QStringList parts = m.split('<');
        w.menu(DataPackHost::menu(parts[0], parts.value(1)));
    }
    return w.gzip();
}

inline QString extraJson(const ExtraPackEntry& e, const QString& file = {}) {
    // An empty `file` stands for the bare name, as used beside a shipped manifest; publishExtras()
    // passes a path under packs/ instead.
    QString json =
        QStringLiteral(R"({"id":"%1","title":"%2","file":"%3","root":"%4","version":"%5",)"
                       R"("sha256":"%6","bytes":%7,"bundled":%8)")
            .arg(e.id, e.title(), file.isEmpty() ? e.file() : file, e.root, e.version, dataPackSha256(e.gz))
            .arg(e.gz.size())
            .arg(e.bundled ? "true" : "false");
    // The closing brace is added last, so each optional member can be appended with its own
    // leading comma.
    if (e.parent) json += QStringLiteral(R"(,"parent":"%1")").arg(*e.parent);
    if (e.contentSha) json += QStringLiteral(R"(,"contentSha256":"%1")").arg(*e.contentSha);
    if (e.lazyCount > 0)
        json += QStringLiteral(R"(,"lazyFiles":{"count":%1,"bytes":%2})").arg(e.lazyCount).arg(e.lazyBytes);
    return json + u'}';
}

// Starts with a comma because manifestJson() puts it right behind the digest. An empty list still
// gives an "extras" member, with an empty array.
inline QString extrasMember(const QList<ExtraPackEntry>& extras) {
    QStringList entries;
    for (const ExtraPackEntry& e : extras) entries << extraJson(e);
    return QStringLiteral(R"(,"extras":[%1])").arg(entries.join(','));
}

// Creates missing folders and replaces an existing file. A file that cannot be opened throws, so a
// test does not go on without its assets.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(bytes);
}

// Ships the full pack, the manifest naming the extras, and the bundled extras' files, under
// `assetsRoot` (the asset bundle's root).
inline void shipWithExtras(const QString& assetsRoot, const QString& version, const QByteArray& full,
                           const QList<ExtraPackEntry>& extras) {
    const QString data = assetsRoot + QStringLiteral("/assets/data/");
    writeFile(data + QStringLiteral("davo_data_pack.ndjson.gz"), full);
    // An extra that is not bundled gets no file here but is still listed in the manifest below,
    // with its digest and size.
    for (const ExtraPackEntry& e : extras)
        if (e.bundled) writeFile(data + e.file(), e.gz);
    writeFile(data + QStringLiteral("manifest.json"),
              DataPackHost::manifestJson(version, "davo_data_pack.ndjson.gz", full.size(),
                                         dataPackSha256(full), extrasMember(extras))
                  .toUtf8());
}

// Publishes the extras on the host under "/packs/<file>" with a manifest of `version`.
inline void publishExtras(DataPackHost& host, const QString& version, const QByteArray& full,
                          const QList<ExtraPackEntry>& extras) {
    QStringList entries;
    for (const ExtraPackEntry& e : extras) {
        // `bundled` plays no part in what is served: each extra gets its path, and the flag only
        // travels in its entry.
        const QString file = QStringLiteral("packs/") + e.file();
        host.server.on(("/" + file).toUtf8(), LoopbackHttpServer::Reply::text(e.gz));
        entries << extraJson(e, file);
    }
    // No deltas and a negative declared size, so the manifest states the full pack's real size.
    host.publish(version, full, {}, -1, QStringLiteral(R"(,"extras":[%1])").arg(entries.join(',')));
}

}  // namespace davo::testing
