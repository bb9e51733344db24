/*
 * Checks the bytes that value adapters write and what they read back, using encode and decode on
 * single values. Dates, durations, times of day and colour channels are stored as little-endian
 * IEEE doubles behind a type id, and the constants at the top are shared pieces of those byte
 * vectors. Beside round trips, the tests cover dropped precision, older encodings that are still
 * read, and damaged input that must throw.
 */
#include <gtest/gtest.h>

#include "murv/object/big_int.h"
#include "murv/object/color.h"
#include "murv/object/date_time.h"
#include "murv/object/duration.h"
#include "murv/object/time_of_day.h"
#include "murv/util/murv_error.h"
#include "murv_test_util.h"

namespace murv {
namespace {

using test::ascii;
using test::concat;
using test::decode;
using test::encode;
using test::hex;

// Kept in milliseconds, the unit the format stores. DateTime is built from microseconds, so the
// vectors below multiply it by 1000.
constexpr std::int64_t kNewYear2024Ms = 1704067200000;
const std::string kOne = "00 00 00 00 00 00 F0 3F";
const std::string kZero = "00 00 00 00 00 00 00 00";
const std::string kDigits = "12345678901234567890";

// Id E8, then a field count of 5. Each channel is an index, type 02 and a double; field 4 is type
// 04 with a four-byte length and the text. That makes 2 + 4 * 10 + 6 + 4 = 52 bytes.
const std::vector<std::uint8_t> kRedBytes = concat(
    {hex("E8 05 00 02" + kOne + "01 02" + kOne + "02 02" + kZero + "03 02" + kZero + "04 04 04 00 00 00"),
     ascii("sRGB")});

TEST(Adapters, KnownByteVectorsWriteAndReadBack) {
    struct Case {
        const char* name;
        Value value;
        std::vector<std::uint8_t> bytes;
    };
    // Worked values: 1,500,000 microseconds are stored as the double 1500, and 13:45 as 13 * 60 +
    // 45 = 825. The length byte of a big integer counts its sign: 20 digits give 0x14, with a
    // minus 0x15.
    const std::vector<Case> cases = {
        {"UTC date-time", Value::make<DateTime>(kNewYear2024Ms * 1000, true),
         hex("12 00 00 40 1F 25 CC 78 42 01")},
        {"local date-time", Value::make<DateTime>(kNewYear2024Ms * 1000, false),
         hex("12 00 00 40 1F 25 CC 78 42 00")},
        {"legacy date-time", Value::make<DateTimeWithoutTZ>(kNewYear2024Ms * 1000),
         hex("10 00 00 40 1F 25 CC 78 42")},
        {"big integer", Value::make<BigInt>(BigInt::parse(kDigits)), concat({hex("11 14"), ascii(kDigits)})},
        {"negative big integer", Value::make<BigInt>(BigInt::parse("-" + kDigits)),
         concat({hex("11 15"), ascii("-" + kDigits)})},
        {"duration 1.5 s", Value::make<Duration>(1'500'000), hex("14 00 00 00 00 00 70 97 40")},
        {"time of day 13:45", Value::make<TimeOfDay>(13, 45), hex("E9 00 00 00 00 00 C8 89 40")},
        {"opaque red", Value::make<Color>(1.0, 1.0, 0.0, 0.0, ColorSpace::sRGB), kRedBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.value), c.bytes);
        const Value back = decode(c.bytes);
        EXPECT_EQ(back, c.value);
        // The type name is compared too, so that a legacy date-time cannot pass by merely
        // comparing equal to another kind.
        EXPECT_EQ(back.typeName(), c.value.typeName());
    }
    EXPECT_EQ(kRedBytes.size(), 52u);
}

TEST(Adapters, DateTimesKeepTheirZoneAndLegacyKind) {
    const Value local = decode(hex("12 00 00 40 1F 25 CC 78 42 00"));
    ASSERT_TRUE(local.as<DateTime>());
    EXPECT_FALSE(local.as<DateTime>()->isUtc());
    EXPECT_EQ(local.as<DateTime>()->millisecondsSinceEpoch(), kNewYear2024Ms);

    // Id 16 reads as the legacy kind, local, and goes back out as id 16.
    const Value legacy = decode(hex("10 00 00 40 1F 25 CC 78 42"));
    ASSERT_TRUE(legacy.as<DateTimeWithoutTZ>());
    // The legacy kind can also be viewed as a DateTime, while encoding still keeps its own id.
    EXPECT_FALSE(legacy.as<DateTime>()->isUtc());
    EXPECT_EQ(encode(legacy)[0], 0x10);
    EXPECT_EQ(encode(Value::make<DateTime>(0, false))[0], 0x12);

    // Sub-millisecond parts are dropped.
    EXPECT_EQ(decode(encode(Value::make<DateTime>(1999, true))), Value::make<DateTime>(1000, true));
    // Millisecond counts a date-time cannot hold are refused.
    EXPECT_THROW(decode(hex("12 01 00 DC C2 08 B2 3E 43 01")), RangeError);  // 8.64e15 + 1 ms
}

TEST(Adapters, DurationsAreWholeMillisecondsTruncatedTowardZero) {
    EXPECT_EQ(decode(encode(Value::make<Duration>(1999))), Value::make<Duration>(1000));
    // Rounding down would give -2000 here; truncation gives -1000.
    EXPECT_EQ(decode(encode(Value::make<Duration>(-1999))), Value::make<Duration>(-1000));
    EXPECT_EQ(Duration(-1'500'000).toString(), "-0:00:01.500000");
}

TEST(Adapters, BigIntegersParseStrictlyAndStayWithin255Characters) {
    EXPECT_EQ(BigInt::parse("-000").decimal(), "0");
    EXPECT_EQ(BigInt::parse("+0042").decimal(), "42");
    EXPECT_THROW(decode(concat({hex("11 03"), ascii("1x2")})), FormatError);
    EXPECT_THROW(decode(hex("11 00")), FormatError);
    EXPECT_THROW(encode(Value::make<BigInt>(BigInt::parse(std::string(256, '9')))), MurvError);
    // 255 digits are the most one length byte can count: id, length and digits make 257 bytes.
    EXPECT_EQ(encode(Value::make<BigInt>(BigInt::parse(std::string(255, '9')))).size(), 257u);
}

TEST(Adapters, TimeOfDayMinuteIsNeverNegative) {
    const Value t = decode(hex("E9 00 00 00 00 00 00 F0 BF"));  // -1
    ASSERT_TRUE(t.as<TimeOfDay>());
    // -1 / 60 truncates to hour 0, where flooring would give -1; the minute wraps to 59.
    EXPECT_EQ(t.as<TimeOfDay>()->hour(), 0);
    EXPECT_EQ(t.as<TimeOfDay>()->minute(), 59);
}

TEST(Adapters, LegacyColourIntegerReadsAsTheSameColour) {
    // The older form is a bare double right after the id, so its lowest byte, 00, stands where the
    // current form has its field count.
    const Value red = decode(hex("E8 00 00 00 00 E0 FF EF 41"));  // 0xFFFF0000 as a stored integer
    EXPECT_EQ(red, Value::make<Color>(1.0, 1.0, 0.0, 0.0, ColorSpace::sRGB));
    const Value teal = decode(hex("E8 00 00 00 E0 EF 1F E0 41"));  // 0x80FF7F00 ARGB
    ASSERT_TRUE(teal.as<Color>());
    EXPECT_DOUBLE_EQ(teal.as<Color>()->alpha(), 0x80 / 255.0);
    EXPECT_DOUBLE_EQ(teal.as<Color>()->red(), 0xFF / 255.0);
    EXPECT_DOUBLE_EQ(teal.as<Color>()->green(), 0x7F / 255.0);
    EXPECT_DOUBLE_EQ(teal.as<Color>()->blue(), 0.0);
}

TEST(Adapters, DamagedColoursAreRefused) {
    // The last entry has all four channels, so its unknown space name alone must cause the
    // refusal.
    const std::vector<std::vector<std::uint8_t>> bad = {
        hex("E8 01 00 02" + kOne),  // no colour space
        concat({hex("E8 02 00 04 01 00 00 00"), ascii("x"), hex("04 04 04 00 00 00"),
                ascii("sRGB")}),                                 // text alpha
        concat({hex("E8 01 04 04 03 00 00 00"), ascii("CMY")}),  // unknown space, channels missing
        concat({hex("E8 05 00 02" + kOne + "01 02" + kOne + "02 02" + kOne + "03 02" + kOne +
                    "04 04 03 00 00 00"),
                ascii("HSV")}),
    };
    for (const auto& bytes : bad) EXPECT_THROW(decode(bytes), MurvError) << testing::PrintToString(bytes);
    // Five fields are announced, but the input ends after the first index.
    EXPECT_THROW(decode(hex("E8 05 00")), RangeError);
}

}  // namespace
}  // namespace murv
