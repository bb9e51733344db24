#include "utils/csv_decoder.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
CellRow row(std::initializer_list<const char*> cells) {
    CellRow r;
    for (const char* c : cells) r << QString::fromUtf8(c);
    return r;
}
}  // namespace

TEST(CsvDecoder, SplitsQuotesLineEndsAndDropsBlankRows) {
    struct Case {
        const char* name;
        const char* text;
        char delimiter;
        CellTable rows;
    } cases[] = {
        {"plain", "a;b\nc;d\n", ';', {row({"a", "b"}), row({"c", "d"})}},
        {"no final line end", "a;b\nc;d", ';', {row({"a", "b"}), row({"c", "d"})}},
        {"CR and CRLF", "a\rb\r\nc", ';', {row({"a"}), row({"b"}), row({"c"})}},
        {"blank lines and all-empty rows", "\n\na;b\n;;\n\nc\n", ';', {row({"a", "b"}), row({"c"})}},
        {"untrimmed, empty fields kept", " a ;;b;\n", ';', {row({" a ", "", "b", ""})}},
        {"quoted delimiter, quote, line break",
         "\"1.234,56\",\"a \"\"b\"\"\",\"x\ny\"\nz",
         ',',
         {row({"1.234,56", "a \"b\"", "x\ny"}), row({"z"})}},
        {"quote inside an unquoted field", "5\" disk;b", ';', {row({"5\" disk", "b"})}},
        {"empty quoted field", "\"\";x", ';', {row({"", "x"})}},
        {"unterminated quote runs to the end", "\"a;b\nc", ';', {row({"a;b\nc"})}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeCsv(QString::fromUtf8(c.text), QChar(c.delimiter)), c.rows) << c.name;
}

TEST(CsvDecoder, DelimiterIsCommaOnlyWhenCommasOutnumberSemicolons) {
    struct Case {
        const char* line;
        char delimiter;
    } cases[] = {{"a;b,c,d", ','}, {"a;b;c,d", ';'}, {"a;b,c", ';'}, {"abc", ';'}, {"a,b", ','}};
    for (const Case& c : cases)
        EXPECT_EQ(csvDelimiterOf(QString::fromUtf8(c.line)), QChar(c.delimiter)) << c.line;
}

TEST(CsvDecoder, TextIsUtf8ElseWindows1254) {
    EXPECT_EQ(decodeCsvText("\xEF\xBB\xBF\xC3\x9Cr\xC3\xBCn Ad\xC4\xB1"), QStringLiteral("Ürün Adı"));
    // The same words as Windows-1254 bytes, and the euro sign of its 0x80 place.
    EXPECT_EQ(decodeCsvText("\xDCr\xFCn Ad\xFD \xDE\xFE\xD0\xF0\xDD \x80"),
              QStringLiteral("Ürün Adı ŞşĞğİ €"));
    EXPECT_EQ(decodeCsvText("plain ascii"), QStringLiteral("plain ascii"));
}
