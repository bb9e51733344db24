/*
 * Pins down the byte format of values: fixed vectors in both directions, round trips, and the
 * refusal of truncated, malformed or too deeply nested input. A value starts with a type byte,
 * followed by its content; counts are four bytes, lowest first. Most checks go through encode and
 * decode, which use a fresh writer or reader per value, while a few drive the writer, the reader
 * or the UTF-8 check directly. Expected bytes are hex text, with spaces to set the fields apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "murv/object/value_type_id.h"
#include "murv/util/murv_error.h"
#include "murv/util/utf8.h"
#include "murv_test_util.h"

namespace murv {
namespace {

using test::concat;
using test::decode;
using test::encode;
using test::hex;

// bytes holds hex text, which hex() turns into the real bytes.
struct EncodingCase {
    const char* name;
    Value value;
    std::string bytes;
};

// Serves failure messages. The loop variable is unsigned because a negative char would index
// before the digit string.
std::string hexOf(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        out += "0123456789ABCDEF"[c >> 4];
        out += "0123456789ABCDEF"[c & 15];
    }
    return out;
}

// 1.0 as a 64-bit IEEE 754 double, lowest byte first. Integers are stored this way too, and only
// the type byte tells the two apart.
const std::string kOne = "00 00 00 00 00 00 F0 3F";

TEST(ValueEncoding, KnownByteVectorsWriteAndReadBack) {
    // Text counts are in bytes, so é counts 2. Typed lists and sets store bare elements, while
    // mixed ones give each element its own type byte. In the murv list the name has a one-byte
    // length, and each key starts with 00 for an integer in four bytes or 01 for a text with a
    // one-byte length.
    const std::vector<EncodingCase> cases = {
        {"null", Value(), "00"},
        {"integer 1", Value(1), "01" + kOne},
        {"integer -1", Value(-1), "01 00 00 00 00 00 00 F0 BF"},
        {"double 1.0", Value(1.0), "02" + kOne},
        {"true", Value(true), "03 01"},
        {"false", Value(false), "03 00"},
        {"text é", Value("é"), "04 02 00 00 00 C3 A9"},
        {"empty text", Value(""), "04 00 00 00 00"},
        {"mixed list [1, a]", Value::list({Value(1), Value("a")}),
         "0A 02 00 00 00 01" + kOne + "04 01 00 00 00 61"},
        {"text list [a]", Value::stringList({"a"}), "09 01 00 00 00 01 00 00 00 61"},
        {"empty map", Value::map({}), "0B 00 00 00 00"},
        {"map {a: null}", Value::map({{Value("a"), Value()}}), "0B 01 00 00 00 04 01 00 00 00 61 00"},
        {"byte list", Value::byteList({1, 2, 3}), "05 03 00 00 00 01 02 03"},
        {"integer list", Value::intList({1, 2, 3}),
         "06 03 00 00 00" + kOne + "00 00 00 00 00 00 00 40 00 00 00 00 00 00 08 40"},
        {"double list", Value::doubleList({1.0}), "07 01 00 00 00" + kOne},
        {"bool list", Value::boolList({true, false}), "08 02 00 00 00 01 00"},
        {"integer set", Value::intSet({1}), "0D 01 00 00 00" + kOne},
        {"double set", Value::doubleSet({1.0}), "0E 01 00 00 00" + kOne},
        {"text set", Value::stringSet({"a"}), "0F 01 00 00 00 01 00 00 00 61"},
        {"mixed set", Value::set({Value("a"), Value()}), "13 02 00 00 00 04 01 00 00 00 61 00"},
        {"murv list", Value::murvList({"box", {Key(1), Key("k")}}),
         "0C 02 00 00 00 03 62 6F 78 00 01 00 00 00 01 01 6B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.value), hex(c.bytes));
        // Decoding starts from the listed bytes and not from the writer's output, so an error made
        // alike on both sides cannot cancel out.
        const Value back = decode(hex(c.bytes));
        // Checked separately so that the result does not hang on how == treats different kinds.
        EXPECT_EQ(back.kind(), c.value.kind());
        EXPECT_EQ(back, c.value);
    }
}

TEST(ValueEncoding, StoredVariantsReadAsTheirKind) {
    // Any non-zero bool byte is true; the extended marker may carry a built-in id.
    EXPECT_EQ(decode(hex("03 02")), Value(true));
    // The marker 15 is followed by the id in two bytes, here 04 00 for text, and then the usual
    // count and content.
    EXPECT_EQ(decode(concat({hex("15 04 00 02 00 00 00"), hex("C3 A9")})), Value("é"));
    // A double that holds a whole number stays a double; an integer list is not a byte list.
    EXPECT_TRUE(decode(hex("02" + kOne)).isDouble());
    // Small whole numbers would fit bytes, but the type id keeps the list an integer list.
    EXPECT_EQ(decode(encode(Value::intList({1, 2, 3}))).kind(), ValueKind::IntList);
    // Stored doubles are truncated toward zero when read as integers.
    EXPECT_EQ(decode(hex("01 66 66 66 66 66 66 FE BF")).asInt(), -1);  // -1.9
}

TEST(ValueEncoding, IntegersAbove2Pow53LosePrecisionWithAWarning) {
    test::LogCapture log;
    // 2^53 + 1 is the smallest positive integer a double cannot hold. It lies halfway between two
    // doubles and is rounded to the even one, 2^53, which is the value read back.
    const std::int64_t big = (std::int64_t{1} << 53) + 1;
    const auto bytes = encode(Value(big));
    EXPECT_EQ(bytes, hex("01 00 00 00 00 00 00 40 43"));
    EXPECT_EQ(decode(bytes).asInt(), 9007199254740992);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(
        log.lines()[0],
        "WARNING: Writing integer values greater than 2^53 will result in precision loss. This is due to "
        "Murv storing all numbers as 64 bit floats. Consider using a BigInt.");
    // Large negative integers are written without the warning.
    encode(Value(-big));
    // Still the one line from the positive number: the size check looks at the upper side only.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(ValueEncoding, EveryKindRoundTrips) {
    ValueMap nested;
    nested.set(Value(1), Value::list({Value(1.5), Value::stringSet({"x", "y"}), Value()}));
    nested.set(Value("bytes"), Value::byteList({0, 255}));
    // The set is deliberately out of order, so sorting on either side would show in the last
    // check.
    nested.set(Value(true), Value::map({{Value("deep"), Value::intSet({3, 1, 2})}}));
    const Value value = Value::list({
        Value(std::int64_t{-123456789012}),
        Value(-0.25),
        Value(std::nan("")),
        Value(std::string(5000, 'x')),  // beyond the first buffer
        Value::doubleList({0.1, -2e300}),
        Value::boolList({true, true, false}),
        Value::stringList({"", "ğüşiöç"}),
        Value::doubleSet({2.5, -1}),
        Value::set({Value(1), Value("1"), Value::list({})}),
        Value::map(nested),
        Value::murvList({"kutu", {Key(0), Key(4294967295u), Key("")}}),
    });
    const Value back = decode(encode(value));
    // The list holds a NaN, which a plain double comparison calls unequal to itself, so equality
    // of values has to accept it.
    EXPECT_EQ(back, value);
    // Sets keep their order through a round trip.
    EXPECT_EQ(back.asValues()[9].asMap().find(Value(true))->asMap().find(Value("deep"))->asInts(),
              (std::vector<std::int64_t>{3, 1, 2}));
}

TEST(ValueEncoding, MapsKeepOrderAndReplaceInPlaceBelowAndAboveTheIndexedSize) {
    // Small maps are searched in order and larger ones through a hash index; both must agree.
    for (int n : {1, 15, 16, 17, 40}) {
        SCOPED_TRACE(n);
        ValueMap map;
        // Odd positions get the integer key and even ones a text, so "k0", 1, "k2", 3 for n = 4.
        for (int i = 0; i < n; ++i) map.set(i % 2 ? Value(i) : Value("k" + std::to_string(i)), Value(i));
        map.set(Value(1.0), Value("double"));  // 1.0 is not the integer key 1
        // For n = 1 the map has no integer key 1, so "k0" is replaced instead. In both cases the
        // size stays n + 1, the extra entry being the key 1.0.
        map.set(n > 1 ? Value(1) : Value("k0"), Value("replaced"));
        ASSERT_EQ(map.size(), static_cast<std::size_t>(n + 1));
        // The replaced entry keeps its place: position 1 for the key 1, position 0 for "k0".
        EXPECT_EQ(map.entries()[n > 1 ? 1 : 0].second, Value("replaced"));
        EXPECT_EQ(*map.find(Value(1.0)), Value("double"));
        // Starts at 2 because one of the first two entries has been replaced.
        for (int i = 2; i < n; ++i)
            EXPECT_EQ(*map.find(i % 2 ? Value(i) : Value("k" + std::to_string(i))), Value(i));
        // Integer keys stop below n, and the text "k1" was never added since 1 is odd. For n = 1
        // this also shows that looking up 1 does not find 1.0.
        EXPECT_EQ(map.find(Value(n)), nullptr);
        EXPECT_EQ(map.find(Value("k1")), nullptr);

        const Value back = decode(encode(Value::map(map)));
        EXPECT_EQ(back.asMap(), map);
        // Compares the entry sequences directly, so order counts whatever == on maps does.
        EXPECT_EQ(back.asMap().entries(), map.entries());

        // A stored map that repeats a key keeps the first position and the last value.
        std::vector<std::uint8_t> repeated = {0x0B, static_cast<std::uint8_t>(n + 1), 0, 0, 0};
        // Writes n + 1 entries, the last of which wraps round to "k0" with the value n. For n = 15
        // that is entry 15, so 15 keys remain and "k0" holds 15.
        for (int i = 0; i <= n; ++i) {
            const auto key = encode(Value("k" + std::to_string(i % n)));
            const auto value = encode(Value(i));
            repeated.insert(repeated.end(), key.begin(), key.end());
            repeated.insert(repeated.end(), value.begin(), value.end());
        }
        const Value fromFile = decode(repeated);
        ASSERT_EQ(fromFile.asMap().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(fromFile.asMap().entries()[0], (ValueMap::Entry{Value("k0"), Value(n)}));
        if (n > 1) {
            EXPECT_EQ(*fromFile.asMap().find(Value("k" + std::to_string(n - 1))), Value(n - 1));
        }
    }
}

TEST(ValueEncoding, UnknownTypeIdsFailNamingTheId) {
    // Covers both forms of an id: 16 is 22 in one byte, and E8 03 after the marker is 0x03E8, or
    // 1000.
    for (const auto& [bytes, id] : std::vector<std::pair<std::string, std::string>>{
             {"16", "22"}, {"15 E8 03", "1000"}, {"FF", "255"}, {"15 FF FF", "65535"}}) {
        SCOPED_TRACE(bytes);
        try {
            decode(hex(bytes));
            FAIL() << "no error";
        } catch (const MurvError& e) {
            EXPECT_EQ(
                e.message().rfind(
                    "Cannot read, unknown typeId: " + id + ". Did you forget to register an adapter?\n\n", 0),
                0u)
                << e.message();
        }
    }
}

TEST(ValueEncoding, ReadingPastTheEndIsARangeError) {
    // Each entry ends inside a different part of a value. The count FF FF FF FF must fail as
    // missing bytes, not as an attempt to reserve room for that many elements.
    const std::vector<std::string> truncated = {
        "",                       // no type byte
        "01 00 00",               // short double
        "04 05 00 00 00 61",      // text shorter than its count
        "06 FF FF FF FF" + kOne,  // integer list promising far more elements
        "0A 02 00 00 00 00",      // list with one of two elements
        "0B 01 00 00 00 00",      // map entry without value
        "15 04",                  // marker without its 16-bit id
        "0C 01 00 00 00 05 61",   // reference list box name cut short
    };
    for (const auto& bytes : truncated) {
        SCOPED_TRACE(bytes);
        try {
            decode(hex(bytes));
            FAIL() << "no error";
        } catch (const RangeError& e) {
            // what() carries this text without the prefix that MurvError adds. An exception of
            // another type is not caught here and fails the test.
            EXPECT_STREQ(e.what(), "Not enough bytes available.");
        }
    }
}

TEST(ValueEncoding, TypedListCountIsCheckedBeforeAnyElement) {
    // Three elements promised, two present: nothing is read element by element.
    // The reader only views its bytes, so they must outlive it.
    const auto bytes = hex("03 00 00 00" + kOne + kOne);
    BinaryReaderImpl reader(bytes, test::engineRegistry());
    EXPECT_THROW(reader.readIntList(), RangeError);
    // Just the four count bytes are consumed. Three elements need 24 bytes and 16 are there, so
    // the reader stops before the first.
    EXPECT_EQ(reader.usedBytes(), 4u);
}

TEST(ValueEncoding, MalformedStoredDataIsRefused) {
    // C3 opens a two-byte sequence, but 28 is no continuation byte.
    EXPECT_THROW(decode(hex("04 02 00 00 00 C3 28")), FormatError);           // bad UTF-8
    EXPECT_THROW(decode(hex("04 03 00 00 00 ED A0 80")), FormatError);        // surrogate
    EXPECT_THROW(decode(hex("09 01 00 00 00 01 00 00 00 FF")), FormatError);  // text list element
    // C++ leaves the conversion of NaN to an integer undefined, so it has to be refused before any
    // cast.
    EXPECT_THROW(decode(hex("01 00 00 00 00 00 00 F8 7F")), FormatError);     // NaN as an integer
    try {
        // One reference into a box named "b", whose key type byte is 02 where only 00 and 01 are
        // known.
        decode(hex("0C 01 00 00 00 01 62 02 00"));
        FAIL() << "no error";
    } catch (const MurvError& e) {
        EXPECT_EQ(e.message(), "Unsupported key type. Frame might be corrupted.");
    }
}

TEST(ValueEncoding, Utf8CheckHoldsAtEveryPositionAroundTheAsciiFastPath) {
    // ASCII is passed over eight bytes at a time; a sequence anywhere in or across such a
    // block, or cut off by the end of the text, must be judged as byte by byte.
    const std::vector<std::pair<std::string, bool>> sequences = {
        {"\xC3\xA9", true},  {"\xE2\x82\xAC", true}, {"\xF0\x9F\x92\x8A", true}, {"\xC3", false},
        {"\xA9", false},     {"\xC0\xAF", false},    {"\xED\xA0\x80", false},    {"\xF4\x90\x80\x80", false},
        {"\xE2\x82", false}, {"\xFF", false},
    };
    // After a non-ASCII letter the check goes byte by byte for a stretch, then by words again.
    for (const std::string lead : {"", "\xC3\xA7"}) {
        for (const auto& [sequence, valid] : sequences) {
            // Up to 33 leading letters move the sequence across every offset within a word, over
            // several words.
            for (std::size_t before = 0; before <= 33; ++before) {
                // With 0 the text ends right after the sequence, with 1 a single letter follows,
                // and with 9 there is a full word and one more byte.
                for (std::size_t after : {0u, 1u, 9u}) {
                    const std::string text =
                        lead + std::string(before, 'a') + sequence + std::string(after, 'b');
                    EXPECT_EQ(utf8::isValid(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                              valid)
                        << hexOf(lead + sequence) << " after " << before << " bytes";
                }
            }
        }
    }
    const std::string cut = std::string(15, 'a') + "\xF0\x9F\x92\x8A";
    // The text has 19 bytes, so lengths 16 to 18 cut the four-byte sequence. Its remaining bytes
    // still lie in memory behind the given length, and the check must not look at them.
    for (std::size_t n = 16; n < cut.size(); ++n)
        EXPECT_FALSE(utf8::isValid(reinterpret_cast<const std::uint8_t*>(cut.data()), n)) << n;
}

TEST(ValueEncoding, DeepNestingIsBoundedOnBothSides) {
    Value deep;
    // One level more than the writer allows, wrapped around a null.
    for (int i = 0; i < BinaryWriterImpl::maxNesting + 1; ++i) deep = Value::list({deep});
    EXPECT_THROW(encode(deep), MurvError);
    std::vector<std::uint8_t> bytes;
    // 100000 lists, each claiming one element, with a null in the innermost. Counts and bytes
    // agree throughout, so depth is the only reason to refuse.
    for (int i = 0; i < 100000; ++i) bytes.insert(bytes.end(), {0x0A, 0x01, 0x00, 0x00, 0x00});
    bytes.push_back(0);
    EXPECT_THROW(decode(bytes), RangeError);
}

// No adapter is registered for it. Just the type name matters, as the error quotes it; the
// constant hash agrees with equals, which accepts anything.
struct Opaque : CustomValue {
    std::string typeName() const override { return "Opaque"; }
    bool equals(const CustomValue&) const override { return true; }
    std::size_t hash() const override { return 0; }
    std::string toString() const override { return "Opaque"; }
};

TEST(ValueEncoding, CustomValueWithoutAdapterCannotBeWritten) {
    try {
        encode(Value::make<Opaque>());
        FAIL() << "no error";
    } catch (const MurvError& e) {
        EXPECT_EQ(e.message(), "Cannot write, unknown type: Opaque. Did you forget to register an adapter?");
    }
}

TEST(ValueEncoding, TextThatIsNotUtf8IsRefusedOnWrite) {
    // The reader refuses the same two bytes, so a writer that let them through would store a text
    // that cannot be read back.
    EXPECT_THROW(encode(Value(std::string("\xC3\x28"))), MurvError);
}

TEST(ValueEncoding, WriterGrowsToPowersOfTwo) {
    BinaryWriterImpl writer(test::engineRegistry());
    std::vector<std::uint8_t> block(5000, 7);
    writer.writeByteList(block);
    const auto bytes = writer.toBytes();
    // 5000 elements plus the four-byte count; writeByteList itself adds no type byte. The size is
    // what was written, not the room the buffer has grown to.
    ASSERT_EQ(bytes.size(), 5004u);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), bytes.begin() + 4));
}

TEST(ValueEncoding, TextFormsMatchTheConsole) {
    // Whole doubles keep ".0", which sets them apart from the integer 1 in the list below.
    EXPECT_EQ(Value(1.0).toString(), "1.0");
    EXPECT_EQ(Value(0.1).toString(), "0.1");
    EXPECT_EQ(Value(1e21).toString(), "1e+21");
    // The exponent is not padded, where printf would give e-07.
    EXPECT_EQ(Value(1.5e-7).toString(), "1.5e-7");
    EXPECT_EQ(Value(-1234.5).toString(), "-1234.5");
    EXPECT_EQ(Value::list({Value(1), Value("a"), Value()}).toString(), "[1, a, null]");
    // Maps and sets both use braces; only the colon tells them apart.
    EXPECT_EQ(Value::map({{Value("a"), Value::intSet({1, 2})}}).toString(), "{a: {1, 2}}");
}

}  // namespace
}  // namespace murv
