#include "kb/dilekce_template.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {

using K = DilekceBlockKind;
using P = DilekcePiece;

QList<K> kinds(const QList<DilekceBlock>& blocks) {
    QList<K> out;
    for (const auto& b : blocks) out << b.kind;
    return out;
}

}  // namespace

TEST(DilekceTemplate, OnlyNotesUnderTheBranchAreTemplates) {
    const QStringList path = {"Mevzuat", "  DİLEKÇE VE FORM ŞABLONLARI ", "Nöbet"};
    EXPECT_TRUE(isDilekceTemplate(path, "Nöbet muafiyeti dilekçesi"));
    EXPECT_FALSE(isDilekceTemplate(path, "  Bu bölüm hakkında"));
    EXPECT_FALSE(isDilekceTemplate({"Mevzuat", "Dilekçe ve form şablonları"}, "Nöbet muafiyeti dilekçesi"));
    EXPECT_FALSE(isDilekceTemplate({}, "Bu bir dilekçe"));
}

TEST(DilekceLine, InlineGrammar) {
    struct Case {
        QString line;
        QList<P> pieces;
    } cases[] = {
        {"Onay: [ ]", {P::plain("Onay: "), P::field("", true)}},
        {"[ ] Kabul", {P::checkbox(), P::plain(" Kabul")}},
        {"[]", {P::checkbox()}},
        {"[Evet / Hayır]", {P::choice({{P::plain("Evet")}, {P::plain("Hayır")}})}},
        {"[Evet/Hayır]", {P::field("Evet/Hayır", false)}},
        {"[ve/veya]", {P::field("ve/veya", false)}},
        {"Sayın [KURUM ADI]", {P::plain("Sayın "), P::field("KURUM ADI", false)}},
        {"Kurum: [KURUM ADI]", {P::plain("Kurum: "), P::field("KURUM ADI", true)}},
        {"Kurum:  [A][B]", {P::plain("Kurum:  "), P::field("A", true), P::field("B", false)}},
        {"[Diğer: [AÇIKLAMA] / Yok]",
         {P::choice({{P::plain("Diğer: "), P::field("AÇIKLAMA", true)}, {P::plain("Yok")}})}},
        // A " / " inside nested brackets is not an option separator.
        {"[A [x / y] B]", {P::field("A [x / y] B", false)}},
        {"Metin [yarım", {P::plain("Metin [yarım")}},
        {"Tarih: [TARİH] ]", {P::plain("Tarih: "), P::field("TARİH", true), P::plain(" ]")}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseDilekceLine(c.line), c.pieces) << c.line.toStdString();
}

TEST(DilekceLine, DotsAndSentenceCase) {
    EXPECT_EQ(dilekceDotCount(""), 18);
    EXPECT_EQ(dilekceDotCount("Evet/Hayır"), 24);
    EXPECT_EQ(dilekceDotCount("ÇOK UZUN BİR ALAN XY"), 40);  // 20 characters: 48 held at 40
    EXPECT_EQ(dilekceDotCount("TUTAR"), 18);                 // 12 raised to 18
    EXPECT_EQ(dilekceDotCount("KURUM ADI"), 40);
    EXPECT_EQ(dilekceDotCount("açıklama"), 60);  // plain upper-casing gives "AÇIKLAMA"
    EXPECT_EQ(dilekceDotCount("İKAMET ADRESİ"), 60);

    EXPECT_EQ(dilekceSentenceCase("EVET"), "Evet");
    EXPECT_EQ(dilekceSentenceCase("İZİN VERİLMESİ"), "İzin verilmesi");
    EXPECT_EQ(dilekceSentenceCase("1. SEÇENEK"), "1. seçenek");
    EXPECT_EQ(dilekceSentenceCase("  IRAK"), "  Irak");
    EXPECT_EQ(dilekceSentenceCase("Karışık YAZI"), "Karışık YAZI");

    EXPECT_TRUE(isNarrowDilekceColumn(" s. no "));
    EXPECT_TRUE(isNarrowDilekceColumn("#"));
    EXPECT_TRUE(isNarrowDilekceColumn("GÜN"));
    EXPECT_FALSE(isNarrowDilekceColumn("Numara"));
}

TEST(DilekceLine, SeveralFieldsOnOneLine) {
    EXPECT_EQ(splitDilekceFieldLine("Adı: [AD] · Tel: [TEL] — [E-POSTA]"),
              QStringList({"Adı: [AD]", "Tel: [TEL]", "[E-POSTA]"}));
    EXPECT_EQ(splitDilekceFieldLine("Birinci · ikinci"), QStringList({"Birinci · ikinci"}));
    // A separator followed by plain text without a label stays.
    EXPECT_EQ(splitDilekceFieldLine("[A] · düz metin"), QStringList({"[A] · düz metin"}));
}

TEST(DilekceBlocks, StructureOfAPetition) {
    const QString text = QStringLiteral(
        "İL SAĞLIK MÜDÜRLÜĞÜNE\n"
        "[İL]\n"
        "\n"
        "KONU: Nöbet muafiyeti\n"
        "Eczanemizin [ECZANE ADI] nöbetten muaf tutulmasını arz ederim.\n"
        "⚠ Dikkat: bu satır basılmaz\n"
        "DAVACI: [AD SOYAD]\n"
        "\n"
        "[TARİH]\n"
        "[AD SOYAD]\n"
        "\n"
        "İmza\n"
        "T.C. Kimlik No: [TC]\n"
        "\n"
        "EKLER:\n"
        "1. Ruhsat\n"
        "2. Kimlik\n"
        "\n"
        "3. Dilekçe [[bkz:Örnek::i:x1]]\n"
        "\n"
        "Saygılarımla\n"
        "\n"
        "|No|İlaç|Adet|\n"
        "|---|:--:|---|\n"
        "|1|[İLAÇ]||\n"
        "[[resim:abc.png]]\n"
        "   BİLİNMESİ GEREKENLER\n"
        "Bu kısım basılmaz.\n");
    const QList<DilekceBlock> blocks = parseDilekce(text);
    ASSERT_EQ(kinds(blocks), (QList<K>{K::heading, K::paragraph, K::signature, K::attachmentsTitle, K::list,
                                       K::list, K::paragraph, K::table}));
    EXPECT_EQ(blocks[0].lines, QStringList({"İL SAĞLIK MÜDÜRLÜĞÜNE", "[İL]"}));
    EXPECT_EQ(blocks[1].lines.size(), 3);  // the warning line is skipped inside the paragraph
    EXPECT_EQ(blocks[2].lines, QStringList({"[TARİH]", "[AD SOYAD]", "İmza", "T.C. Kimlik No: [TC]"}));
    EXPECT_EQ(blocks[3].lines, QStringList({"EKLER"}));
    EXPECT_EQ(blocks[4].lines, QStringList({"1. Ruhsat", "2. Kimlik"}));
    EXPECT_EQ(blocks[5].lines, QStringList({"3. Dilekçe Örnek"}));
    EXPECT_EQ(blocks[7].rows, (QList<QStringList>{{"No", "İlaç", "Adet"}, {"1", "[İLAÇ]", ""}}));
}

TEST(DilekceBlocks, EdgeCases) {
    // A table line needs two characters: "|" alone is text, "||" a row with one empty cell.
    EXPECT_EQ(kinds(parseDilekce("|")), QList<K>({K::paragraph}));
    const auto empty = parseDilekce("||");
    ASSERT_EQ(kinds(empty), QList<K>({K::table}));
    EXPECT_EQ(empty[0].rows, QList<QStringList>({{""}}));
    // Separator rows alone leave no table.
    EXPECT_TRUE(parseDilekce("|---|---|").isEmpty());
    // Headings need four letters somewhere; "T.C." alone is a paragraph.
    EXPECT_EQ(kinds(parseDilekce("T.C.\nX")), QList<K>({K::paragraph}));
    EXPECT_EQ(kinds(parseDilekce("T.C.\nSAĞLIK BAKANLIĞI\nmetin")), QList<K>({K::heading, K::paragraph}));
    // A line holding only a field is a heading line, the date line too.
    EXPECT_EQ(kinds(parseDilekce("SAYGILARIMLA\n[TARİH]")), QList<K>({K::heading}));
    // After a heading block, a signature line does not join an earlier signature.
    EXPECT_EQ(kinds(parseDilekce("[TARİH]\n\nİMZA KAŞE\nİmza")),
              QList<K>({K::signature, K::heading, K::paragraph}));
    // An attachments title followed by non-list lines in a later group: a paragraph.
    EXPECT_EQ(kinds(parseDilekce("EKLER\n\nSaygılarımla")), QList<K>({K::attachmentsTitle, K::paragraph}));
    // The cut also works indented and drops the rest; a text of nothing gives no block.
    EXPECT_EQ(kinds(parseDilekce("Metin\n  UYGULAMADA İLGİLİ İÇERİK\nBaşka")), QList<K>({K::paragraph}));
    EXPECT_TRUE(parseDilekce("\r\n \n").isEmpty());
    // Lines keep their indent but lose trailing blanks.
    EXPECT_EQ(parseDilekce("  girinti  \r\nikinci").first().lines, QStringList({"  girinti", "ikinci"}));
    EXPECT_TRUE(isDilekcePartyLine("DAVALI 2: Ali"));
    EXPECT_FALSE(isDilekcePartyLine("Davalı: Ali"));
}
