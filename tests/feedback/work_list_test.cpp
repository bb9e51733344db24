/*
 * Checks how a Markdown work list is read into sections of open items, and how design notes are
 * put in front of them. The input is plain text and the result a plain value, so no fixture is
 * needed.
 */
#include "feedback/work_list.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

// Holds near misses beside the real items: a ticked box, a dash without a space, an indented item,
// a section with text only, and items under other "##" headings.
const QString kFile = QStringLiteral(
    "# Liste\n"
    "## Başka\n"
    "- [ ] okunmaz\n"
    "## 1 · AÇIK İŞLER\n"
    "- [ ] İlk madde  \n"
    "### B\n"
    "- [x] yapıldı\n"
    "- [ ] **KARAR** verilecek\n"
    "-[ ] boşluksuz\n"
    "  - [ ] içeride\n"
    "### E\n"
    "metin\n"
    "## Sonra\n"
    "- [ ] okunmaz\n");

}  // namespace

TEST(WorkList, ReadsTheOpenItemsOfTheOpenWorkSection) {
    // The same text with Windows line ends must give the same result, with no stray \r in titles
    // or items.
    for (const QString& text : {kFile, QString(kFile).replace("\n", "\r\n")}) {
        const WorkList list = parseWorkList(text);
        // "E" has no items and is left out; "Başka" and "Sonra" lie outside the open work section.
        ASSERT_EQ(list.sections.size(), 2);
        // Items before the first "###" go under this title, without the number from the heading.
        EXPECT_EQ(list.sections[0].title, "Açık işler");
        ASSERT_EQ(list.sections[0].items.size(), 1);
        EXPECT_EQ(list.sections[0].items[0].text, "İlk madde");
        EXPECT_EQ(list.sections[1].title, "B");
        ASSERT_EQ(list.sections[1].items.size(), 1);
        EXPECT_EQ(list.sections[1].items[0].text, "**KARAR** verilecek");
        EXPECT_EQ(list.sections[1].items[0].plain(), "KARAR verilecek");
        // "KARAR" alone is not enough: with a colon, as in "KARAR: adres" below, the item counts
        // as a decision.
        EXPECT_FALSE(list.sections[1].items[0].isDecision());
        EXPECT_EQ(list.open(), 2);
        EXPECT_EQ(list.decisions(), 0);
    }
    EXPECT_TRUE(parseWorkList("# yok\n- [ ] madde\n").sections.isEmpty());
    EXPECT_EQ(parseWorkList("## AÇIK İŞLER\n- [ ] KARAR: adres\n").decisions(), 1);
}

TEST(WorkList, OpenDesignNotesComeFirstAndReplaceTheFilesZeroSection) {
    const WorkList file =
        parseWorkList("## AÇIK İŞLER\n### 0 · Eski notlar\n- [ ] eski\n### Veri\n- [ ] paket\n");
    const WorkList merged =
        mergeWithDesignNotes(file, {"- [ ] **GB-0001 · Hata · Ana Sayfa** — «a» (Linux, 05.03.2026).",
                                    "- [ ] **GB-0002 · Soru · X** — «b» ()."});
    // Two sections, not three: the notes take the place of the file's "0 ·" section, and its item
    // "eski" goes with it.
    ASSERT_EQ(merged.sections.size(), 2);
    EXPECT_EQ(merged.sections[0].title, "0 · Programdan gelen tasarım notları");
    EXPECT_EQ(merged.sections[0].items[0].text, "**GB-0001 · Hata · Ana Sayfa** — «a» (Linux, 05.03.2026).");
    EXPECT_EQ(merged.sections[1].title, "Veri");
    // An empty file list still takes the notes, so the merge itself does not depend on the file.
    EXPECT_EQ(mergeWithDesignNotes(WorkList{}, {"- [ ] **GB-0003 · Soru · X** — «c» ()."}).open(), 1);
}
