/*
 * Pins down how amounts turn into Turkish text and back: "." between thousands, "," before the two
 * kurus digits. Amounts start as whole cents, as doubles or as typed text, and the tables hold the
 * rows where these differ or where rounding is delicate. The last two tests cover plain number
 * text with a decimal point, once at a fixed number of places and once as the shortest form that
 * reads back to the same double. Rounding is judged on the value the double really stores, not on
 * the decimal literal in the source.
 */
#include "utils/money_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace davo;

TEST(MoneyFormat, FromCents) {
    struct Case {
        qint64 cents;
        const char* text;
    };
    // The last row has no positive counterpart in qint64: negating the minimum overflows, so its
    // digits can't come from a plain sign flip. 5 and -5 check that a lone digit is padded to
    // "0,05" with the sign in front.
    const Case cases[] = {{123456, "1.234,56"},
                          {-123456, "-1.234,56"},
                          {0, "0,00"},
                          {5, "0,05"},
                          {99, "0,99"},
                          {100000, "1.000,00"},
                          {100000000, "1.000.000,00"},
                          {-5, "-0,05"},
                          {12345678, "123.456,78"},
                          {-100, "-1,00"},
                          {99999, "999,99"},
                          {std::numeric_limits<qint64>::max(), "92.233.720.368.547.758,07"},
                          {std::numeric_limits<qint64>::min(), "-92.233.720.368.547.758,08"}};
    for (const auto& c : cases) EXPECT_EQ(formatMoneyFromCents(c.cents), c.text) << c.cents;
}

TEST(MoneyFormat, DisplayRoundsHalvesAwayFromZeroOnExactValue) {
    EXPECT_EQ(formatMoneyDisplay(1234.5), "1.234,50 TL");
    EXPECT_EQ(formatMoneyDisplay(2.5, ""), "2,50");
    // Rounds to zero, so the minus sign goes too; -0.005 on the next line reaches a whole kurus
    // and keeps it.
    EXPECT_EQ(formatMoneyDisplay(-0.004), "0,00 TL");
    EXPECT_EQ(formatMoneyDisplay(-0.005), "-0,01 TL");
    EXPECT_EQ(formatMoneyDisplay(0.125), "0,13 TL");  // an exact binary tie goes up
    EXPECT_EQ(formatMoneyDisplay(-0.125), "-0,13 TL");
    // 2.675 is stored slightly below 2.675, although 2.675 * 100 rounds to exactly 267.5.
    ASSERT_EQ(2.675 * 100, 267.5);
    EXPECT_EQ(formatMoneyDisplay(2.675), "2,67 TL");
    // The double nearest 1.005 lies slightly below it, so there is no tie and the result goes
    // down.
    EXPECT_EQ(formatMoneyDisplay(1.005), "1,00 TL");
    EXPECT_THROW(formatMoneyDisplay(std::nan("")), std::invalid_argument);
    EXPECT_THROW(formatMoneyDisplay(INFINITY), std::invalid_argument);
}

TEST(MoneyFormat, ParseTurkishMoney) {
    EXPECT_EQ(parseTurkishMoney("1.234,56"), 1234.56);
    EXPECT_EQ(parseTurkishMoney(" 12,5 "), 12.5);
    EXPECT_EQ(parseTurkishMoney("-5,5"), -5.5);
    EXPECT_EQ(parseTurkishMoney("1234.56"), 123456.0);  // "." is a thousands separator
    EXPECT_EQ(parseTurkishMoney("1,5e2"), 150.0);
    // Text left after a number, a second comma, hex and the names of non-finite values are
    // refused; "1e999" is well formed but beyond the range of a double.
    for (const char* bad : {"", "   ", "abc", "1,2,3", "12 TL", "inf", "NaN", "0x10", "1e999", "-", ","}) {
        EXPECT_FALSE(parseTurkishMoney(bad).has_value()) << bad;
    }
}

TEST(MoneyFormat, InputFormatterTakesDigitsAsKurus) {
    struct Case {
        QString typed;
        const char* shown;
    };
    // Only the ASCII digits count and the last two become kurus: "1.234,5" gives 12345, shown as
    // "123,45". Leading zeros drop out. Of the 18 digits in the long row the first 15 stay, and
    // text without a usable digit, Arabic-Indic digits included, gives an empty field.
    const Case cases[] = {{"1", "0,01"},
                          {"12", "0,12"},
                          {"123", "1,23"},
                          {"1234", "12,34"},
                          {"12345", "123,45"},
                          {"123456", "1.234,56"},
                          {"1.234,5", "123,45"},
                          {"00012", "0,12"},
                          {"12a3", "1,23"},
                          {"1.234,56 TL", "1.234,56"},
                          {"123456789012345678", "1.234.567.890.123,45"},
                          {QString::fromUtf8("١٢"), ""},
                          {"TL", ""}};
    for (const auto& c : cases) {
        // The caret goes in at 1, so finding it at the end shows that the formatter sets it.
        const MoneyFieldValue v = TurkishMoneyInputFormatter::formatEditUpdate({}, {c.typed, 1});
        EXPECT_EQ(v.text, c.shown) << c.typed.toStdString();
        EXPECT_EQ(v.caret, v.text.size());
    }
    // validate rewrites both arguments in place: the digits 1234567 become "12.345,67", and pos
    // moves from 3 to 9, the length of the new text.
    TurkishMoneyInputFormatter validator;
    QString text = "1.234,567";
    int pos = 3;
    EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable);
    EXPECT_EQ(text, "12.345,67");
    EXPECT_EQ(pos, 9);
    EXPECT_EQ(parseTurkishMoney(text), 12345.67);
}

TEST(NumberText, FixedRoundsTheExactValueHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // The long rows need exact decimal expansion: 0.1 shows its stored error from the 18th place,
    // and the largest double prints its 309 digits without an exponent. -0.005 is stored slightly
    // further from zero than written, so it rounds to -0.01.
    const Case cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {12.25, 1, "12.3"},  // an exact binary tie
        {1.005, 2, "1.00"},  // stored slightly below 1.005
        {2.675, 2, "2.67"},
        {89.96, 1, "90.0"},
        {59.94, 1, "59.9"},
        {9.995, 2, "9.99"},  // below the tie
        {9.9951, 2, "10.00"},
        {0.0, 2, "0.00"},
        {-0.0, 1, "0.0"},
        {-0.004, 2, "0.00"},  // rounds to zero: no sign
        {-0.005, 2, "-0.01"},
        {1e-300, 3, "0.000"},
        {5e-324, 0, "0"},
        {0.1, 20, "0.10000000000000000555"},
        {1e22, 0, "10000000000000000000000"},
        {1.7976931348623157e308, 0,
         "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955"
         "86327668781715404589535143824642343213268894641827684675467035375169860499105765512820762"
         "45490090389328944075868508455133942304583236903222948165808559332123348274797826204144723"
         "168738177180919299881250404026184124858368"},
        {123456789.125, 2, "123456789.13"},
        {99.95, 1, "100.0"},  // 99.95 is stored slightly above: carries into a new digit
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_THROW(formatFixed(std::nan(""), 1), std::invalid_argument);
    EXPECT_THROW(formatFixed(std::numeric_limits<double>::infinity(), 1), std::invalid_argument);
}

TEST(NumberText, ShortestReadsBackAndKeepsPointZero) {
    struct Case {
        double value;
        const char* text;
    };
    // Plain notation runs up to 1e20 and down to 1.5e-6; 1e21 and 1e-7 switch to an exponent and
    // take no ".0". Unlike formatFixed, negative zero keeps its sign here.
    const Case cases[] = {{130.0, "130.0"}, {-1.0, "-1.0"},
                          {50.0, "50.0"},   {21.0, "21.0"},
                          {65.5, "65.5"},   {0.1, "0.1"},
                          {1e21, "1e+21"},  {1e20, "100000000000000000000.0"},
                          {1e-7, "1e-7"},   {1.5e-6, "0.0000015"},
                          {-0.0, "-0.0"},   {0.0, "0.0"},
                          {1.2, "1.2"},     {2.0 / 3, "0.6666666666666666"}};
    for (const auto& c : cases) {
        EXPECT_EQ(shortestDoubleText(c.value), c.text);
        // -0.0 equals 0.0 in this comparison, so only the text check above guards the sign.
        EXPECT_EQ(shortestDoubleText(c.value).toDouble(), c.value);
    }
    EXPECT_EQ(shortestDoubleText(std::nan("")), "NaN");
    EXPECT_EQ(shortestDoubleText(-std::numeric_limits<double>::infinity()), "-Infinity");
}
