#include "datapacks/record_line_reader.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/net/pack_json.h"
#include "datapacks/pack_values.h"

namespace davo {
namespace {

// The entry the general reader gives: JSON into Qt values, then the store's conversion.
StoredEntry generalEntry(const QByteArray& line) {
    const std::optional<QVariant> parsed = parsePackJson(QString::fromUtf8(line));
    if (!parsed) throw std::runtime_error("not JSON");
    const QString kind = jsonMember(*parsed, u"k").toString();
    const QVariant v = jsonMember(*parsed, u"v");
    const QString id = jsonMember(v, kind == u"d" ? u"barcode" : kind == u"x" ? u"m" : u"id").toString();
    if (kind == u"x") {
        QStringList entries;
        for (const QVariant& e : jsonMember(v, u"e").toList()) entries << e.toString();
        return toStoredEntry(id, entries);
    }
    return toStoredEntry(id, v);
}

TEST(RecordLineReaderTest, PlainRecordsGiveWhatTheGeneralReaderGives) {
    const QList<QByteArray> lines{
        R"({"k":"m","v":{"id":"m1","title":"Menü","parentId":null,"sortOrder":3,"isPublished":true}})",
        // Numbers: integers at the edges, too large for an integer, fractions, exponents, signed zeros.
        R"({"v":{"barcode":"869","price":41.37,"big":12345678901234567890,"min":-9223372036854775808,)"
        R"("max":9223372036854775807,"below":-9223372036854775809,"e":1.5e3,"E":2E-3,"z":-0.0,"zi":-0,)"
        R"("small":1e-300,"f":false},"k":"d"})",
        // White space everywhere, every escape, nested lists and objects.
        " { \"k\" : \"c\" , \"v\" : { \"id\" : \"c\\u00e7\\u0130\\u20ac\\u0000\\\"\\\\\\/\\b\\f\\n\\r\\t\" "
        ",\r\n"
        "\t\"list\" : [ 1 , [ 2 , { \"a\" : [ ] } ] , \"x\" ] , \"o\" : { } } } ",
        R"({"k":"x","v":{"m":"m1","e":["K1","Başlık","K2","İkinci"]}})",
        R"({"k":"x","v":{"e":[],"m":"m2","not":"kept"}})",
    };
    for (const QByteArray& line : lines) {
        const std::optional<RecordLine> fast = readRecordLine(line);
        ASSERT_TRUE(fast) << line.toStdString();
        const StoredEntry expected = generalEntry(line);
        EXPECT_TRUE(fast->entry.first == expected.first) << line.toStdString();
        EXPECT_TRUE(fast->entry.second == expected.second) << line.toStdString() << "\n"
                                                           << fast->entry.second.toString() << "\n"
                                                           << expected.second.toString();
        // Members keep the pack's order, as the general reader keeps it (map equality ignores it).
        EXPECT_EQ(fast->entry.second.toString(), expected.second.toString()) << line.toStdString();
        EXPECT_EQ(QString::fromStdString(std::string(fast->entry.first.asString())), fast->id);
    }
    EXPECT_EQ(readRecordLine(lines[3])->kind, 'x');
}

// Anything else goes to the general reader, which judges it: errors are reported there.
TEST(RecordLineReaderTest, LeavesEverythingElseToTheGeneralReader) {
    const QList<QByteArray> lines{
        R"({"k":"m","v":{"id":"a","id":"b"}})",                       // a repeated name keeps its first place
        R"({"k":"m","k":"m","v":{"id":"a"}})",                        //
        R"({"k":"m","v":{"id":"a"},"format":"x"})",                   // a member besides k and v
        R"({"k":"v","v":{"id":"a"}})",                                // another kind
        R"({"k":"dm","v":{"id":"a"}})",                               //
        R"({"k":1,"v":{"id":"a"}})",                                  //
        R"({"k":"m","v":{"title":"no id"}})",                         // no id, or not a text
        R"({"k":"m","v":{"id":5}})",                                  //
        R"({"k":"m","v":[1]})",                                       // v not an object
        R"({"k":"x","v":{"m":"m1","e":["a",1]}})",                    // a code list of other than texts
        R"({"k":"x","v":{"m":"m1"}})",                                //
        R"({"k":"m","v":{"id":"a","t":"\ud83d\ude00"}})",             // surrogate escapes
        R"({"k":"m","v":{"id":"a","n":1e400}})",                      // out of range
        R"({"k":"m","v":{"id":"a","n":1e-400}})",                     //
        R"({"k":"m","v":{"id":"a","n":4e-320}})",                     // below the normal doubles
        R"({"k":"m","v":{"id":"a","n":01}})",                         // syntax errors
        R"({"k":"m","v":{"id":"a","n":1.}})",                         //
        R"({"k":"m","v":{"id":"a",}})",                               //
        R"({"k":"m","v":{"id":"a"}} x)",                              //
        R"({"k":"m","v":{"id":"a","t":"tab	in text"}})",         //
        R"({"k":"m","v":{"id":"a","t":"\x"}})",                       //
        R"({"k":"m","v":{"id":"a","t":tru}})",                        //
        "\xEF\xBB\xBF{\"k\":\"m\",\"v\":{\"id\":\"a\"}}",             // a byte order mark
        "{\"k\":\"m\",\"v\":{\"id\":\"\xC3\"}}",                      // not UTF-8
        R"({"k":"m","v":{"id":")" + QByteArray(256, 'a') + R"("}})",  // a key the store cannot hold
        "",
    };
    for (const QByteArray& line : lines) EXPECT_FALSE(readRecordLine(line)) << line.toStdString();
}

}  // namespace
}  // namespace davo
