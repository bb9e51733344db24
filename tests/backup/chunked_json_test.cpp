/*
 * Checks the chunked JSON parser by itself, then the two readings that a restore makes of
 * data.json. In the first half a source cuts a text into pieces, a sink writes down what the
 * parser hands on, and parse() turns the run into an Outcome that is compared with tables of
 * cases. In the second half the JSON goes into a temporary file: outlineBackupJsonFile reads it
 * first, and BackupRecordStream takes that outline along for its own reading, so the order of the
 * two is fixed. refusalOf stops after the first reading, batchesOf does both.
 */
#include "backup/chunked_json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <string_view>

#include "backup/backup_extract.h"
#include "murv/object/value.h"

namespace davo {
namespace {

using namespace std::string_view_literals;

// Hands the text on in chunks of `size` bytes.
struct Chunks {
    // A view, not a copy: the chunks point straight into the caller's text, which has to outlive
    // the run.
    std::string_view text;
    std::size_t size;
    std::size_t at = 0;
    // Gives the next piece as a half-open range and false once the text is used up. Five bytes
    // with size 2 come as [0,2), [2,4), [4,5), then false. The size must be above zero, or `at`
    // would stand still and the same empty piece would come forever.
    bool next(const char*& begin, const char*& end) {
        if (at >= text.size()) return false;
        begin = text.data() + at;
        at = std::min(text.size(), at + size);
        end = text.data() + at;
        return true;
    }
};

// Writes the events down in a line: { } [ ] for containers, k"…" for keys, s"…" for texts,
// iN for integers, dN for doubles, t f n for the literals.
struct Events {
    std::string line;
    void put(std::string_view event) {
        // The blank goes before each event but the first, so the line has none at its ends and
        // compares directly with the expected text.
        if (!line.empty()) line += ' ';
        line += event;
    }
    // put() returns nothing; the comma runs it and then yields true, so this sink never turns an
    // event down. The handlers below do the same.
    bool null() { return put("n"), true; }
    bool boolean(bool v) { return put(v ? "t" : "f"), true; }
    bool integer(std::int64_t v) { return put("i" + std::to_string(v)), true; }
    bool number(double v) {
        char text[32];
        // Seventeen significant digits tell any two doubles apart, so a wrongly rounded last bit
        // shows up: 4.9e-324 is written as d4.9406564584124654e-324, while 1.5 stays d1.5. The
        // longest such text has 24 characters, which fits the buffer along with the d and the
        // closing nul.
        std::snprintf(text, sizeof text, "d%.17g", v);
        return put(text), true;
    }
    bool string(std::string_view v) { return put("s\"" + std::string(v) + "\""), true; }
    bool key(std::string_view v) { return put("k\"" + std::string(v) + "\""), true; }
    bool startObject() { return put("{"), true; }
    bool endObject() { return put("}"), true; }
    bool startArray() { return put("["), true; }
    bool endArray() { return put("]"), true; }
};

// What one run came to: the events of an accepted text, or the kind and place of a refusal.
struct Outcome {
    std::string events;
    JsonStop stop = JsonStop::none;
    std::int64_t byte = 0;
};

// Runs the parser once over `text`. The default cap of 1048576 bytes lies far above the tables'
// longest text, so tooLong can turn up just where a test passes a smaller cap.
Outcome parse(std::string_view text, std::size_t chunk, std::int64_t maxGap = 1 << 20) {
    Chunks source{text, chunk};
    Events sink;
    const JsonParseResult r = ChunkedJsonParser(source, sink, maxGap).run();
    // Events handed on before a refusal are dropped. "[1,]" has already given [ and i1 when it is
    // refused, yet its events compare as empty, which is what the table leaves for refused cases.
    return {r.stop == JsonStop::none ? sink.line : std::string(), r.stop, r.byte};
}

// Every case is read whole and in pieces as small as one byte: where a chunk ends (inside a
// text, an escape, a character or a number) changes nothing, the byte of a refusal included.
TEST(ChunkedJsonTest, AcceptsStrictJsonAndRefusesTheRestWhereverTheChunksEnd) {
    // The sv suffix matters: it keeps the full length of a literal, so the expected text of
    // "escaped nul" runs on past its \0 instead of ending there.
    struct Case {
        const char* label;
        std::string_view text;
        std::string_view events;  // empty when refused
        JsonStop stop = JsonStop::none;
        // Counted from 1, and 0 when accepted. It names the byte at which the text can no longer
        // be right: in "[1,]" that is the closing bracket, byte 4. A text that ends too early is
        // refused one past its last byte, so "" gives 1 and three blanks give 4. A number beyond
        // the double range is refused at its last digit, byte 7 in "[-1e400]".
        std::int64_t byte = 0;
    } cases[] = {
        {"containers", R"( {"a":1, "b" : [true,false,null,[]],"c":{}} )"sv,
         R"({ k"a" i1 k"b" [ t f n [ ] ] k"c" { } })"sv},
        {"scalar at the top", " \"x\"\r\n\t"sv, R"(s"x")"sv},
        {"byte order mark", "\xEF\xBB\xBF[1]"sv, "[ i1 ]"sv},
        {"escapes", R"(["\"\\\/\b\f\n\r\t\u0041\u00e7\u20AC"])"sv, "[ s\"\"\\/\b\f\n\r\tA\u00e7\u20ac\" ]"sv},
        {"surrogate pair", R"(["\ud83d\ude00"])"sv, "[ s\"\xF0\x9F\x98\x80\" ]"sv},
        {"escaped nul", R"(["a\u0000b"])"sv, "[ s\"a\0b\" ]"sv},
        {"multi-byte characters", "[\"\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"]"sv,
         "[ s\"\xC3\xA7\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\" ]"sv},
        {"integers at the edges", "[0,-0,-1,9223372036854775807,-9223372036854775808]"sv,
         "[ i0 i0 i-1 i9223372036854775807 i-9223372036854775808 ]"sv},
        {"integers beyond 64 bits", "[9223372036854775808,18446744073709551616,-9223372036854775809]"sv,
         "[ d9.2233720368547758e+18 d1.8446744073709552e+19 d-9.2233720368547758e+18 ]"sv},
        {"fractions and exponents", "[1.5,-0.0,1E2,2.5e+3,25e-1,1e-400,-0.0001e-400,4.9e-324]"sv,
         "[ d1.5 d-0 d100 d2500 d2.5 d0 d-0 d4.9406564584124654e-324 ]"sv},
        {"empty", ""sv, {}, JsonStop::syntax, 1},
        {"blanks only", "   "sv, {}, JsonStop::syntax, 4},
        {"trailing comma in a list", "[1,]"sv, {}, JsonStop::syntax, 4},
        {"trailing comma in an object", R"({"a":1,})"sv, {}, JsonStop::syntax, 8},
        {"missing value", R"({"a":})"sv, {}, JsonStop::syntax, 6},
        {"missing colon", R"({"a" 1})"sv, {}, JsonStop::syntax, 6},
        {"missing comma", "[1 2]"sv, {}, JsonStop::syntax, 4},
        {"key not a text", "{1:2}"sv, {}, JsonStop::syntax, 2},
        {"unclosed", "[1"sv, {}, JsonStop::syntax, 3},
        {"garbage after the value", R"({"a":1} x)"sv, {}, JsonStop::syntax, 9},
        {"second value", "{} {}"sv, {}, JsonStop::syntax, 4},
        {"leading zero", "01"sv, {}, JsonStop::syntax, 2},
        {"minus alone", "[-]"sv, {}, JsonStop::syntax, 3},
        {"plus sign", "+1"sv, {}, JsonStop::syntax, 1},
        {"point without digits", "1."sv, {}, JsonStop::syntax, 3},
        {"exponent without digits", "[1e+]"sv, {}, JsonStop::syntax, 5},
        {"beyond the double range", "[-1e400]"sv, {}, JsonStop::syntax, 7},
        {"beyond it with a small mantissa", "[0.00001e400]"sv, {}, JsonStop::syntax, 12},
        {"broken literal", "[tru]"sv, {}, JsonStop::syntax, 5},
        {"literal with more", "truex"sv, {}, JsonStop::syntax, 5},
        {"control character", "[\"a\x01\"]"sv, {}, JsonStop::syntax, 4},
        {"unterminated text", "[\"ab"sv, {}, JsonStop::syntax, 5},
        {"unknown escape", R"(["\x"])"sv, {}, JsonStop::syntax, 4},
        {"bad hex digit", R"(["\u12G4"])"sv, {}, JsonStop::syntax, 7},
        {"lone high surrogate", R"(["\ud800"])"sv, {}, JsonStop::syntax, 9},
        {"high surrogate then a letter", R"(["\ud800\u0041"])"sv, {}, JsonStop::syntax, 14},
        {"lone low surrogate", R"(["\udc00"])"sv, {}, JsonStop::syntax, 8},
        {"broken byte order mark", "\xEF\xBB[]"sv, {}, JsonStop::syntax, 3},
        {"non-ASCII outside a text", "[\xC3\xA7]"sv, {}, JsonStop::syntax, 2},
        {"byte that starts nothing", "[\"a\xFF\"]"sv, {}, JsonStop::badUtf8, 4},
        {"missing continuation", "[\"\xC3(\"]"sv, {}, JsonStop::badUtf8, 4},
        {"overlong form", "[\"\xC0\xAF\"]"sv, {}, JsonStop::badUtf8, 3},
        {"overlong three bytes", "[\"\xE0\x80\xAF\"]"sv, {}, JsonStop::badUtf8, 4},
        {"encoded surrogate", "[\"\xED\xA0\x80\"]"sv, {}, JsonStop::badUtf8, 4},
        {"above U+10FFFF", "[\"\xF4\x90\x80\x80\"]"sv, {}, JsonStop::badUtf8, 4},
        {"cut at the end", "[\"\xE2\x82"sv, {}, JsonStop::badUtf8, 5},
    };
    // A number without fraction or exponent comes as an integer while it fits 64 bits and as a
    // double beyond that, hence i9223372036854775807 but d9.2233720368547758e+18. The form decides
    // for zero as well: -0 is i0, -0.0 is d-0. Too small a number is accepted as zero with its
    // sign kept, too large a one is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Size 1 ends a chunk after every byte, 2 and 3 move the cuts to other places inside
        // escapes and characters, and 65536 is longer than each text here, so it comes in one
        // piece.
        for (const std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(65536)}) {
            SCOPED_TRACE(chunk);
            const Outcome got = parse(c.text, chunk);
            EXPECT_EQ(got.events, c.events);
            EXPECT_EQ(got.stop, c.stop);
            EXPECT_EQ(got.byte, c.byte);
        }
    }
}

// Long runs of plain characters are scanned several bytes at a time: whatever ends or breaks the run
// is found at every place in it, and the characters next to those that do (blank, DEL, '!', '#',
// '[', ']') pass as they are.
TEST(ChunkedJsonTest, FindsTheEndOfAPlainRunAtEveryPlaceInIt) {
    // 29 characters, none of which ends a text or needs an escape, so the inserted piece alone
    // decides how a case comes out.
    const std::string plain = " \x7f!#[]abcdefghijklmnopqrstuvw";
    struct Case {
        const char* label;
        std::string_view inserted;  // raw, as it stands in the file
        std::string_view decoded;   // empty when refused
        JsonStop stop = JsonStop::none;
    } cases[] = {
        {"escape", "\\n", "\n"},
        {"two-byte character", "\xC3\xA7", "\xC3\xA7"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"control character", "\x1f", {}, JsonStop::syntax},
        {"byte that starts nothing", "\xFF", {}, JsonStop::badUtf8},
    };
    // The bound is included: at == 29 puts the piece right before the closing quote, with nothing
    // after it.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        const std::string before = plain.substr(0, at);
        const std::string after = plain.substr(at);
        SCOPED_TRACE(at);
        // The closing quote itself.
        EXPECT_EQ(parse("\"" + before + "\"", 65536).events, "s\"" + before + "\"");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            // Chunks of 7 bytes cut the run itself into pieces, 65536 leaves it whole.
            for (const std::size_t chunk : {std::size_t(7), std::size_t(65536)}) {
                // The joined string is a temporary that lives to the end of this statement. That
                // is enough, since Outcome holds its own copy of the events and no view into the
                // text.
                const Outcome got = parse("\"" + before + std::string(c.inserted) + after + "\"", chunk);
                EXPECT_EQ(got.stop, c.stop);
                // The opening quote is byte 1, so a piece at index `at` of the run starts at byte
                // at + 2: with at = 0 the refusal is at byte 2. Both refused pieces are one byte
                // long and are wrong at that byte.
                if (c.stop == JsonStop::none)
                    EXPECT_EQ(got.events, "s\"" + before + std::string(c.decoded) + after + "\"");
                else
                    EXPECT_EQ(got.byte, static_cast<std::int64_t>(at) + 2);
            }
        }
    }
}

// The cap counts the bytes between two handed-on values, not the whole text.
TEST(ChunkedJsonTest, StopsOnOneLongTokenButNotOnManyShortOnes) {
    // 200 texts of two letters make 1001 bytes with quotes, commas and brackets, about thirty
    // times the cap of 32 used below, though each value takes five bytes at most with its comma.
    std::string list = "[";
    for (int i = 0; i < 200; ++i) list += i ? ",\"ab\"" : "\"ab\"";
    list += "]";
    EXPECT_EQ(parse(list, 16, 32).stop, JsonStop::none);
    // One text, one number and one stretch of blanks, each longer than the cap. The chunks of 16
    // bytes are shorter than the cap, so the count has to carry on from one chunk to the next.
    EXPECT_EQ(parse("[\"" + std::string(200, 'a') + "\"]", 16, 32).stop, JsonStop::tooLong);
    EXPECT_EQ(parse("[" + std::string(200, '1') + "]", 16, 32).stop, JsonStop::tooLong);
    EXPECT_EQ(parse("[" + std::string(200, ' ') + "1]", 16, 32).stop, JsonStop::tooLong);
}

// data.json in a file of its own, and what the two readings of a restore make of it.
struct DataJsonFile {
    // Declared before `path`, which is built from it. The folder goes away with this object, so
    // the object has to stay alive as long as something reads the file.
    QTemporaryDir dir;
    QString path;
    explicit DataJsonFile(const QByteArray& json) : path(dir.filePath("data.json")) {
        QFile file(path);
        // The file is closed, and with that written out, when `file` leaves the constructor, so a
        // reader that opens `path` afterwards finds the whole text.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
};

// The boxes that count as open in both readings. be_loans is left out on purpose by the tests that
// show what becomes of other boxes.
const QStringList kOpen{"be_staff", "be_attachments"};

// A refusal can arrive in two ways, as a text in the outline or as a BackupFormatError. Both come
// back as one string, so the tests compare the wording without caring which way it took.
std::string refusalOf(const QByteArray& json) {
    DataJsonFile file(json);
    try {
        const BackupOutline outline = outlineBackupJsonFile(file.path, {}, kOpen);
        return outline.refusal ? outline.refusal->toStdString() : "accepted";
    } catch (const BackupFormatError& e) {
        return e.what();
    }
}

// Every batch of the second reading, after the first.
std::vector<BackupRecordBatch> batchesOf(const QByteArray& json, BackupOutline* outline = nullptr) {
    // Declared first and so destroyed last: the stream below reads from this file until it has
    // given its last batch.
    DataJsonFile file(json);
    const BackupOutline checked = outlineBackupJsonFile(file.path, {}, kOpen);
    // Copied out before the stream runs, so the caller sees what the first reading found by
    // itself.
    if (outline) *outline = checked;
    BackupRecordStream stream(file.path, {}, kOpen, checked);
    std::vector<BackupRecordBatch> out;
    while (std::optional<BackupRecordBatch> batch = stream.next()) out.push_back(std::move(*batch));
    return out;
}

// boxes, menuNodes, be_staff and the n inside k2 each occur twice, which puts the rule of the last
// one to the test at every level. Nothing of the earlier ones may come through: not "eski", not
// m1, not "a", not the 3.
TEST(DataJsonReadingTest, HandsOnTheLastOfRepeatedMembersWithTheKindsOfNumbers) {
    BackupOutline outline;
    const std::vector<BackupRecordBatch> batches = batchesOf(R"({"boxes":{"be_staff":{"eski":1}},
        "menuNodes":[{"id":"m1","n":1,"n":-2}],"menuNodes":[{"id":"m2"},{"x":[1,2.5,"t",null,true,18446744073709551615],"id":"m3"}],
        "boxes":{"be_staff":{"a":0},"be_loans":{"b":1},"be_staff":{"k2":{"n":3,"n":4},"k1":5}}})",
                                                             &outline);
    EXPECT_EQ(outline.menuCount, 2);
    // be_loans stands in the file too but is not in kOpen, so it is neither outlined nor handed on
    // as a batch.
    EXPECT_EQ(outline.boxes, QSet<QString>{"be_staff"});
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].target, BackupRecordBatch::Target::menus);
    EXPECT_TRUE(batches[0].memberDone);
    ASSERT_EQ(batches[0].entries.size(), 2u);
    EXPECT_EQ(batches[0].entries[0].first, murv::Key("m2"));
    const murv::Value m3 = batches[0].entries[1].second;
    const murv::Value* x = m3.asMap().find(murv::Value("x"));
    ASSERT_NE(x, nullptr);
    // 18446744073709551615 does not fit a signed 64-bit integer and comes as a double, while 1
    // stays an integer and null becomes the empty Value.
    EXPECT_EQ(*x, murv::Value::list({murv::Value(1), murv::Value(2.5), murv::Value("t"), murv::Value(),
                                     murv::Value(true), murv::Value(18446744073709551615.0)}));

    EXPECT_EQ(batches[1].target, BackupRecordBatch::Target::box);
    EXPECT_EQ(batches[1].box, "be_staff");
    ASSERT_EQ(batches[1].entries.size(), 2u);
    // k2 stands before k1 in the file and comes first here: the entries keep the order of the file
    // and are not sorted by key.
    EXPECT_EQ(batches[1].entries[0].first, murv::Key("k2"));
    EXPECT_EQ(batches[1].entries[0].second, murv::Value::map(murv::ValueMap{{"n", 4}}));
    EXPECT_EQ(batches[1].entries[1].first, murv::Key("k1"));
    EXPECT_EQ(batches[1].entries[1].second, murv::Value(5));
}

// An attachment's bytes, which older backups write as numbers, come back as bytes, and a list that
// holds anything but bytes leaves its record out; any other list of numbers stays a list.
TEST(DataJsonReadingTest, AnAttachmentsBytesComeBackAsBytes) {
    BackupOutline outline;
    const std::vector<BackupRecordBatch> batches = batchesOf(R"({"boxes":{
        "be_attachments":{"a":{"bytes":[0,37,255],"size":3},"b":{"bytes":[1,256]},"c":{"bytes":[]},"d":{"sizes":[1,2]}},
        "be_staff":{"s":{"bytes":[1,2]}}}})",
                                                             &outline);
    ASSERT_EQ(batches.size(), 2u);
    const auto& a = batches[0].entries;
    // a, c and d are left, in that order. b is out because 256 is no byte, so index 1 is c, whose
    // empty list still counts as bytes.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(*a[0].second.asMap().find(murv::Value("bytes")), murv::Value::byteList({0, 37, 255}));
    EXPECT_EQ(*a[1].second.asMap().find(murv::Value("bytes")), murv::Value::byteList({}));
    // Two things have to fit before a list turns into bytes: the member is called "bytes" and the
    // box is be_attachments. d fails the first, and the record in be_staff further down fails the
    // second.
    EXPECT_EQ(*a[2].second.asMap().find(murv::Value("sizes")),
              murv::Value::list({murv::Value(1), murv::Value(2)}));
    // The outline comes from the first reading, so the record that is left out is already known
    // before the second one hands on its batches.
    ASSERT_EQ(outline.refused.size(), 1);
    EXPECT_EQ(outline.refused[0].key, "b");
    EXPECT_EQ(*batches[1].entries[0].second.asMap().find(murv::Value("bytes")),
              murv::Value::list({murv::Value(1), murv::Value(2)}));
}

TEST(DataJsonReadingTest, SaysWhatIsWrongAndWhere) {
    // Puts `depth` lists into each other under "x". Sixteen pass although the outer object lies
    // around them as well, so that object does not use up a level; the seventeenth list is one too
    // many.
    const auto nested = [](int depth) {
        return QByteArray::fromStdString("{\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
    };
    EXPECT_EQ(refusalOf(nested(16)), "accepted");
    EXPECT_EQ(
        refusalOf(nested(17)),
        "Yedek: \"x\" içindeki bir kayıt 16 düzey iç içe geçme sınırını aşıyor; geri yükleme yapılmadı.");
    // Valid JSON, but the top of a backup has to be an object.
    EXPECT_EQ(refusalOf("[1]"), "Geçersiz yedek: data.json bir nesne değil.");
    EXPECT_EQ(refusalOf("{\"a\":\"\xff\"}"), "Geçersiz yedek: data.json geçerli UTF-8 değil (bayt 7).");
    EXPECT_EQ(refusalOf(R"({"a":1,})"), "Geçersiz yedek: data.json bozuk (bayt 8).");
    // What a restore checks first is said first, wherever it stands in the file.
    EXPECT_EQ(refusalOf(R"({"menuNodes":[1],"formatVersion":4})"),
              "Bu yedek daha yeni bir uygulama sürümüyle alınmış (biçim 4). Lütfen uygulamayı güncelleyin.");
    // A repeated member stands for the earlier one, with what was wrong in it.
    EXPECT_EQ(refusalOf(R"({"menuNodes":[1],"menuNodes":[{"id":"m"}]})"), "accepted");
    // An open box has to be an object of records. The same wrong type in a box that is not open,
    // two lines on, is passed over.
    EXPECT_EQ(refusalOf(R"({"boxes":{"be_staff":[]}})"),
              "Geçersiz yedek: \"boxes/be_staff\" beklenen türde değil.");
    EXPECT_EQ(refusalOf(R"({"boxes":{"be_loans":[]}})"), "accepted");  // not open here
}

}  // namespace
}  // namespace davo
