/*
 * Checks CSV reading from bytes to rows: the text encoding, the choice of delimiter and the
 * splitting into fields. One table of inputs goes through two readers, decodeCsv on decoded text
 * and CsvRowReader on the raw bytes, and both must give the same rows. A change to the splitting
 * rules therefore has to be made in both.
 */
#include "utils/csv_decoder.h"

#include <gtest/gtest.h>

#include "utils/csv_rows.h"

using namespace davo;

namespace {
CellRow row(std::initializer_list<const char*> cells) {
    CellRow r;
    for (const char* c : cells) r << QString::fromUtf8(c);
    return r;
}

// Every row the byte reader gives, its fields as texts.
CellTable streamed(const QByteArray& bytes, char delimiter) {
    CsvRowReader reader(bytes, QChar(delimiter));
    CellTable rows;
    // The reader starts before the first row, so next() comes ahead of any field access. The
    // fields are copied out as texts before it moves on.
    while (reader.next()) {
        CellRow cells;
        for (qsizetype i = 0; i < reader.fieldCount(); ++i) cells << reader.field(i).toString();
        rows << cells;
    }
    return rows;
}

}  // namespace

// Both readers on the same input: decodeCsv over the text with line ends folded first (as its
// callers hand it over), and the byte reader straight over the bytes.
TEST(CsvDecoder, SplitsQuotesLineEndsAndDropsBlankRows) {
    // Used once bare and once in quotes, so both ways of reading a field have to carry 100000
    // characters.
    const QByteArray longField(100000, 'x');
    // A quote opens a quoted field just at the field's start, so 5" disk keeps its quote. After
    // the closing quote the rest up to the delimiter is taken as written: "a"b"c" gives ab"c".
    // Rows whose fields are all empty are dropped, quoted or not, which is why a lone quote gives
    // no row at all.
    struct Case {
        const char* name;
        QByteArray bytes;
        char delimiter;
        CellTable rows;
    } cases[] = {
        {"plain", "a;b\nc;d\n", ';', {row({"a", "b"}), row({"c", "d"})}},
        {"no final line end", "a;b\nc;d", ';', {row({"a", "b"}), row({"c", "d"})}},
        {"CR and CRLF", "a\rb\r\nc", ';', {row({"a"}), row({"b"}), row({"c"})}},
        {"lone CRs and a CR before CRLF", "\ra\r\r\nb\r", ';', {row({"a"}), row({"b"})}},
        {"blank lines and all-empty rows", "\n\na;b\n;;\n\nc\n", ';', {row({"a", "b"}), row({"c"})}},
        {"untrimmed, empty fields kept", " a ;;b;\n", ';', {row({" a ", "", "b", ""})}},
        {"quoted delimiter, quote, line break",
         "\"1.234,56\",\"a \"\"b\"\"\",\"x\ny\"\nz",
         ',',
         {row({"1.234,56", "a \"b\"", "x\ny"}), row({"z"})}},
        {"CRLF inside quotes reads as LF, a CR before it stays",
         "\"a\r\nb\";\"c\r\r\nd\";\"e\rf\"\r\n",
         ';',
         {row({"a\nb", "c\r\nd", "e\rf"})}},
        {"quote inside an unquoted field", "5\" disk;b\"\"c", ';', {row({"5\" disk", "b\"\"c"})}},
        {"text after the closing quote kept",
         "\"a\"b\"c\";\" x \" ;\"\"\"\"",
         ';',
         {row({"ab\"c\"", " x  ", "\""})}},
        {"empty quoted field", "\"\";x", ';', {row({"", "x"})}},
        {"only empty quoted fields", "\"\";\"\"\n\"\"", ';', {}},
        {"unterminated quote runs to the end", "\"a;b\nc", ';', {row({"a;b\nc"})}},
        {"unterminated after a doubled quote", "x;\"a\"\"", ';', {row({"x", "a\""})}},
        {"a lone quote", "\"", ';', {}},
        {"leading byte-order mark dropped", "\xEF\xBB\xBF\"a\";b", ';', {row({"a", "b"})}},
        {"Windows-1254 bytes", "\xDE;\"\xFD\"\n", ';', {row({"Ş", "ı"})}},
        {"very long fields",
         longField + ";\"" + longField + "\"\n",
         ';',
         {CellRow{QString::fromLatin1(longField), QString::fromLatin1(longField)}}},
    };
    for (const Case& c : cases) {
        QString text = decodeCsvText(c.bytes);
        // Folds CRLF and leaves a lone CR, which decodeCsv ends a line at outside quotes and keeps
        // inside them. The quoted c\r\r\nd becomes c\r\nd here, and the byte reader has to arrive
        // at the same text by itself.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        EXPECT_EQ(decodeCsv(text, QChar(c.delimiter)), c.rows) << c.name;
        EXPECT_EQ(streamed(c.bytes, c.delimiter), c.rows) << c.name;
    }
    // Without the folding, decodeCsv keeps a CRLF inside quotes as written.
    EXPECT_EQ(decodeCsv(QStringLiteral("\"a\r\nb\"\r\nc"), u';'), CellTable({row({"a\r\nb"}), row({"c"})}));
}

// A tie goes to the semicolon: "a;b,c" has one of each and "abc" has neither, and both give ';'.
// In "a;b,c,d" two commas beat one semicolon.
TEST(CsvDecoder, DelimiterIsCommaOnlyWhenCommasOutnumberSemicolons) {
    struct Case {
        const char* line;
        char delimiter;
    } cases[] = {{"a;b,c,d", ','}, {"a;b;c,d", ';'}, {"a;b,c", ';'}, {"abc", ';'}, {"a,b", ','}};
    for (const Case& c : cases)
        EXPECT_EQ(csvDelimiterOf(QString::fromUtf8(c.line)), QChar(c.delimiter)) << c.line;
}

TEST(CsvDecoder, TextIsUtf8ElseWindows1254) {
    // The leading byte-order mark is not part of the text.
    EXPECT_EQ(decodeCsvText("\xEF\xBB\xBF\xC3\x9Cr\xC3\xBCn Ad\xC4\xB1"), QStringLiteral("Ürün Adı"));
    // The same words as Windows-1254 bytes, and the euro sign of its 0x80 place.
    EXPECT_EQ(decodeCsvText("\xDCr\xFCn Ad\xFD \xDE\xFE\xD0\xF0\xDD \x80"),
              QStringLiteral("Ürün Adı ŞşĞğİ €"));
    // ASCII bytes mean the same in both encodings, so it doesn't matter which one is tried first.
    EXPECT_EQ(decodeCsvText("plain ascii"), QStringLiteral("plain ascii"));
}
