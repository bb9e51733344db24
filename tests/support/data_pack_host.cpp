/*
 * Builds small data packs in memory and serves them with a manifest from the loopback server. The
 * static builders turn ids into menu, drug and header records and return the packed bytes;
 * publish() registers such bytes under their paths, takes digests and sizes from them and writes
 * the manifest text that names them. That text is both served and parsed for the caller, so a test
 * holds the same manifest a client downloads.
 */
#include "support/data_pack_host.h"

#include "core/ordered_record.h"
#include "datapacks/data_pack_writer.h"
#include "datapacks/pack_digest.h"

namespace davo::testing {

namespace {

QVariant record(std::initializer_list<std::pair<QString, QVariant>> members) {
    OrderedRecord r;
    for (const auto& [k, v] : members) r.set(k, v);
    return QVariant::fromValue(r);
}

}  // namespace

QVariant DataPackHost::menu(const QString& id, const QString& parent) {
    // An empty parent becomes an explicit null in the record, not an empty string or an absent
    // member.
    return record({{"id", id},
                   {"title", id.toUpper()},
                   {"parentId", parent.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(parent)},
                   {"isPublished", true}});
}

QByteArray DataPackHost::pack(const QString& version, const QStringList& menus, const QStringList& drugs) {
    DataPackWriter w(version);
    for (const QString& m : menus) w.menu(menu(m));
    for (const QString& d : drugs) w.drug(record({{"barcode", d}, {"name", "ÖRNEK " + d}}));
    return w.gzip();
}

QByteArray DataPackHost::delta(const QString& from, const QString& version, const QStringList& addMenus,
                               int menus) {
    DataPackWriter w(version);
    w.header.set("format", "davo-data-pack-delta");
    w.header.set("from", from);
    // Totals after the delta is applied, not what it adds: adding m2 to a base that holds only m1
    // takes menus = 2.
    w.header.set("result", record({{"menus", menus}, {"contents", 0}, {"codes", 0}, {"drugs", 0}}));
    for (const QString& m : addMenus) w.menu(menu(m));
    return w.gzip();
}

QString DataPackHost::manifestJson(const QString& version, const QString& file, qint64 bytes,
                                   const QString& sha, const QString& more) {
    // `more` lands straight after the closing quote of the digest, so it has to be empty or start
    // with a comma.
    return QStringLiteral(
               R"({"format":"davo-data-pack-manifest","version":"%1","file":"%2","bytes":%3,"sha256":"%4"%5})")
        .arg(version, file)
        .arg(bytes)
        .arg(sha, more);
}

DataPackManifest DataPackHost::publish(const QString& version, const QByteArray& full,
                                       const QList<Delta>& deltas, qint64 declared, const QString& more) {
    server.on(QStringLiteral("/packs/%1.gz").arg(version).toUtf8(), LoopbackHttpServer::Reply::text(full));
    QStringList entries;
    qint64 largest = full.size();
    for (const Delta& d : deltas) {
        const QString file = QStringLiteral("packs/delta-%1-%2.gz").arg(d.from, version);
        server.on(("/" + file).toUtf8(), LoopbackHttpServer::Reply::text(d.gz));
        // 64 f's keep the shape of a SHA-256 in hex, so the manifest stays well formed and the
        // mismatch shows only when the bytes are hashed.
        const QString sha = d.badDigest ? QString(64, 'f') : dataPackSha256(d.gz);
        entries << QStringLiteral(R"({"from":"%1","file":"%2","bytes":%3,"sha256":"%4"})")
                       .arg(d.from, file)
                       .arg(d.gz.size())
                       .arg(sha);
        // With a full pack of 300 bytes, a delta of 50 leaves the size at 300, while a delta of
        // 200 raises it to 800.
        largest = std::max(largest, qint64(d.gz.size()) * 4);
    }
    QString extra = more;
    if (!entries.isEmpty()) extra += QStringLiteral(R"(,"deltas":[%1])").arg(entries.join(','));
    manifestText = manifestJson(version, QStringLiteral("packs/%1.gz").arg(version),
                                declared >= 0 ? declared : largest, dataPackSha256(full), extra);
    server.on("/manifest.json",
              LoopbackHttpServer::Reply::text(manifestText.toUtf8(), 200, "application/json"));
    return DataPackManifest::parse(manifestText);
}

}  // namespace davo::testing
