#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QVarLengthArray>

#include "utils/csv_tokenizer.h"

namespace davo {

// Reads the rows of CSV bytes one at a time, the way decodeCsv reads decodeCsvText(bytes) with
// every "\r\n" made "\n" first (as the callers of decodeCsv do), without
// holding the file's text or its cells: one row's fields at a time, as views that stay valid
// until the next call of next(). Fields are split on bytes by the same rules (the delimiter,
// quotes and line breaks are ASCII, which neither UTF-8 nor Windows-1254 uses inside another
// character) and only then turned into text.
class CsvRowReader {
public:
    explicit CsvRowReader(const QByteArray& bytes, QChar delimiter = u';');

    // The file's first line (up to the first line break), for choosing the delimiter.
    QString firstLine() const;

    // Moves to the next row that has a non-empty field; false at the end.
    bool next();
    qsizetype fieldCount() const { return fields_.size(); }
    QStringView field(qsizetype i) const {
        const Span s = fields_[i];
        return QStringView(text_.constData() + s.begin, s.end - s.begin);
    }

    // Where the row after the last one read begins; seek() starts reading there again (0: the
    // first row).
    qsizetype position() const { return at_; }
    void seek(qsizetype at) { at_ = at; }
    void setDelimiter(QChar delimiter) { delimiter_ = char(delimiter.unicode()); }
    // Line breaks from `at` to the end: an upper bound for the rows still to come.
    qsizetype linesFrom(qsizetype at) const;

private:
    struct Span {
        qsizetype begin, end;
    };
    // The row as readCsvRow hands it over.
    template <CsvQuotedCrLf, typename Char, typename Row>
    friend const Char* readCsvRow(const Char* p, const Char* end, Char delimiter, Row& row);
    bool fieldEmpty() const { return text_.size() == fieldStart_; }
    void append(const char* from, const char* to);
    void appendQuote() { text_.append(QChar(u'"')); }
    void endField();

    QByteArray bytes_;
    qsizetype start_ = 0;  // past a UTF-8 byte-order mark
    qsizetype at_ = 0;
    bool utf8_ = true;
    char delimiter_;
    QStringDecoder decoder_;
    QString text_;  // the current row's fields one after another
    QVarLengthArray<Span, 32> fields_;
    qsizetype fieldStart_ = 0;
    bool anyText_ = false;  // a field of the current row holds text
};

}  // namespace davo
