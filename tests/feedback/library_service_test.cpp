/*
 * Follows a library work from its details to its place in the menu tree. A LibraryResource is
 * written into a content item's note text and parsed back from it, and LibraryService files that
 * item under a menu below the library root. A submission waits in an unpublished menu; approval
 * moves it to the menu of its type, while rejection leaves it where it is. The fixture adds the
 * document store to the knowledge boxes and resets that shared store before and after each test.
 */
#include "feedback/library_service.h"

#include <gtest/gtest.h>

#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "support/knowledge_fixture.h"

using namespace davo;

namespace {

struct LibraryServiceTest : davo::testing::KnowledgeFixture {
    // The callback answers whether the user may publish. It grants the right here, and the refusal
    // test builds its own services without it.
    LibraryService service{[] { return true; }};

    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        // The reset drops whatever an earlier test left, so the new folder is in place before
        // ensureOpen() runs.
        DocumentStore::reset();
        DocumentStore::setFilesDir(dir.filePath("davo_belgeler"));
        DocumentStore::ensureOpen();
    }
    void TearDown() override {
        // Goes before the base teardown because the store's files lie inside the fixture's
        // directory.
        DocumentStore::reset();
        KnowledgeFixture::TearDown();
    }
    // The type matters most here: "Tez" is also the title expected of the menu that save() and
    // approve() file the work under. The title serves as the file name when a document comes
    // without one.
    static LibraryResource thesis() {
        LibraryResource r;
        r.title = "Akılcı İlaç Kullanımı";
        r.type = "Tez";
        r.authors = "Ayşe Yılmaz";
        r.year = "2023";
        r.source = "YÖK Tez Merkezi";
        return r;
    }
    // The id must belong to an existing menu, since the result is dereferenced without a check.
    static QString titleOf(const QString& menuId) { return MenuRepository::findById(menuId)->title; }
};

}  // namespace

TEST(LibraryResourceNote, RoundTripsEveryFieldInTheFixedOrder) {
    LibraryResource r;
    r.title = "Başlık notta yok";
    r.type = "Makale / Dergi";
    // The bar separates label from value in the note, so one inside a value is written as "¦". The
    // change is lasting: reading does not turn it back.
    r.authors = "A | B";
    r.year = " 2021 ";
    // Lines without a label continue the summary. On reading, the indent of the second line
    // survives, while its trailing blanks and the empty line before it are lost, so the round trip
    // is not exact for this field.
    r.summary = "Birinci satır\n\n  ikinci satır   \nüçüncü";
    r.access = "Ücretli";
    r.url = "https://ornek.org/makale";
    r.submittedBy = "eczaci";
    r.durum = LibrarySubmissionStatus::rejected;
    r.reviewNote = "Eksik künye";
    const QString note = r.toNoteText();
    EXPECT_EQ(note,
              "§§LAB§§\nTür|Makale / Dergi\nYazar / Kurum|A ¦ B\nYıl|2021\nErişim|Ücretli\n"
              "Özet|Birinci satır\n\n  ikinci satır   \nüçüncü\nBağlantı|https://ornek.org/makale\n"
              "Gönderen|eczaci\nDurum|Reddedildi\nDeğerlendirme Notu|Eksik künye");
    // The note does not hold the title. The caller supplies it from the record, which is why the
    // title set above is not the one that comes back.
    const std::optional<LibraryResource> back = LibraryResource::tryParse(note, "Kayıttaki başlık");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, "Kayıttaki başlık");
    EXPECT_EQ(back->authors, "A ¦ B");
    EXPECT_EQ(back->year, "2021");
    // The blank line and the trailing blanks do not come back.
    EXPECT_EQ(back->summary, "Birinci satır\n  ikinci satır\nüçüncü");
    EXPECT_EQ(back->durum, LibrarySubmissionStatus::rejected);
    EXPECT_EQ(back->reviewNote, "Eksik künye");
    // Joins authors, year and access with a middle dot; the type is not part of it.
    EXPECT_EQ(back->subtitle(), "A ¦ B · 2021 · Ücretli");
}

TEST(LibraryResourceNote, RefusesOtherNotesAndReadsAMissingStatusAsNone) {
    // These three are refused for different reasons: no marker line, a type that is not known, and
    // no type at all.
    EXPECT_FALSE(LibraryResource::tryParse("Tür|Kitap", "x"));
    EXPECT_FALSE(LibraryResource::tryParse("§§LAB§§\nTür|Roman", "x"));
    EXPECT_FALSE(LibraryResource::tryParse("§§LAB§§\nYıl|2020", "x"));
    // A stray line before the first field is skipped, and an unknown status reads as no status
    // instead of making the whole note unreadable.
    const auto r = LibraryResource::tryParse("§§LAB§§\nöncesi\nTür|Kitap\nDurum|bilinmez", "x");
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->durum);
    EXPECT_FALSE(LibraryResource::tryParse("§§LAB§§\nTür|Kitap", "x")->durum);
    EXPECT_EQ(LibraryResource().displayTitle(), "Kaynak");
    // The display title falls back in steps: without a title it is the trimmed authors, and
    // without those the fixed word "Kaynak".
    LibraryResource byAuthor;
    byAuthor.authors = "  TEB  ";
    EXPECT_EQ(byAuthor.displayTitle(), "TEB");
}

TEST_F(LibraryServiceTest, IsInLibraryReachesSixtyThreeLevelsBelowTheRoot) {
    // The root is recognised by its title, with case, outer blanks and repeated inner blanks
    // ignored.
    putNode(node("root", std::nullopt, 0, "  kütüphane   ve KAYNAKLAR "));
    QString parent = "root";
    // Builds a single chain in which n1 hangs on the root and each further node on the one before,
    // so the number in an id is its depth.
    for (int level = 1; level <= 64; ++level) {
        const QString id = QString("n%1").arg(level);
        putNode(node(id, parent));
        parent = id;
    }
    putNode(node("elsewhere"));
    EXPECT_TRUE(LibraryService::isInLibrary(QString("root")));
    // From n63 the climb passes 64 nodes, counting n63 itself and the root. From n64 it would need
    // 65, so n64 counts as outside although it does descend from the root.
    EXPECT_TRUE(LibraryService::isInLibrary(QString("n63")));
    EXPECT_FALSE(LibraryService::isInLibrary(QString("n64")));
    EXPECT_FALSE(LibraryService::isInLibrary(QString("elsewhere")));
    EXPECT_FALSE(LibraryService::isInLibrary(QString("missing")));
    EXPECT_FALSE(LibraryService::isInLibrary(std::nullopt));
}

TEST_F(LibraryServiceTest, ASubmissionWaitsUnpublishedAndApprovalFilesItUnderANewTypeMenu) {
    // The true confirms the rights statement, without which submit() refuses. The blanks around
    // the name show that the submitter is stored trimmed but keeps its case.
    const ContentItem item = service.submit(thesis(), std::nullopt, std::nullopt, true, "  Eczaci ");
    const MenuNode pending = *MenuRepository::findById(item.menuNodeId);
    EXPECT_EQ(pending.title, "Onay Bekleyen Gönderiler");
    EXPECT_FALSE(pending.isPublished);
    EXPECT_EQ(titleOf(*pending.parentId), "KÜTÜPHANE VE KAYNAKLAR");
    EXPECT_EQ(item.source, "YÖK Tez Merkezi");
    auto parsed = LibraryResource::tryParse(*item.noteText, item.title);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->submittedBy, "Eczaci");
    EXPECT_EQ(parsed->rights, LibraryResource::rightsStatement());
    EXPECT_EQ(parsed->durum, LibrarySubmissionStatus::pending);
    // Names are compared without regard to case or outer blanks. A blank name finds nothing, so it
    // cannot be used to list everyone's submissions.
    ASSERT_EQ(service.submissionsBy(" ECZACI ").size(), 1);
    EXPECT_TRUE(service.submissionsBy("   ").isEmpty());

    const ContentItem approved = service.approve(item, *parsed);
    const MenuNode tez = *MenuRepository::findById(approved.menuNodeId);
    EXPECT_EQ(tez.title, "Tez");
    // The type menu has the same parent as the pending menu, so both sit side by side under the
    // library root.
    EXPECT_EQ(tez.parentId, pending.parentId);
    EXPECT_EQ(LibraryResource::tryParse(*approved.noteText, approved.title)->durum,
              LibrarySubmissionStatus::approved);
    ASSERT_EQ(service.all().size(), 1);
    // The id is unchanged after approval: the item was moved, not copied, and the published list
    // holds it once.
    EXPECT_EQ(service.all()[0].item.id, item.id);
}

TEST_F(LibraryServiceTest, ANewDocumentReplacesAndDeletesTheFormerOne) {
    const ContentItem first = service.save(thesis(), std::nullopt, QByteArray("ilk"), QString("ilk.pdf"));
    const QString firstDoc = *first.fileId;
    EXPECT_EQ(first.fileName, "ilk.pdf");
    EXPECT_EQ(titleOf(first.menuNodeId), "Tez");

    // Saving without bytes keeps the document of the former item. Passing that item is what
    // carries the link over.
    const ContentItem kept = service.save(thesis(), first);
    EXPECT_EQ(kept.fileId, firstDoc);
    // New bytes without a name take the work's title as file name, not the former name "ilk.pdf".
    const ContentItem second = service.save(thesis(), kept, QByteArray("ikinci"), std::nullopt);
    EXPECT_NE(second.fileId, firstDoc);
    EXPECT_EQ(second.fileName, "Akılcı İlaç Kullanımı");
    EXPECT_EQ(DocumentStore::bytes(*second.fileId), QByteArray("ikinci"));
    // The former document must be gone from the store, since no item refers to it any longer.
    EXPECT_FALSE(DocumentStore::bytes(firstDoc));
    EXPECT_EQ(second.menuNodeId, first.menuNodeId);
}

TEST_F(LibraryServiceTest, RefusalsCarryTheirTexts) {
    // Returns the text of the refusal, or "<yok>" if the call went through. Other exception types
    // are not caught and fail the test.
    auto refusal = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return QString::fromStdString(e.what());
        }
        return QString("<yok>");
    };
    EXPECT_EQ(refusal([&] { service.submit(thesis(), std::nullopt, std::nullopt, true, "  "); }),
              "Gönderen belli değil; eser göndermek için giriş yapın.");
    EXPECT_EQ(refusal([&] { service.submit(thesis(), std::nullopt, std::nullopt, false, "eczaci"); }),
              "Hak beyanını onaylamadan eser gönderilemez.");
    const ContentItem item = service.submit(thesis(), std::nullopt, std::nullopt, true, "eczaci");
    EXPECT_EQ(refusal([&] { service.reject(item, thesis(), " \n"); }),
              "Red sebebi yazılmadan gönderi reddedilemez.");
    // The reason is trimmed before it is stored as the review note, and the item stays in the menu
    // it was waiting in.
    const ContentItem rejected = service.reject(item, thesis(), "  Künye eksik ");
    EXPECT_EQ(rejected.menuNodeId, item.menuNodeId);
    EXPECT_EQ(LibraryResource::tryParse(*rejected.noteText, "")->reviewNote, "Künye eksik");

    // Without the right to publish nothing is approved or rejected, whatever the screen offers.
    LibraryService reader([] { return false; });
    EXPECT_EQ(refusal([&] { reader.approve(item, thesis()); }), "Yayımlama yetkiniz yok.");
    EXPECT_EQ(refusal([&] { reader.reject(item, thesis(), "neden"); }), "Yayımlama yetkiniz yok.");
    // The refused calls left the one submitted item as the whole content, with nothing added or
    // removed.
    EXPECT_EQ(ContentRepository::all()->size(), 1);
    // A service built without a callback has no right to publish, so forgetting to pass one
    // refuses instead of allowing.
    EXPECT_EQ(refusal([&] { LibraryService().approve(item, thesis()); }), "Yayımlama yetkiniz yok.");
}
