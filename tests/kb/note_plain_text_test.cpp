/*
 * Checks the reduction of marked-up notes to readable plain text, the search form made directly
 * from a note, and the snippet cut around a search hit. The plain text is the yardstick for the
 * search form, which must equal searchLower of it although it is made by another route. Snippets
 * match without regard to case but show the text in its own casing.
 */
#include "kb/note_plain_text.h"

#include <gtest/gtest.h>

#include "utils/turkish_text.h"

using namespace davo;

TEST(NotePlainText, PlainNoteTextTable) {
    struct Case {
        QString note;
        QString plain;
    };
    // A marker counts only when it is alone on its line: "§§LAB§§" turns a bar into a colon, while
    // "§§ILACDB§§ kırmızı" stays as it is. An image without a caption takes its whole line away,
    // but inside a sentence it leaves both neighbouring spaces, hence the two after "bkz.".
    const QList<Case> cases{
        {"§§LAB§§\nEtken madde | Parasetamol\n", "Etken madde: Parasetamol"},
        {"a | b", "a | b"},
        {"§§ILACDB§§\n  recete=Kırmızı\nKırmızı reçeteli ilaçlar", "Kırmızı reçeteli ilaçlar"},
        {"recete=x\nmetin", "recete=x\nmetin"},
        {"önce\n[[resim:a.jpg]]\nsonra", "önce\nsonra"},
        {"[[resim:a.jpg::Şekil 1]]", "Şekil 1"},
        {"bkz. [[resim:a.jpg]] ve [[resim:b.png::B]] sonu", "bkz.  ve B sonu"},
        {"Bkz. [[bkz: Eczane Yönetmeliği ::i:ey-1]] madde 5", "Bkz. Eczane Yönetmeliği madde 5"},
        {"  girintili  \n\n \t \nson  ", "  girintili\nson"},
        {"§§LAB§§\nKarar|[[bkz:Danıştay::i:d1]]\n§§LAB§§", "Karar: Danıştay"},
        {"§§ILACDB§§ kırmızı", "§§ILACDB§§ kırmızı"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.toStdString());
        EXPECT_EQ(plainNoteText(c.note), c.plain);
    }
}

// The search form is made straight from the note, into a buffer that keeps a longer note's text:
// it is the plain text in search form for every kind of note, including letters whose key is not
// made one unit at a time.
TEST(NotePlainText, SearchFormIsThePlainTextInSearchForm) {
    const QStringList notes{
        "İLAÇ Işık\nDİKKAT  \n\n  Gİrinti\t\nson",
        "§§ILACDB§§\n  recete=Kırmızı\nKırmızı REÇETE",
        "§§LAB§§\nEtken madde | Parasetamol",
        "önce\n[[resim:a.jpg::Şekil]]\nsonra",
        "metin [[ köşeli",
        "§§LAB§§",
        QString("Stra") + QChar(0x1E9E) + "e " + QChar(0xD83D) + QChar(0xDE00) + " GROSS",
        "",
    };
    // The buffer starts with 200 characters and is reused from note to note, so leftovers of
    // earlier content would show up in the comparison.
    QString buffer = QString(200, QChar('x'));
    for (const QString& note : notes) {
        SCOPED_TRACE(note.toStdString());
        searchFormOfNote(note, buffer);
        EXPECT_EQ(buffer, searchLower(plainNoteText(note)));
    }
}

TEST(NotePlainText, SnippetCutsAroundTheEarliestMatch) {
    const QString text = QString(10, 'a') + "kalp" + QString(486, 'b');
    // The match covers 10 to 14 and up to 70 characters are kept on either side. Only 10 exist on
    // the left, so nothing is cut there; on the right the cut falls at 84 of 500.
    EXPECT_EQ(noteSearchSnippet(text, {"KALP"}), QString(10, 'a') + "kalp" + QString(70, 'b') + " …");

    const QString mid = QString(100, 'x') + " yetmezlik " + QString(50, 'y') + " kalp " + QString(100, 'z');
    const auto centred = noteSearchSnippet(mid, {"kalp", "yetmezlik"});
    ASSERT_TRUE(centred.has_value());
    // "yetmezlik" starts at 101, so the 70 characters before it are 69 x's and a space. It beats
    // "kalp" because it comes earlier in the text, not in the query.
    EXPECT_TRUE(centred->startsWith("… " + QString(69, 'x') + " yetmezlik"));
    EXPECT_TRUE(centred->endsWith(" …"));

    EXPECT_EQ(noteSearchSnippet("Birinci satır  \n   İkinci satır", {"ikinci"}),
              "Birinci satır  ·  İkinci satır");
    EXPECT_EQ(noteSearchSnippet("KIRMIZI reçete", {"kırmızı"}), "KIRMIZI reçete");
    EXPECT_FALSE(noteSearchSnippet("metin", {}).has_value());
    EXPECT_FALSE(noteSearchSnippet("metin", {"yok"}).has_value());
}
