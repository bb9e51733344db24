/*
 * Checks how scanned text becomes barcodes to look up and how the fields of a pack's 2D code are
 * read. The first test pairs scanner inputs with the ordered list of candidates. The others
 * compare parsed codes as whole values or field by field, including input where only part can be
 * read.
 */
#include "drugs/barcode_codes.h"

#include <gtest/gtest.h>

#include "support/temp_documents.h"

using namespace davo;

namespace {
// The group separator character, which ends a field of variable length in GS1 data.
const QString GS = QString(QChar(29));
// The 13-digit barcode below with a leading zero, so dropping that zero turns one into the other.
const QString kGtin = QStringLiteral("08699504090112");
const QString kEan = QStringLiteral("8699504090112");
}  // namespace

TEST(BarcodeCandidates, TableOfScannerInputs) {
    struct Case {
        QString input;
        QStringList expected;
    };
    // The order of the candidates counts. A bare 14-digit text gives itself first and then its
    // 13-digit form, whereas GS1 text gives them the other way round. Twelve digits also gain a
    // version with a leading zero, and seven digits are too few for any candidate.
    const QList<Case> cases = {
        {kEan, {kEan}},
        {QStringLiteral("  ") + kEan + QStringLiteral("\n"), {kEan}},
        {QStringLiteral("012345678905"), {QStringLiteral("012345678905"), QStringLiteral("0012345678905")}},
        {kGtin, {kGtin, kEan}},
        // GS1 text: the 13-digit barcode first, then the 14 digits; what follows plays no part.
        {QStringLiteral("]C101") + kGtin + QStringLiteral("17270331"), {kEan, kGtin}},
        {QStringLiteral("01") + kGtin + QStringLiteral("17270331") + GS + QStringLiteral("21ABC"),
         {kEan, kGtin}},
        {QStringLiteral("(01)") + kGtin + QStringLiteral("(17)270331"), {kEan, kGtin}},
        {GS + QStringLiteral("01") + kGtin, {kEan, kGtin}},  // control characters go first
        // "]d2" is not a GS1 prefix: its digits are taken as one text.
        {QStringLiteral("]d201") + kGtin + QStringLiteral("17270331"),
         {QStringLiteral("201") + kGtin + QStringLiteral("17270331")}},
        {QStringLiteral("1234567"), {}},
        {QStringLiteral("abc"), {}},
        {QStringLiteral("   "), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(barcodeCandidates(c.input), c.expected) << c.input.toStdString();
}

TEST(ParseItsCode, SeparatedBracketedAndPrefixedFormsGiveTheSameParts) {
    // Fields 01 and 17 have fixed lengths of 14 and 6 digits and need no separator. The batch
    // after 10 is variable, so without the separator the text of field 21 would run into it.
    const QString separated = QStringLiteral("01") + kGtin + QStringLiteral("17270331") +
                              QStringLiteral("10AB12") + GS + QStringLiteral("21SN0001");
    const QString bracketed = QStringLiteral("(01)") + kGtin + QStringLiteral("(17)270331(10)AB12(21)SN0001");
    ItsCode expected;
    expected.gtin = kGtin;
    expected.barcode = kEan;
    // From 270331 only the year and month are kept; the day has no place in the result.
    expected.expiryYear = 2027;
    expected.expiryMonth = 3;
    expected.batch = QStringLiteral("AB12");
    expected.serial = QStringLiteral("SN0001");
    EXPECT_EQ(parseItsCode(separated), expected);
    EXPECT_EQ(parseItsCode(bracketed), expected);
    EXPECT_EQ(parseItsCode(QStringLiteral("]d2") + separated), expected);
    EXPECT_EQ(parseItsCode(QStringLiteral("]C1") + separated), expected);
    EXPECT_EQ(parseItsCode(GS + separated), expected);  // a leading separator is skipped
}

TEST(ParseItsCode, ExpiryYearsAndMonths) {
    struct Case {
        QString digits;
        std::optional<int> year;
        std::optional<int> month;
    };
    // Two-digit years from 50 up belong to the 1900s and those up to 49 to the 2000s. Month 13,
    // month 00 or letters leave both year and month empty, never just one of them.
    const QList<Case> cases = {
        {QStringLiteral("991231"), 1999, 12}, {QStringLiteral("500101"), 1950, 1},
        {QStringLiteral("491231"), 2049, 12}, {QStringLiteral("271300"), {}, {}},
        {QStringLiteral("270000"), {}, {}},   {QStringLiteral("27AB31"), {}, {}},
    };
    for (const Case& c : cases) {
        const ItsCode code = parseItsCode(QStringLiteral("01") + kGtin + QStringLiteral("17") + c.digits);
        EXPECT_EQ(code.expiryYear, c.year) << c.digits.toStdString();
        EXPECT_EQ(code.expiryMonth, c.month) << c.digits.toStdString();
        // An unreadable expiry does not cost the GTIN that was read before it.
        EXPECT_EQ(code.gtin, kGtin);
    }
}

TEST(ParseItsCode, UnknownIdentifiersShortGtinAndPlainBarcodes) {
    // "11" (production date) ends the parse; what was read stays.
    const ItsCode produced =
        parseItsCode(QStringLiteral("01") + kGtin + QStringLiteral("11260101") + QStringLiteral("17270331"));
    EXPECT_EQ(produced.gtin, kGtin);
    // Field 17 is present in the text but stands after the unknown 11, so it is not reached.
    EXPECT_FALSE(produced.expiryYear);

    // Only 10 digits follow the 01 where 14 are needed, so nothing is read.
    const ItsCode shortGtin = parseItsCode(QStringLiteral("010869950409"));
    EXPECT_EQ(shortGtin, ItsCode{});

    // A GTIN not beginning with 0 is its own barcode; one that is not digits has none.
    EXPECT_EQ(parseItsCode(QStringLiteral("0118699504090112")).barcode, QStringLiteral("18699504090112"));
    const ItsCode letters = parseItsCode(QStringLiteral("01ABCDEFGHIJKLMN"));
    EXPECT_EQ(letters.gtin, QStringLiteral("ABCDEFGHIJKLMN"));
    EXPECT_FALSE(letters.barcode);

    EXPECT_EQ(parseItsCode(kEan), ItsCode{});  // "86" is not an identifier it reads
    EXPECT_EQ(parseItsCode(QStringLiteral("  ")), ItsCode{});
    // Empty variable fields read as none; a later field replaces an earlier one.
    const ItsCode repeated =
        parseItsCode(QStringLiteral("10") + GS + QStringLiteral("21A") + GS + QStringLiteral("21B"));
    // The separator follows directly after 10, so the batch has no characters and stays unset.
    EXPECT_FALSE(repeated.batch);
    EXPECT_EQ(repeated.serial, QStringLiteral("B"));
}
