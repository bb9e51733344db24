#include "utils/text_pattern.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
bool matches(const QString& pattern, const QString& text, PatternCase c = PatternCase::sensitive) {
    return compileTextPattern(pattern, c).match(text).hasMatch();
}
}  // namespace

// Turkish i letters under caseless matching: each letter is compared by its one upper-case form.
TEST(TextPattern, CaselessKeepsTurkishIsApart) {
    const auto ci = PatternCase::insensitive;
    EXPECT_TRUE(matches("^Geçici$", "GEÇICI", ci));
    EXPECT_TRUE(matches("^Geçici$", "geçici", ci));
    EXPECT_FALSE(matches("^Geçici$", "GEÇİCİ", ci));  // dotted İ is not i
    EXPECT_FALSE(matches("^KISIM$", "Kısım", ci));    // dotless ı is not I
    EXPECT_TRUE(matches("^KISIM$", "kisim", ci));
    EXPECT_FALSE(matches("^EKLERİ$", "ekleri", ci));  // İ matches only İ
    EXPECT_TRUE(matches("^EKLERİ$", "eklerİ", ci));
    EXPECT_FALSE(matches("^s$", QString(QChar(0x017F)), ci));  // long s does not fold to s
    EXPECT_FALSE(matches("^k$", QString(QChar(0x212A)), ci));  // nor the Kelvin sign to k
    EXPECT_FALSE(matches("^Madde$", "MADDE", PatternCase::sensitive));
}

TEST(TextPattern, AsciiClassesLineBreaksAndEnd) {
    EXPECT_FALSE(matches("^\\d$", QString(QChar(0x0663))));  // Arabic-Indic three
    EXPECT_FALSE(matches("^\\w$", "ç"));
    EXPECT_TRUE(matches("^\\w$", "_"));
    // \b needs an ASCII word character on one side: none after a Turkish capital at the end.
    EXPECT_FALSE(matches("EKLERİ\\b", "KILAVUZ EKLERİ"));
    EXPECT_TRUE(matches("ABC\\b", "ABC Ç"));
    EXPECT_TRUE(matches("^a\\sb$", QStringLiteral("a\u00A0b")));  // no-break space is white space
    EXPECT_TRUE(matches("^a\\Sb$", "a-b"));
    EXPECT_FALSE(matches("^a\\Sb$", QStringLiteral("a\u2003b")));
    EXPECT_FALSE(matches("a.b", "a\nb"));
    EXPECT_FALSE(matches("a.b", "a\rb"));
    EXPECT_TRUE(matches("a[.]b", "a.b"));
    EXPECT_FALSE(matches("a[.]b", "axb"));
    EXPECT_FALSE(matches("^a$", "a\n"));  // "$" is the very end, not before a final line feed
    EXPECT_TRUE(matches("^\\x{41}\\d{1,2}$", "A12", PatternCase::insensitive));
}
