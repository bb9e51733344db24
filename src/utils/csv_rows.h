#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QVarLengthArray>

namespace davo {

// Reads the rows of CSV bytes one at a time, the way decodeCsv reads decodeCsvText(bytes) with
// every "\r\n" made "\n" first, without holding the file's text or its cells: one row's fields
// at a time, as views that stay valid until the next call of next(). Fields are split on bytes
// (the delimiter, quotes and line breaks are ASCII, which neither UTF-8 nor Windows-1254 uses
// inside another character) and only then turned into text.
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
    void append(const char* from, const char* to);
    bool endField();  // true when the field holds text

    QByteArray bytes_;
    qsizetype start_ = 0;  // past a UTF-8 byte-order mark
    qsizetype at_ = 0;
    bool utf8_ = true;
    char delimiter_;
    QStringDecoder decoder_;
    QString text_;  // the current row's fields one after another
    QVarLengthArray<Span, 32> fields_;
    qsizetype fieldStart_ = 0;
};

}  // namespace davo
