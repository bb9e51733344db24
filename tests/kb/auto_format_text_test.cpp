/*
 * Runs autoFormatParagraphs over a table of inputs and compares each result as a flat list of
 * "heading|body" strings, so a wrong split, a lost heading and a changed body all show up in one
 * comparison. A sentence ends where a full stop is followed by white space, a no-break space
 * included, unless a lower-case letter comes next. Text before a colon becomes a heading if it
 * starts with a capital, stays within the length limit and has a body after white space.
 */
#include "kb/auto_format_text.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
// "heading|body" per paragraph, "-" for no heading.
QStringList flatten(const QList<FormattedParagraph>& paragraphs) {
    QStringList out;
    for (const auto& p : paragraphs) out << p.heading.value_or("-") + "|" + p.body;
    return out;
}
}  // namespace

TEST(AutoFormatText, SplitsSentencesAndLiftsHeadings) {
    struct Case {
        QString text;
        QStringList expected;
    };
    // The two terms straddle the limit: 56 characters are lifted as a heading, 57 leave the whole
    // text in the body.
    const QString longTerm = "A" + QString(56, 'b');  // 57 characters before the colon
    const QString maxTerm = "A" + QString(55, 'b');   // 56 characters
    const Case cases[] = {
        {"Doz: Günde 2 kez. Not: Yemekle alınır.", {"Doz:|Günde 2 kez.", "Not:|Yemekle alınır."}},
        {"12 mg. günde bir", {"-|12 mg. günde bir"}},
        {"Bitti.Yeni cümle", {"-|Bitti.Yeni cümle"}},
        {"Bir.\n\nİki. 3 doz.", {"-|Bir.", "-|İki.", "-|3 doz."}},
        {QString::fromUtf8("Bir.\u00a0Şimdi"), {"-|Bir.", QString::fromUtf8("-|Şimdi")}},
        {"A: b: c", {"A:|b: c"}},
        {"not: küçük harf", {"-|not: küçük harf"}},
        {"Not:bitişik", {"-|Not:bitişik"}},
        {"Not:", {"-|Not:"}},
        {"Not:\nikinci satır\nüçüncü", {"Not:|ikinci satır\nüçüncü"}},
        {"Çocuk (6-12 yaş) “özel”: yarım doz", {"Çocuk (6-12 yaş) “özel”:|yarım doz"}},
        {"Ağrı ölçeği: hafif", {"Ağrı ölçeği:|hafif"}},
        {"Café: sade", {"-|Café: sade"}},  // \w stays ASCII
        {longTerm + ": gövde", {"-|" + longTerm + ": gövde"}},
        {maxTerm + ": gövde", {maxTerm + ":|gövde"}},
        {"", {}},
        {"   \n ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatten(autoFormatParagraphs(c.text)), c.expected) << c.text.toStdString();
}
