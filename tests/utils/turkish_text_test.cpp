#include "utils/turkish_text.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
struct Case {
    const char* input;
    const char* expected;
};
}  // namespace

TEST(TurkishText, LowerAndUpperFollowTurkishIRules) {
    const Case lower[] = {{"İSTANBUL", "istanbul"},
                          {"ISPARTA", "ısparta"},
                          {"ÇİĞDEM", "çiğdem"},
                          {"ÖZÜŞ", "özüş"},
                          {"", ""},
                          {"Ä é", "ä é"}};
    for (const auto& c : lower)
        EXPECT_EQ(turkishLower(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    const Case upper[] = {
        {"istanbul", "İSTANBUL"}, {"ılık", "ILIK"}, {"çiğdem", "ÇİĞDEM"}, {"öşü", "ÖŞÜ"}, {"", ""}};
    for (const auto& c : upper)
        EXPECT_EQ(turkishUpper(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    // The general mapping alone would turn "İ" into "i" plus a combining dot.
    EXPECT_EQ(turkishLower(QString::fromUtf8("İ")).size(), 1);
}

TEST(TurkishText, SearchLowerMakesBothIsOneLetter) {
    const Case cases[] = {{"ISPARTA", "isparta"}, {"Işık", "işik"}, {"İlaç", "ilaç"},  {"IŞIK", "işik"},
                          {"ışık", "işik"},       {"işık", "işik"}, {"Şeker", "şeker"}};
    for (const auto& c : cases)
        EXPECT_EQ(searchLower(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// Every code unit, alone and inside a text, gets the key the rules give (lower case by Turkish
// rules, then "ı" as "i"), also past the characters the fast way knows.
TEST(TurkishText, SearchLowerIsTheRulesForEveryCharacter) {
    const auto rules = [](const QString& s) { return turkishLower(s).replace(QChar(0x0131), QChar('i')); };
    QString all;
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u)) continue;
        const QString one(QChar(static_cast<char16_t>(u)));
        ASSERT_EQ(searchLower(one), rules(one)) << static_cast<unsigned>(u);
        all += one;
    }
    EXPECT_EQ(searchLower(all), rules(all));
    const QString mixed = QString::fromUtf8("İLAÇ Işık ΣΑΣ \xf0\x9d\x90\x80 Ǆ ǅ ẞ ＡＢ") + QChar(0) + "I";
    EXPECT_EQ(searchLower(mixed), rules(mixed));
    EXPECT_TRUE(searchLower(QString()).isEmpty());
}

TEST(TurkishText, FoldSearchDropsMarksAndSeparators) {
    const Case cases[] = {{"  Çağrı—Ölçüm!  ", "cagri olcum"},
                          {"Âşık Veysel", "asik veysel"},
                          {"B12 vitamini", "b12 vitamini"},
                          {"a_b", "a b"},
                          {"--", ""},
                          {"", ""},
                          {"Café niño", "café niño"},
                          {"ÎÛ  \n\tüç", "iu uc"},
                          {"x\xd9\xa3y", "x\xd9\xa3y"},  // an Arabic-Indic digit is a digit
                          // plain lower-case words: kept only when already in folded form
                          {"ab cd1", "ab cd1"},
                          {"ab  cd", "ab cd"},
                          {" ab", "ab"},
                          {"ab ", "ab"},
                          {" ", ""},
                          {"ab\tcd", "ab cd"}};
    for (const auto& c : cases) {
        const QString once = foldSearch(QString::fromUtf8(c.input));
        EXPECT_EQ(once, QString::fromUtf8(c.expected)) << c.input;
        EXPECT_EQ(foldSearch(once), once) << c.input;
    }
}
