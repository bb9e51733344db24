#include "utils/xlsx_book.h"

#include <zip.h>

#include <QLocale>
#include <QXmlStreamReader>

namespace davo {

namespace {

const char* const kNotXlsx = "Dosya açılamadı; geçerli bir .xlsx değil.";

QString tr(const char* text) {
    return QString::fromUtf8(text);
}

QString count(qint64 n) {
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n);
}

QString megabytes(qint64 bytes) {
    return count(bytes >> 20) + QStringLiteral(" MB");
}

// Each refusal names the bound that was passed.
[[noreturn]] void tooBig(const QString& what) {
    throw XlsxException(
        QStringLiteral("Dosya çok büyük ya da bozuk: %1. Raporu daha kısa bir aralıkla yeniden alın.")
            .arg(what));
}

[[noreturn]] void cellTextTooLong(const QString& entry, qint64 limit) {
    tooBig(
        QStringLiteral("%1 içinde bir hücrenin metni %2 karakter sınırını aşıyor").arg(entry, count(limit)));
}

// What a text costs in memory: its heap block (header, UTF-16 characters, terminator) as the
// allocator hands it out; an empty text has none.
qint64 textBytes(qsizetype chars) {
    if (chars == 0) return 0;
    return (qint64(chars) * 2 + 2 + 16 + 8 + 15) & ~qint64(15);
}

// Inflates one entry in chunks and feeds them to the XML reader; `token` sees every token.
template <typename OnToken>
void streamEntry(zip_t* archive, zip_uint64_t index, const QString& name, const XlsxLimits& limits,
                 OnToken&& token) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) throw XlsxException(tr(kNotXlsx));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, &zip_fclose);

    QXmlStreamReader xml;
    // True when at least one token came out of what was handed in so far.
    auto drain = [&] {
        bool any = false;
        for (;;) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::Invalid) break;
            any = true;
            token(xml, t);
            if (t == QXmlStreamReader::EndDocument) break;
        }
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw XlsxException(QStringLiteral("Dosya bozuk görünüyor; %1 okunamadı (satır %2).")
                                    .arg(name)
                                    .arg(xml.lineNumber()));
        return any;
    };
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    qint64 pending = 0;  // bytes handed in since the last token: the reader holds them whole
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0) throw XlsxException(tr(kNotXlsx));
        if (n == 0) break;
        total += n;
        if (total > limits.maxEntryBytes)
            tooBig(QStringLiteral("%1 açıldığında %2 sınırını aşıyor")
                       .arg(name, megabytes(limits.maxEntryBytes)));
        xml.addData(QByteArray(chunk.constData(), qsizetype(n)));
        pending = drain() ? 0 : pending + n;
        if (pending > limits.maxTokenBytes)
            tooBig(QStringLiteral("%1 içinde tek bir etiket ya da metin %2 sınırını aşıyor")
                       .arg(name, megabytes(limits.maxTokenBytes)));
    }
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError || !xml.atEnd())
        throw XlsxException(QStringLiteral("Dosya bozuk görünüyor; %1 okunamadı (satır %2).")
                                .arg(name)
                                .arg(xml.lineNumber()));
}

QStringList readSharedStrings(zip_t* archive, zip_uint64_t index, const XlsxLimits& limits) {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    QStringList strings;
    qint64 held = 0;
    QString current;
    int depth = 0;
    int siDepth = -1;
    int openT = 0;
    streamEntry(archive, index, name, limits, [&](QXmlStreamReader& xml, QXmlStreamReader::TokenType t) {
        switch (t) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (siDepth < 0 && xml.name() == u"si") {
                    siDepth = depth;
                    current.resize(0);
                } else if (siDepth >= 0 && xml.name() == u"t") {
                    ++openT;
                }
                break;
            case QXmlStreamReader::EndElement:
                if (siDepth >= 0 && depth > siDepth && xml.name() == u"t" && openT > 0) --openT;
                if (depth == siDepth) {
                    held += qint64(sizeof(QString)) + textBytes(current.size());
                    if (held > limits.maxSharedStringBytes)
                        tooBig(QStringLiteral("paylaşılan metinler bellekte %1 sınırını aşıyor")
                                   .arg(megabytes(limits.maxSharedStringBytes)));
                    strings << QString(current.constData(), current.size());
                    current.resize(0);
                    siDepth = -1;
                    openT = 0;
                }
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (siDepth >= 0 && openT > 0) {
                    current += xml.text();
                    if (current.size() > limits.maxCellChars) cellTextTooLong(name, limits.maxCellChars);
                }
                break;
            default:
                break;
        }
    });
    return strings;
}

// Column index of a reference such as "AA5" (26); -1 when it does not begin with a capital
// letter or lies beyond XFD.
int columnOf(QStringView ref) {
    int number = 0;
    qsizetype i = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch < u'A' || ch > u'Z') break;
        number = number * 26 + (ch - u'A' + 1);
        if (number > XlsxBook::kMaxColumns) return -1;
    }
    return i == 0 ? -1 : number - 1;
}

}  // namespace

XlsxBook XlsxBook::read(const QByteArray& bytes, const XlsxLimits& limits) {
    XlsxBook book;
    book.bytes_ = bytes;
    book.limits_ = limits;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(book.bytes_.constData(), zip_uint64_t(book.bytes_.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw XlsxException(tr(kNotXlsx));
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        throw XlsxException(tr(kNotXlsx));
    }
    book.zip_.reset(archive, [](zip_t* z) { zip_discard(z); });

    const zip_int64_t shared = zip_name_locate(archive, "xl/sharedStrings.xml", ZIP_FL_ENC_RAW);
    if (shared >= 0) book.sharedStrings_ = readSharedStrings(archive, zip_uint64_t(shared), limits);
    return book;
}

QStringList XlsxBook::sheetNames() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(zip_.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip_.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        const QString name = QString::fromUtf8(raw);
        if (name.startsWith(QLatin1String("xl/worksheets/sheet")) && name.endsWith(QLatin1String(".xml")))
            names << name;
    }
    names.sort();
    return names;
}

CellTable XlsxBook::rows(const QString& entryName) const {
    CellTable rows;
    readRows(entryName, [&rows](CellRow& row) { rows.append(std::move(row)); });
    return rows;
}

void XlsxBook::readRows(const QString& entryName, const std::function<void(CellRow&)>& take) const {
    const zip_int64_t index = zip_name_locate(zip_.get(), entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (index < 0) throw XlsxException(QStringLiteral("Sayfa bulunamadı: ") + entryName);

    CellRow row;
    qsizetype lastWidth = 0;  // rows of a sheet tend to have one width; growing cell by cell is slow
    qint64 slots = 0;
    qint64 held = 0;  // memory the rows hold so far
    int depth = 0;
    int rowDepth = -1;
    int cellDepth = -1;
    int column = -1;
    int nextColumn = 0;  // where a cell without its optional "r" reference goes
    bool inlineText = false;
    bool sharedIndex = false;
    bool seenV = false;
    bool hasV = false;
    int vDepth = -1;
    int openT = 0;
    QString text;

    auto finishCell = [&] {
        if (column < 0) return;
        QVariant value;
        if (inlineText) {
            value = text;
        } else if (hasV) {
            if (sharedIndex) {
                bool ok = false;
                const qlonglong at = text.toLongLong(&ok);
                if (ok && at >= 0 && at < sharedStrings_.size()) value = sharedStrings_.at(qsizetype(at));
            } else {
                value = QString(text.constData(), text.size());  // no room to spare
                held += textBytes(text.size());
            }
        }
        if (row.size() <= column) row.resize(column + 1);
        row[column] = value;
        nextColumn = column + 1;
    };

    streamEntry(
        zip_.get(), zip_uint64_t(index), entryName, limits_,
        [&](QXmlStreamReader& xml, QXmlStreamReader::TokenType t) {
            switch (t) {
                case QXmlStreamReader::StartElement: {
                    ++depth;
                    const QStringView name = xml.name();
                    if (rowDepth < 0) {
                        if (name == u"row") {
                            rowDepth = depth;
                            row = CellRow();
                            row.reserve(lastWidth);
                            nextColumn = 0;
                        }
                    } else if (cellDepth < 0) {
                        if (depth == rowDepth + 1 && name == u"c") {
                            cellDepth = depth;
                            const QXmlStreamAttributes attrs = xml.attributes();
                            // Some writers leave "r" out; such cells follow the one before.
                            if (attrs.hasAttribute(QLatin1String("r")))
                                column = columnOf(attrs.value(QLatin1String("r")));
                            else
                                column = nextColumn < XlsxBook::kMaxColumns ? nextColumn : -1;
                            const QStringView type = attrs.value(QLatin1String("t"));
                            inlineText = type == u"inlineStr";
                            sharedIndex = type == u"s";
                            seenV = hasV = false;
                            vDepth = -1;
                            openT = 0;
                            text.resize(0);
                        }
                    } else if (inlineText) {
                        if (name == u"t") ++openT;
                    } else if (!seenV && depth == cellDepth + 1 && name == u"v") {
                        seenV = hasV = true;
                        vDepth = depth;
                    }
                    break;
                }
                case QXmlStreamReader::EndElement:
                    if (cellDepth >= 0) {
                        if (depth == vDepth) vDepth = -1;
                        if (inlineText && openT > 0 && depth > cellDepth && xml.name() == u"t") --openT;
                        if (depth == cellDepth) {
                            finishCell();
                            cellDepth = -1;
                        }
                    }
                    if (depth == rowDepth) {
                        lastWidth = std::min<qsizetype>(row.size(), 1024);
                        // A row held with room it does not use would cost the room too.
                        if (row.capacity() > row.size()) row.squeeze();
                        slots += std::max<qsizetype>(1, row.size());
                        // The row in the table (with the table's room to grow) and its cells.
                        held += qint64(sizeof(CellRow)) * 3 / 2 +
                                (row.isEmpty() ? 0 : 24 + qint64(sizeof(QVariant)) * row.size());
                        if (slots > limits_.maxCells)
                            tooBig(QStringLiteral("%1 içinde %2 hücre sınırı aşılıyor")
                                       .arg(entryName, count(limits_.maxCells)));
                        if (held > limits_.maxSheetBytes)
                            tooBig(QStringLiteral("%1 bellekte %2 sınırını aşıyor")
                                       .arg(entryName, megabytes(limits_.maxSheetBytes)));
                        take(row);
                        row = CellRow();
                        rowDepth = -1;
                    }
                    --depth;
                    break;
                case QXmlStreamReader::Characters:
                    if (cellDepth >= 0 && ((inlineText && openT > 0) || (!inlineText && vDepth >= 0))) {
                        text += xml.text();
                        if (text.size() > limits_.maxCellChars)
                            cellTextTooLong(entryName, limits_.maxCellChars);
                    }
                    break;
                default:
                    break;
            }
        });
}

}  // namespace davo
