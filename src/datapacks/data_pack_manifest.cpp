/*
 * Turns the JSON text of a data pack manifest into typed values and later picks a delta pack from
 * them. parse checks the format name and the three required texts first, then passes list entries
 * to the tryParse of their type and fills in the optional fields. Bad input has two outcomes: some
 * values simply become an empty optional or a skipped entry, while a wrong format, a number out of
 * range or a wrong kind under certain optional keys throws, so the caller gets no manifest at all.
 * deltaFor compares sizes taken from the same parsed manifest.
 */
#include "datapacks/data_pack_manifest.h"

#include <QUrl>

#include "core/net/pack_json.h"
#include "core/stored_number.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_header.h"
#include "datapacks/pack_values.h"
#include "utils/number_range.h"

namespace davo {

namespace {

const QString kRangeMessage = QStringLiteral("Manifest bozuk: sayı değeri geçersiz.");

// Text that parseAppVersion cannot read counts as absent, so a malformed version does not reject
// the manifest. Accepted text is kept as written.
std::optional<QString> versionOrNull(const QVariant& v) {
    if (!isText(v) || !parseAppVersion(v.toString())) return std::nullopt;
    return v.toString();
}

// An optional number of an extra entry: 0 when absent, a type error for another kind.
qint64 extraNumber(const QVariant& object, QStringView key, const QString& where) {
    return optionalCount(object, key, where, kRangeMessage);
}

}  // namespace

std::optional<QString> baseUrlOrNull(const QVariant& value) {
    if (!isText(value)) return std::nullopt;
    QString text = value.toString();
    const QUrl url(text, QUrl::StrictMode);
    // StrictMode makes QUrl refuse malformed text instead of repairing it. The host test is needed
    // as well, because a relative address is a valid QUrl without a host.
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    const QString scheme = url.scheme();
    const bool loopback =
        url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost");
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return std::nullopt;
    if (!text.endsWith(u'/')) text += u'/';
    return text;
}

std::optional<DataPackDelta> DataPackDelta::tryParse(const QVariant& value) {
    if (!isJsonObject(value)) return std::nullopt;
    const QVariant from = jsonMember(value, u"from");
    const QVariant file = jsonMember(value, u"file");
    const QVariant sha = jsonMember(value, u"sha256");
    const QVariant bytes = jsonMember(value, u"bytes");
    if (!isText(from) || !isText(file) || !isText(sha) || !isStoredNumber(bytes)) return std::nullopt;
    const std::optional<qint64> size = truncatedInt64(bytes);
    if (!size) throw DataPackFormatError(kRangeMessage);
    // A size of 0 or less drops just this delta, while the throw above ends the whole parse. If 0
    // were let through, deltaFor would accept it for any full size above 0.
    if (*size <= 0) return std::nullopt;
    return DataPackDelta{from.toString(), file.toString(), *size, sha.toString().toLower()};
}

std::optional<DataPackExtra> DataPackExtra::tryParse(const QVariant& value) {
    if (!isJsonObject(value)) return std::nullopt;
    // The five texts are checked before any optional key is read, so an entry lacking one of them
    // is skipped even when an optional key would have thrown. It also means the id is there to
    // name the entry in error messages.
    for (const char16_t* key : {u"id", u"file", u"sha256", u"root", u"version"})
        if (!isText(jsonMember(value, QStringView(key)))) return std::nullopt;
    const QString where = QStringLiteral("extras[%1]").arg(jsonMember(value, u"id").toString());
    DataPackExtra e;
    e.id = jsonMember(value, u"id").toString();
    e.file = jsonMember(value, u"file").toString();
    e.sha256 = jsonMember(value, u"sha256").toString().toLower();
    e.root = jsonMember(value, u"root").toString();
    e.version = jsonMember(value, u"version").toString();
    e.title = optionalText(value, u"title", where).value_or(e.id);
    e.bytes = extraNumber(value, u"bytes", where);
    // The results for menus and contents are dropped: the two calls are there for their checks, so
    // a value of the wrong kind still rejects the manifest although no field stores it.
    extraNumber(value, u"menus", where);
    extraNumber(value, u"contents", where);
    const QVariant bundled = jsonMember(value, u"bundled");
    if (!isMissing(bundled)) {
        if (bundled.typeId() != QMetaType::Bool)
            throwTypeError(where + QStringLiteral(".bundled"), "true/false", bundled);
        e.bundled = bundled.toBool();
    }
    const QVariant content = jsonMember(value, u"contentSha256");
    if (isText(content)) e.contentSha256 = content.toString().toLower();
    const QVariant lazy = jsonMember(value, u"lazyFiles");
    // Anything but an object leaves both lazy file numbers at 0. Inside an object the numbers are
    // checked like the others, with errors placed at "extras[id].lazyFiles".
    if (isJsonObject(lazy)) {
        e.lazyFileCount = extraNumber(lazy, u"count", where + QStringLiteral(".lazyFiles"));
        e.lazyFileBytes = extraNumber(lazy, u"bytes", where + QStringLiteral(".lazyFiles"));
    }
    const QVariant parent = jsonMember(value, u"parent");
    if (isText(parent)) e.parent = parent.toString();
    return e;
}

DataPackManifest DataPackManifest::parse(const QString& text) {
    const std::optional<QVariant> decoded = parsePackJson(text);
    if (!decoded) throw DataPackFormatError(QStringLiteral("Manifest geçerli JSON değil."));
    const QVariant& root = *decoded;
    const QVariant format = jsonMember(root, u"format");
    if (!isJsonObject(root) || !isText(format) ||
        format.toString() != QLatin1String("davo-data-pack-manifest"))
        throw DataPackFormatError(QStringLiteral("Bu bir veri paketi manifesti değil."));
    const QVariant version = jsonMember(root, u"version");
    const QVariant file = jsonMember(root, u"file");
    const QVariant sha = jsonMember(root, u"sha256");
    if (!isText(version) || !isText(file) || !isText(sha))
        throw DataPackFormatError(QStringLiteral("Manifest eksik: version, file, sha256 gerekli."));

    DataPackManifest m;
    m.version = version.toString();
    m.file = file.toString();
    m.bytes = optionalCount(root, u"bytes", QStringLiteral("manifest"), kRangeMessage);
    m.sha256 = sha.toString().toLower();

    const QVariant counts = jsonMember(root, u"counts");
    // The parsed header is thrown away, so only an exception from fromMap has an effect here: it
    // stops the manifest. Counts that are missing or not an object skip this check.
    if (isJsonObject(counts)) {
        OrderedRecord triple;
        triple.set(QStringLiteral("version"), version);
        triple.set(QStringLiteral("createdAt"), jsonMember(root, u"createdAt"));
        triple.set(QStringLiteral("counts"), counts);
        DataPackHeader::fromMap(QVariant::fromValue(triple));
    }

    m.announcements = parseAnnouncementsLenient(jsonMember(root, u"announcements"));
    m.events = parseEventsLenient(jsonMember(root, u"events"));

    const QVariant extras = jsonMember(root, u"extras");
    if (!isMissing(extras)) {
        if (!isList(extras)) throwTypeError(QStringLiteral("manifest.extras"), "liste", extras);
        for (const QVariant& item : extras.toList())
            if (std::optional<DataPackExtra> e = DataPackExtra::tryParse(item))
                m.extras.append(std::move(*e));
    }

    m.appVersion = versionOrNull(jsonMember(root, u"appVersion"));
    m.minAppVersion = versionOrNull(jsonMember(root, u"minAppVersion"));
    const QVariant appUrl = jsonMember(root, u"appUrl");
    if (isText(appUrl)) m.appUrl = appUrl.toString();

    const QVariant deltas = jsonMember(root, u"deltas");
    // Unlike extras, a value that is not a list is ignored. With no deltas, deltaFor returns none
    // and the full pack remains usable.
    if (isList(deltas))
        for (const QVariant& item : deltas.toList())
            if (std::optional<DataPackDelta> d = DataPackDelta::tryParse(item))
                m.deltas.append(std::move(*d));

    m.filesBaseUrl = baseUrlOrNull(jsonMember(root, u"filesBaseUrl"));
    return m;
}

std::optional<DataPackDelta> DataPackManifest::deltaFor(const std::optional<QString>& installed) const {
    if (!installed || bytes <= 0) return std::nullopt;
    // List order decides, not the smallest size. With a full pack of 1000 bytes, a delta of 499
    // passes (499 < 501) and one of 500 does not (500 < 500).
    for (const DataPackDelta& d : deltas)
        // d < full − d is "doubled, below the full size" without the doubling that could overflow.
        if (d.from == *installed && d.bytes < bytes - d.bytes) return d;
    return std::nullopt;
}

}  // namespace davo
