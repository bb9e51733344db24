#include "utils/tr_number.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace davo;

namespace {

using Reader = std::function<std::optional<double>(const QString&)>;
constexpr std::optional<double> no = std::nullopt;

struct Row {
    const char* reader;
    Reader read;
    // One answer per text of kTexts, in order.
    std::array<std::optional<double>, 9> expected;
};

const std::array<QString, 9> kTexts{"12.5", "1.250", "1.250,50", "1e3", "₺12,50", "", "abc", "-5", "1e999"};

}  // namespace

// The same texts under every kind of number: the dot is a thousands separator for money, a decimal
// point for plain decimals, and either for the loan amount depending on the digits behind it.
TEST(TrNumberTest, EachKindReadsTheSameTextsByItsOwnRule) {
    const std::vector<Row> rows{
        {"money", readTurkishMoney, {125, 1250, 1250.5, 1000, no, no, no, -5, no}},
        {"plain decimal", readPlainDecimal, {12.5, 1.25, no, 1000, no, no, no, -5, no}},
        {"percent", readPercent, {12.5, 1.25, no, 1000, no, no, no, no, no}},
        {"loan amount", readLoanAmount, {12.5, 1250, 1250.5, 1000, no, no, no, -5, no}},
        {"statement amount", readStatementAmount, {no, 1250, 1250.5, no, 12.5, no, no, -5, no}},
        {"file decimal",
         [](const QString& t) { return readFileDecimal(t); },
         {12.5, 1.25, no, 1000, no, no, no, -5, no}},
        // The tariff gives 0 for what does not read.
        {"tariff",
         [](const QString& t) { return std::optional(readTariffNumber(t)); },
         {125, 1250, 1250.5, 0, 0, 0, 0, -5, 0}},
    };
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < kTexts.size(); ++i) {
            SCOPED_TRACE(std::string(row.reader) + " of \"" + kTexts[i].toStdString() + "\"");
            EXPECT_EQ(row.read(kTexts[i]), row.expected[i]);
        }
    }
}

TEST(TrNumberTest, BlanksAndCommas) {
    EXPECT_EQ(readTurkishMoney(" 1.234,56 "), 1234.56);
    EXPECT_EQ(readPlainDecimal(" 1,5 "), 1.5);
    EXPECT_EQ(readPlainDecimal("12 5"), no);
    EXPECT_EQ(readLoanAmount("1 250,5"), 1250.5);
    EXPECT_EQ(readStatementAmount("1.250,50 TL"), 1250.5);
    EXPECT_EQ(readStatementAmount("12.50"), no);  // a decimal dot is not statement notation
    EXPECT_EQ(readFileDecimal(u" 1.5"), no);      // cells are read as they stand
}

// The shape a file decimal may take, edge by edge: a sign, digits on at least one side of one
// point, an exponent with digits; anything else (other digit scripts included) does not read.
TEST(TrNumberTest, FileDecimalShape) {
    const std::vector<std::pair<QString, std::optional<double>>> cases{
        {".5", 0.5},      {"5.", 5},      {"+5", 5},
        {"-0.25", -0.25}, {"1E-2", 0.01}, {"2e+3", 2000},
        {".", no},        {"+", no},      {"-.", no},
        {"1e", no},       {"1e+", no},    {"e5", no},
        {"+-1", no},      {"1.2.3", no},  {"1,5", no},
        {"5 ", no},       {"0x10", no},   {"inf", no},
        {"nan", no},      {"١٢", no},     {"1e-400", no},
        {"-1e999", no},   {"0.1", 0.1},   {"123456789012345678901234567890", 1.2345678901234568e29},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(readFileDecimal(text), expected);
    }
}

// Whole numbers as people type them into forms: grouped by dots or blanks, or not at all.
TEST(TrNumberTest, WholeNumbersAsTyped) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1000", 1000},
        {" 1.000 ", 1000},
        {"1 000", 1000},
        {"1\u00a0000", 1000},
        {"12.345.678", 12345678},
        {"-1.000", -1000},
        {"+7", 7},
        {"0", 0},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"1.0000", std::nullopt},
        {"1.000 000", std::nullopt},
        {"1000.000", std::nullopt},
        {".100", std::nullopt},
        {"100.", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"3000000000", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readWholeNumber(QString::fromUtf8(text)), expected) << text;
}
