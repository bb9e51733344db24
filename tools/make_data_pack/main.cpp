// make_data_pack: writes a DAVO data pack (gzip of JSON lines) from files of record lines.
//
//   make_data_pack --version V [--delta-from OLD] [--extra-id ID --extra-root MENU]
//                  [--created-at TEXT] [--count-files | --no-count-files] -o OUT.ndjson.gz IN...
//   make_data_pack --manifest TEMPLATE.json --files DIR [--files DIR...] -o manifest.json
//
// An input may begin with a pack header line ({"format": …}): its version, creation time and
// extra serve where no option gives them. In the second form the template's full pack and each
// of its extras get "bytes" and "sha256" of their file (found in the folders), and the version
// of the full pack's header where the template names none.
//
// Each input holds one record line per line, exactly as in a pack: {"k":"m","v":{...}}. Blank
// lines and lines beginning with "#" are skipped; an input whose name ends in ".gz" is gunzipped first. An
// embedded document ({"k":"f"}) may name a file with "path" (relative to its input file) in place of "b64";
// the tool embeds it with its SHA-256. The header gets the format, version, creation time, counts (distinct
// ids of each kind) and, for a delta, the number of listed deletions; a delta's "result" is taken from a line
// {"k":"result","v":{...}} when one is given.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>

#include "core/net/pack_json.h"
#include "core/ordered_record.h"
#include "datapacks/data_pack_writer.h"
#include "datapacks/pack_digest.h"
#include "datapacks/pack_stream.h"
#include "datapacks/pack_values.h"

using namespace davo;

namespace {

int usage(const char* why) {
    std::fprintf(stderr, "make_data_pack: %s\n", why);
    std::fprintf(stderr,
                 "usage: make_data_pack --version V [--delta-from OLD] [--extra-id ID --extra-root MENU]\n"
                 "                      [--created-at TEXT] [--count-files|--no-count-files] -o OUT IN...\n");
    return 2;
}

// What the header line of an input pack says.
struct InputHeader {
    QString version;
    QString createdAt;
    QVariant extra;
};

bool addInput(DataPackWriter& writer, const QString& path, OrderedRecord& result, InputHeader& header,
              QString& error) {
    // A gzip input (a converter's output, such as the drug records) is read whole.
    QByteArray text;
    try {
        if (path.endsWith(u".gz")) {
            ByteChunkSource chunks = gunzip(fileChunks(path));
            while (const std::optional<QByteArray> chunk = chunks()) text += *chunk;
        } else {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                error = path + ": " + file.errorString();
                return false;
            }
            text = file.readAll();
        }
    } catch (const std::exception& e) {
        error = path + ": " + QString::fromUtf8(e.what());
        return false;
    }
    const QString dir = QFileInfo(path).absolutePath();
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const std::optional<QVariant> value = parsePackJson(line);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(number);
        // A pack's own header line: its version serves when none was given, its counts are
        // worked out again.
        if (value && isJsonObject(*value) && isMissing(jsonMember(*value, u"k")) &&
            isText(jsonMember(*value, u"format"))) {
            if (header.version.isEmpty() && isText(jsonMember(*value, u"version")))
                header.version = jsonMember(*value, u"version").toString();
            if (header.createdAt.isEmpty() && isText(jsonMember(*value, u"createdAt")))
                header.createdAt = jsonMember(*value, u"createdAt").toString();
            if (!header.extra.isValid() && isJsonObject(jsonMember(*value, u"extra")))
                header.extra = jsonMember(*value, u"extra");
            continue;
        }
        if (!value || !isJsonObject(*value) || !isText(jsonMember(*value, u"k"))) {
            error = where + ": not a record line {\"k\": …, \"v\": …}";
            return false;
        }
        const QString kind = jsonMember(*value, u"k").toString();
        QVariant v = jsonMember(*value, u"v");
        if (kind == u"result") {
            if (const OrderedRecord* r = asOrderedRecord(v)) result = *r;
            continue;
        }
        if (kind == u"f" && isText(jsonMember(v, u"path")) && asOrderedRecord(v)) {
            OrderedRecord doc = *asOrderedRecord(v);
            QFile bytesFile(QFileInfo(dir + u'/' + doc.value(u"path").toString()).absoluteFilePath());
            if (!bytesFile.open(QIODevice::ReadOnly)) {
                error = where + ": " + bytesFile.fileName() + ": " + bytesFile.errorString();
                return false;
            }
            const QByteArray bytes = bytesFile.readAll();
            doc.remove(u"path");
            OrderedRecord out;
            out.set(QStringLiteral("id"), doc.value(u"id"));
            out.set(QStringLiteral("b64"), QString::fromLatin1(bytes.toBase64()));
            out.set(QStringLiteral("sha256"),
                    QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            for (const auto& [k, m] : doc.members)
                if (k != u"id" && k != u"b64" && k != u"sha256") out.set(k, m);
            v = QVariant::fromValue(out);
        }
        writer.record(kind, v);
    }
    return true;
}

// The first line of a gzip pack, as JSON.
std::optional<QVariant> packHeader(const QString& path) {
    try {
        ByteChunkSource lines = gunzip(fileChunks(path));
        QByteArray head;
        while (const std::optional<QByteArray> chunk = lines()) {
            head += *chunk;
            const qsizetype eol = head.indexOf('\n');
            if (eol >= 0) return parsePackJson(QString::fromUtf8(head.left(eol)));
        }
    } catch (...) {
    }
    return std::nullopt;
}

// Fills in a manifest: the full pack's version (from its header), and for the pack and each
// extra its "bytes" and "sha256", each file looked up in the folders given.
int writeManifest(const QString& templatePath, const QStringList& folders, const QString& output) {
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly)) return usage(qPrintable("cannot read " + templatePath));
    std::optional<QVariant> parsed = parsePackJson(QString::fromUtf8(in.readAll()));
    if (!parsed || !asOrderedRecord(*parsed)) return usage("the manifest template is not a JSON object");
    OrderedRecord manifest = *asOrderedRecord(*parsed);
    auto locate = [&folders](const QString& file) -> QString {
        for (const QString& dir : folders)
            if (QFileInfo::exists(dir + u'/' + file)) return dir + u'/' + file;
        return {};
    };
    auto describe = [&locate](OrderedRecord& entry) -> bool {
        const QString path = locate(entry.value(u"file").toString());
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "make_data_pack: no file %s\n", qPrintable(entry.value(u"file").toString()));
            return false;
        }
        const QByteArray bytes = f.readAll();
        entry.set(QStringLiteral("bytes"), qint64(bytes.size()));
        entry.set(QStringLiteral("sha256"), dataPackSha256(bytes));
        if (isMissing(entry.value(u"version")))
            if (const std::optional<QVariant> h = packHeader(path); h && isText(jsonMember(*h, u"version")))
                entry.set(QStringLiteral("version"), jsonMember(*h, u"version"));
        return true;
    };
    if (!describe(manifest)) return 1;
    QVariantList extras;
    for (const QVariant& e : manifest.value(u"extras").toList()) {
        OrderedRecord extra = asOrderedRecord(e) ? *asOrderedRecord(e) : OrderedRecord();
        if (!describe(extra)) return 1;
        extras.append(QVariant::fromValue(extra));
    }
    if (!extras.isEmpty()) manifest.set(QStringLiteral("extras"), extras);
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(writePackJson(QVariant::fromValue(manifest)) + '\n') < 0 || !out.commit()) {
        std::fprintf(stderr, "make_data_pack: %s: %s\n", qPrintable(output), qPrintable(out.errorString()));
        return 1;
    }
    std::printf("%s: version %s\n", qPrintable(output), qPrintable(manifest.value(u"version").toString()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString version, deltaFrom, extraId, extraRoot, output, createdAt, manifestTemplate;
    QStringList folders;
    int countFiles = -1;
    QStringList inputs;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == u"--version")
            version = next();
        else if (a == u"--delta-from")
            deltaFrom = next();
        else if (a == u"--extra-id")
            extraId = next();
        else if (a == u"--extra-root")
            extraRoot = next();
        else if (a == u"--created-at")
            createdAt = next();
        else if (a == u"--count-files")
            countFiles = 1;
        else if (a == u"--no-count-files")
            countFiles = 0;
        else if (a == u"--manifest")
            manifestTemplate = next();
        else if (a == u"--files")
            folders.append(next());
        else if (a == u"-o")
            output = next();
        else if (a.startsWith(u'-'))
            return usage(qPrintable("unknown option " + a));
        else
            inputs.append(a);
    }
    if (output.isEmpty()) return usage("-o is required");
    if (!manifestTemplate.isEmpty()) return writeManifest(manifestTemplate, folders, output);
    if (extraId.isEmpty() != extraRoot.isEmpty()) return usage("--extra-id and --extra-root go together");

    DataPackWriter writer(version);
    OrderedRecord result;
    InputHeader header;
    for (const QString& in : inputs) {
        QString error;
        if (!addInput(writer, in, result, header, error)) {
            std::fprintf(stderr, "make_data_pack: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (version.isEmpty()) version = header.version;
    if (version.isEmpty()) return usage("--version is required (or an input with a header line)");
    writer.header.set(QStringLiteral("version"), version);
    if (createdAt.isEmpty()) createdAt = header.createdAt;
    if (createdAt.isEmpty()) createdAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    writer.header.set(QStringLiteral("createdAt"), createdAt);
    if (!deltaFrom.isEmpty()) {
        writer.header.set(QStringLiteral("format"), QStringLiteral("davo-data-pack-delta"));
        writer.header.set(QStringLiteral("from"), deltaFrom);
    }
    if (!extraId.isEmpty()) {
        OrderedRecord extra;
        extra.set(QStringLiteral("id"), extraId);
        extra.set(QStringLiteral("root"), extraRoot);
        writer.header.set(QStringLiteral("extra"), QVariant::fromValue(extra));
    } else if (header.extra.isValid()) {
        writer.header.set(QStringLiteral("extra"), header.extra);
    }
    if (countFiles >= 0) writer.setCountFiles(countFiles == 1);
    if (!deltaFrom.isEmpty()) {
        if (result.members.isEmpty()) return usage("a delta needs a line {\"k\":\"result\",\"v\":{…}}");
        writer.header.set(QStringLiteral("result"), QVariant::fromValue(result));
    }

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(writer.gzip()) < 0 || !out.commit()) {
        std::fprintf(stderr, "make_data_pack: %s: %s\n", qPrintable(output), qPrintable(out.errorString()));
        return 1;
    }
    const OrderedRecord counts = *asOrderedRecord(writer.finalHeader().value(u"counts"));
    std::printf("%s: %s\n", qPrintable(output), writePackJson(QVariant::fromValue(counts)).constData());
    return 0;
}
