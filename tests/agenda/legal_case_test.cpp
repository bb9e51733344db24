/*
 * Checks the life of a court case record: its conversion to and from note text, the values derived
 * from it, and its filing in the menu tree. A LegalCase becomes marked text in toNoteText,
 * LegalCaseService stores that text as an item under a category node, and readCaseCategories
 * parses the items again to count unrelated cases. The first tests use plain values only. Those on
 * LegalCaseServiceTest share the menu, content and document stores, which the fixture opens before
 * a test and resets after it.
 */
#include "agenda/legal_case.h"

#include <gtest/gtest.h>

#include "agenda/case_brief.h"
#include "agenda/case_category_counts.h"
#include "agenda/legal_case_service.h"
#include "core/document_store.h"
#include "support/knowledge_fixture.h"

namespace davo {
namespace {

// First line of a written case. It tells a case from an ordinary note: the same labels without it
// are refused by tryParse.
const QString kMarker = QStringLiteral("§§LAB§§");

// The round trip loses some detail on purpose. A bar separates label from value, so a bar inside a
// value is written as a broken bar and is not turned back. Unset fields such as the case number
// get no line at all.
TEST(LegalCaseTest, NoteTextRoundTrip) {
    LegalCase c;
    c.title = "Başlık yazılmaz";
    c.caseType = "Ceza Davaları";
    c.court = "  Danıştay 10. Daire ";
    c.subject = "A|B ayrımı";
    // Writing trims only the outer ends of the summary, so the blanks and the empty line inside it
    // still stand in the text. They go when the text is read.
    c.summary = "Birinci satır   \n\n   ikinci satır  ";
    c.decisionDate = QDate(2023, 3, 4);
    c.relevanceLabel = "İlgisi şüpheli — kontrol edilmeli";
    const QString text = c.toNoteText();
    EXPECT_EQ(text, kMarker +
                        "\nDava Türü|Ceza Davaları\nMahkeme / Yargı Mercii|Danıştay 10. Daire"
                        "\nKarar Tarihi|04.03.2023\nKonu / Uyuşmazlık|A¦B ayrımı"
                        "\nOlay Özeti|Birinci satır   \n\n   ikinci satır"
                        "\nAlaka|İlgisi şüpheli — kontrol edilmeli");
    // The text holds no title, so the caller hands it in as the second argument, here in place of
    // "Başlık yazılmaz".
    const std::optional<LegalCase> back = LegalCase::tryParse(text, "Not başlığı");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Not başlığı");
    EXPECT_EQ(back->subject, "A¦B ayrımı");  // the broken bar stays
    // The blank line is lost, trailing blanks go, leading blanks stay.
    EXPECT_EQ(back->summary, "Birinci satır\n   ikinci satır");
    EXPECT_EQ(back->decisionDate, QDate(2023, 3, 4));
    EXPECT_EQ(back->court, "Danıştay 10. Daire");
}

// Marker, type and court are the three things a text must have. Other fields stay empty when their
// line is absent, and the lines may come in another order than the written one.
TEST(LegalCaseTest, ParsingNeedsTypeAndCourtAndReadsTheOlderTakeawayLabel) {
    const std::optional<LegalCase> bare =
        LegalCase::tryParse(kMarker + "\nDava Türü|X\nMahkeme / Yargı Mercii|Y");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->takeaways, "");
    EXPECT_FALSE(bare->decisionDate);
    // Five other labels are filled in, so the two refusals below can only come from the missing
    // court or the missing type.
    const QString others = "\nSonuç|Kabul\nEsas No|1\nKarar No|2\nKonu / Uyuşmazlık|k\nKaynak|s";
    EXPECT_FALSE(LegalCase::tryParse(kMarker + others + "\nDava Türü|X"));
    EXPECT_FALSE(LegalCase::tryParse(kMarker + others + "\nMahkeme / Yargı Mercii|Y"));
    EXPECT_FALSE(LegalCase::tryParse("Dava Türü|X\nMahkeme / Yargı Mercii|Y"));

    const std::optional<LegalCase> old = LegalCase::tryParse(
        kMarker +
        "\nEczacılar İçin Çıkarımlar|Reçete saklanmalı\nDava Türü|X\nMahkeme / Yargı Mercii|Y"
        "\nKarar Tarihi|4.3.2023\nDava Türü|Z");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->takeaways, "Reçete saklanmalı");
    EXPECT_EQ(old->caseType, "Z");  // a repeated label keeps its last value
    // Writing restores the fixed order and the current forms: the older takeaway label is
    // replaced, and 4.3.2023 comes out as 04.03.2023.
    EXPECT_EQ(old->toNoteText(), kMarker +
                                     "\nEczacı İçin Sonuç|Reçete saklanmalı\nDava Türü|Z"
                                     "\nMahkeme / Yargı Mercii|Y\nKarar Tarihi|04.03.2023");
}

// Day and month may have one or two digits, the year needs four, and blanks around the date are
// ignored. The day must exist in that year: 29.02 is read for 2024, a leap year, and refused for
// 2023.
TEST(LegalCaseTest, DatesReadOnlyDayMonthYearThatExist) {
    const QList<QPair<QString, std::optional<QDate>>> cases{
        {"4.3.2023", QDate(2023, 3, 4)},    {" 04.03.2023 ", QDate(2023, 3, 4)},
        {"29.02.2024", QDate(2024, 2, 29)}, {"31.02.2023", std::nullopt},
        {"29.02.2023", std::nullopt},       {"01.13.2023", std::nullopt},
        {"00.01.2023", std::nullopt},       {"2023.03.04", std::nullopt},
        {"04.03.23", std::nullopt},         {"04/03/2023", std::nullopt},
        {"04.03.2023 x", std::nullopt},     {"", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(LegalCase::parseDate(text), want) << text.toStdString();
    EXPECT_EQ(LegalCase::formatDate(QDate(2023, 3, 4)), "04.03.2023");
}

// Fields are added from the weakest to the strongest, so each step has to override the title
// before it. The order is own title, then court with the two numbers, then subject, then the fixed
// text.
TEST(LegalCaseTest, DisplayTitleFallsBackInOrder) {
    LegalCase c;
    EXPECT_EQ(c.displayTitle(), "Dava kaydı");
    c.subject = " Konu ";
    EXPECT_EQ(c.displayTitle(), "Konu");
    // One of the three court parts is enough to beat the subject. Absent parts leave no stray
    // separator behind.
    c.decisionNo = "2024/7";
    EXPECT_EQ(c.displayTitle(), "K. 2024/7");
    c.court = "Danıştay";
    c.caseNo = " 2023/1 ";
    EXPECT_EQ(c.displayTitle(), "Danıştay · E. 2023/1 · K. 2024/7");
    c.title = "  Kendi başlığı ";
    EXPECT_EQ(c.displayTitle(), "Kendi başlığı");
}

// Letter case and the dotted or dotless i do not matter, and words after the known phrase do not
// change the result. A blank or unknown label gives no value instead of a default, so callers have
// to handle that case.
TEST(CaseBriefTest, RelevanceFromLabel) {
    const QList<QPair<QString, std::optional<CaseRelevance>>> cases{
        {"İlgisiz görünüyor", CaseRelevance::unrelated},
        {"İLGİSİZ GÖRÜNÜYOR", CaseRelevance::unrelated},
        {"ILGISIZ", CaseRelevance::unrelated},
        {"İlgisiz görünüyor (kelime metinde tesadüfen geçiyor)", CaseRelevance::unrelated},
        {"İlgisi şüpheli", CaseRelevance::uncertain},
        {"  Eczacılıkla ilgili ", CaseRelevance::relevant},
        {"Eczacılıkla ilgili değil", CaseRelevance::relevant},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"Bilinmiyor", std::nullopt},
    };
    for (const auto& [label, want] : cases) EXPECT_EQ(relevanceFromLabel(label), want) << label.toStdString();
    EXPECT_EQ(caseRelevanceName(CaseRelevance::uncertain), "CaseRelevance.uncertain");
}

// The limit is 320 characters unless the caller passes another. Text that fits is returned without
// an ellipsis; longer text is cut at a sentence end, at a blank or, failing both, at the limit.
TEST(CaseBriefTest, BriefTextCutsAtSentenceOrBlank) {
    const QString exact(320, 'a');
    EXPECT_EQ(briefText(exact), exact);
    // A sentence end after character 128 within the first 320: cut there, no ellipsis.
    const QString late = QString(199, 'a') + ". " + QString(199, 'b');
    // The text has 400 characters and its full stop is the 200th, so exactly 200 are kept.
    EXPECT_EQ(briefText(late), QString(199, 'a') + ".");
    // A sentence end too early: cut at the last blank with "…".
    const QString early = QString(99, 'a') + ". " + QString(150, 'b') + " " + QString(148, 'c');
    // Here the full stop is only the 100th character. The last blank within the limit is the
    // 252nd, so 251 characters stay and the ellipsis follows.
    EXPECT_EQ(briefText(early), QString(99, 'a') + ". " + QString(150, 'b') + QChar(0x2026));
    // With no blank to cut at, the word itself is split. The ellipsis comes on top of the limit,
    // giving 321 characters.
    EXPECT_EQ(briefText(QString(400, 'x')), QString(320, 'x') + QChar(0x2026));
    // Tabs, line breaks and runs of blanks each shrink to one blank.
    EXPECT_EQ(briefText("  bir\n\tiki   üç "), "bir iki üç");
    EXPECT_EQ(briefText(QString(300, 'y'), 260), QString(260, 'y') + QChar(0x2026));
}

// The document store is reset before it gets its folder, so nothing opened earlier carries over,
// and ensureOpen comes last because it needs that folder. TearDown goes the other way: the store
// is reset before the base fixture takes down its own part.
struct LegalCaseServiceTest : testing::KnowledgeFixture {
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        DocumentStore::reset();
        DocumentStore::setFilesDir(dir.filePath("davo_belgeler"));
        DocumentStore::ensureOpen();
    }
    void TearDown() override {
        DocumentStore::reset();
        KnowledgeFixture::TearDown();
    }
    // Fills type and court, which reading a case back requires, and a case number. The title stays
    // empty, so saved items show the derived one.
    static LegalCase sample(const QString& type) {
        LegalCase c;
        c.caseType = type;
        c.court = "Danıştay 10. Daire";
        c.caseNo = "2023/1";
        return c;
    }
    // Without a parent this lists the roots. The order is that of childrenOf, so comparing with a
    // list also checks the order of the nodes.
    static QStringList titlesUnder(const std::optional<QString>& parent) {
        QStringList out;
        for (const MenuNode& n : MenuRepository::childrenOf(parent)) out << n.title;
        return out;
    }
};

// Category names are compared without regard to case or extra blanks, so the second save joins the
// first. An unknown type gets a new node under its trimmed name.
TEST_F(LegalCaseServiceTest, SaveFilesUnderMatchingCategoryAndCreatesTheBranchOnce) {
    LegalCaseService service;
    // After the case come the document's bytes, its file name, the item being edited and a flag
    // that drops the stored document. This call therefore makes a new item without a document.
    const ContentItem first =
        service.save(sample("Ceza Davaları"), std::nullopt, std::nullopt, std::nullopt, false);
    const ContentItem second =
        service.save(sample("  ceza   DAVALARI "), std::nullopt, std::nullopt, std::nullopt, false);
    const ContentItem third =
        service.save(sample("  Yeni Tür "), std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(titlesUnder(std::nullopt), QStringList{"HUKUK"});
    // The path exists by now, so this must return the existing branch. The next checks would show
    // a second one.
    const MenuNode branch = service.ensurePath();
    EXPECT_EQ(branch.title, "ECZACI DAVALARI");
    EXPECT_EQ(titlesUnder(MenuRepository::childrenOf(std::nullopt)[0].id), QStringList{"ECZACI DAVALARI"});
    EXPECT_EQ(titlesUnder(branch.id), QStringList({"Ceza Davaları", "Yeni Tür"}));
    EXPECT_EQ(first.menuNodeId, second.menuNodeId);
    EXPECT_NE(third.menuNodeId, first.menuNodeId);
    EXPECT_EQ(first.title, "Danıştay 10. Daire · E. 2023/1");
    EXPECT_EQ(first.source, "Mahkeme kararı: Danıştay 10. Daire");
    EXPECT_EQ(first.reviewStatus, "derleme");
    EXPECT_FALSE(first.sourceDate);
    // An empty type files the case straight under the branch.
    EXPECT_EQ(service.save(sample(""), std::nullopt, std::nullopt, std::nullopt, false).menuNodeId,
              branch.id);
}

// " hukuk " matches despite its blanks and small letters, so the branch is created below it and
// the exact "HUKUK" after it is passed over.
TEST_F(LegalCaseServiceTest, TheFirstOfTwoMatchingRootsIsUsed) {
    const MenuNode a = MenuRepository::addNode(std::nullopt, " hukuk ");
    MenuRepository::addNode(std::nullopt, "HUKUK");
    const MenuNode branch = LegalCaseService().ensurePath();
    EXPECT_EQ(branch.parentId, a.id);
}

TEST_F(LegalCaseServiceTest, EditingMovesDocumentsAndKeepsDatesAndStatus) {
    LegalCaseService service;
    LegalCase c = sample("Ceza Davaları");
    ContentItem item = service.save(c, QByteArray("ilk"), QString("ilk.pdf"), std::nullopt, false);
    const QString firstDoc = *item.fileId;
    EXPECT_EQ(item.fileName, "ilk.pdf");
    // Set past the service, to show what a later save leaves alone. The case has no decision date
    // yet, so the next save has nothing to replace this date with.
    item.sourceDate = "01.01.2020";
    item.reviewStatus = "resmi";
    ContentRepository::update(item);

    // A type change moves the item to the end of the other category; nothing else changes.
    ContentRepository::addNote(
        service.save(sample("Disiplin ve Meslek Etiği"), std::nullopt, std::nullopt, std::nullopt, false)
            .menuNodeId,
        "önceki", "x");
    c.caseType = "Disiplin ve Meslek Etiği";
    item = service.save(c, std::nullopt, std::nullopt, item, false);
    const QList<ContentItem> there = ContentRepository::itemsOf(item.menuNodeId);
    // One case, the note "önceki" and the moved item.
    ASSERT_EQ(there.size(), 3);
    EXPECT_EQ(there.last().id, item.id);
    EXPECT_EQ(item.fileId, firstDoc);  // kept
    EXPECT_EQ(item.sourceDate, "01.01.2020");
    EXPECT_EQ(item.reviewStatus, "resmi");

    // Once the case has a decision date, it replaces the source date set by hand.
    c.decisionDate = QDate(2024, 5, 6);
    item = service.save(c, QByteArray("ikinci"), std::nullopt, item, false);
    // New bytes without a name get the fixed name; "ilk.pdf" belonged to the old document and is
    // not kept.
    EXPECT_EQ(item.fileName, "karar");
    EXPECT_EQ(DocumentStore::bytes(*item.fileId), QByteArray("ikinci"));
    EXPECT_FALSE(DocumentStore::bytes(firstDoc));  // the replaced one is gone
    EXPECT_EQ(item.sourceDate, "06.05.2024");

    // The id is noted first because the item loses it in the next save, and it is needed to show
    // that the bytes are gone too.
    const QString secondDoc = *item.fileId;
    item = service.save(c, std::nullopt, std::nullopt, item, true);
    EXPECT_FALSE(item.fileId);
    EXPECT_FALSE(item.fileName);
    EXPECT_FALSE(DocumentStore::bytes(secondDoc));
    EXPECT_EQ(ContentRepository::itemsOf(item.menuNodeId).last().noteText, c.toNoteText());

    // The document store's refusals pass on unchanged.
    try {
        // Empty bytes are not the same as none: they count as a document and are refused. FAIL
        // catches a save that returns normally.
        service.save(c, QByteArray(), QString("bos.pdf"), item, false);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Dosya boş.");
    }
}

TEST_F(LegalCaseServiceTest, ArchiveReachesSixtyThreeLevelsAndStopsAtBrokenChains) {
    const MenuNode branch = LegalCaseService().ensurePath();
    EXPECT_TRUE(LegalCaseService::isInArchive(branch.id));
    // The branch counts as part of the archive, the root above it does not.
    EXPECT_FALSE(LegalCaseService::isInArchive(*branch.parentId));
    QString parent = branch.id;
    QStringList chain;
    // Builds one line of nodes, each the parent of the next, so chain[i] lies i + 1 levels below
    // the branch.
    for (int level = 1; level <= 64; ++level) {
        putNode(node(QString("n%1").arg(level), parent));
        parent = QString("n%1").arg(level);
        chain << parent;
    }
    // The nodes were put in without MenuRepository::addNode, so the cached tree is dropped before
    // the lookups.
    MenuRepository::invalidateCache();
    EXPECT_TRUE(LegalCaseService::isInArchive(chain[62]));   // 63 levels below
    EXPECT_FALSE(LegalCaseService::isInArchive(chain[63]));  // 64 levels below
    // The parent "yok" does not exist. The climb ends there without meeting the branch, and the
    // answer is no, not an error.
    putNode(node("kopuk", QString("yok")));
    EXPECT_FALSE(LegalCaseService::isInArchive("kopuk"));
    EXPECT_FALSE(LegalCaseService::isInArchive("hiç"));
}

TEST_F(LegalCaseServiceTest, CategoryCountsListOnlyStandardNodes) {
    EXPECT_TRUE(readCaseCategories().isEmpty());
    const MenuNode root = MenuRepository::addNode(std::nullopt, "hukuk");
    EXPECT_TRUE(readCaseCategories().isEmpty());
    const MenuNode branch = MenuRepository::addNode(root.id, "Eczacı  Davaları");
    const MenuNode crime = MenuRepository::addNode(branch.id, " ceza davaları");
    const MenuNode odd = MenuRepository::addNode(branch.id, "Eski Tür");
    // A dotted i where the standard name has a dotless ı does not match.
    MenuRepository::addNode(branch.id, "Hukuk ve Tazminat Davalari");
    const MenuNode admin =
        MenuRepository::addNode(branch.id, "İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)");
    LegalCase unrelated = LegalCaseServiceTest::sample("Ceza Davaları");
    unrelated.relevanceLabel = "İlgisiz görünüyor";
    ContentRepository::addNote(crime.id, "a", unrelated.toNoteText());
    ContentRepository::addNote(crime.id, "b", "düz not");
    ContentRepository::addLink(crime.id, "c", "https://example.org");
    // This case is unrelated too, but "Eski Tür" is not a standard category, so neither the node
    // nor its item shows up in the result.
    ContentRepository::addNote(odd.id, "d", unrelated.toNoteText());
    // Items in child nodes are left out. Were "e" counted, the category would show 4 items and 2
    // unrelated ones.
    const MenuNode deeper = MenuRepository::addNode(crime.id, "alt");
    ContentRepository::addNote(deeper.id, "e", unrelated.toNoteText());

    const QList<CaseCategoryCount> counts = readCaseCategories();
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[0].node.id, crime.id);
    // The note, the plain note and the link all count, but only "a" parses as a case with an
    // unrelated label.
    EXPECT_EQ(counts[0].count, 3);
    EXPECT_EQ(counts[0].unrelatedCount, 1);
    EXPECT_EQ(counts[1].node.id, admin.id);
    // A standard category that exists is listed even when it is empty.
    EXPECT_EQ(counts[1].count, 0);
}

}  // namespace
}  // namespace davo
