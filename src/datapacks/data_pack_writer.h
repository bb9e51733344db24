#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/ordered_record.h"

namespace davo {

// Writes a data pack: the header line, the record lines in the order added, gzip. The header's
// `counts` (distinct ids per kind; `files` only when the pack carries documents) and, for a delta,
// `deletes` are filled in unless the header already holds them. Used by the pack tool, the tests
// and the benchmark.
class DataPackWriter {
public:
    // A full pack of the given version; set members of `header` for a delta or an extra.
    explicit DataPackWriter(const QString& version);

    OrderedRecord header;

    // One record line {"k": kind, "v": value}.
    void record(const QString& kind, const QVariant& value);
    // A line written exactly as given (tests of malformed packs).
    void rawLine(const QByteArray& line);

    void menu(const QVariant& node) { record(QStringLiteral("m"), node); }
    void content(const QVariant& item) { record(QStringLiteral("c"), item); }
    void drug(const QVariant& product) { record(QStringLiteral("d"), product); }
    void codeList(const QString& menuId, const QStringList& entries);
    void versions(const QString& contentId, const QVariant& list);
    // An embedded document; its digest is written unless `withDigest` is false.
    void document(const QString& id, const QByteArray& bytes, const QString& name, const QString& text = {},
                  bool withDigest = true);
    void remoteDocument(const QString& id, const QString& url, const QString& sha256, const QString& name,
                        qint64 size, const QString& text = {});
    void deletion(const QString& kind, const QStringList& ids);

    // Whether `counts` names `files` when the writer fills it in: by default only when documents
    // were added.
    void setCountFiles(bool count) { countFiles_ = count; }

    // The header as written: `counts` and `deletes` filled in where absent.
    OrderedRecord finalHeader() const;
    // The uncompressed text, lines ended by `eol`.
    QByteArray text(const QByteArray& eol = "\n") const;
    QByteArray gzip(const QByteArray& eol = "\n") const;

private:
    QList<QByteArray> lines_;
    QStringList kinds_;
    QList<QString> keys_;  // key of each record line ("" for raw lines)
    qint64 deletionIds_ = 0;
    int countFiles_ = -1;  // -1: decide by content
};

}  // namespace davo
