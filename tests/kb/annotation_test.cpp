/*
 * Tests notes that a user attaches to a piece of content: saving, reading, listing, removing and
 * filtering them. The repository tests run against real box files in a temporary folder, with an
 * in-memory keychain and a fixed clock, and call restart() to prove what was stored or to reopen
 * the boxes without their key. Notes belong to whoever is logged in, or to nobody, so loginAs()
 * decides which of them the repository shows. The filter is a plain function over a list and is
 * tested without the fixture.
 */
#include "kb/annotation.h"

#include <gtest/gtest.h>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "core/safe_decode.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

struct AnnotationTest : TempDocumentsTest {
    // Kept by the fixture so that a test can empty it and so take away the key of the encrypted
    // boxes.
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();
    const QDateTime start{QDate(2026, 3, 5), QTime(9, 0)};

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // The keychain and the clock are put in place before restart(), so that the boxes opened
        // there already use them.
        SecureStorage::setInstance(keychain);
        Clock::setNow(start);
        restart();
    }
    // Fetched anew on each call, since a reference kept across restart() could point to a box that
    // is no longer the open one.
    DataBox& box() { return BoxStore::box("be_annotations"); }

    // An account in the encrypted account box, logged in.
    void loginAs(const QString& id) {
        // Ends the previous session first, so a test can switch accounts by calling this
        // repeatedly. A second call for the same id writes the account again with a new salt, but
        // its notes stay with it because they go by the id.
        AuthController::instance().logout();
        AppUser u;
        u.id = id;
        u.username = id;
        u.passwordSalt = generateSalt();
        u.passwordHash = hashPassword("parola-123", u.passwordSalt);
        // The record is sealed together with its id, in the form login() reads accounts.
        BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
        // login() returns a message on failure and nothing on success. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_FALSE(AuthController::instance().login(id, "parola-123").has_value());
        ASSERT_EQ(AnnotationRepository::currentOwner(), id);
    }
};

}  // namespace

TEST_F(AnnotationTest, SaveTrimsKeepsCreationAndMovesTheUpdate) {
    ASSERT_TRUE(AnnotationRepository::available());
    ASSERT_FALSE(AnnotationRepository::locked());
    const auto first = AnnotationRepository::save("i1", "Madde 5", "  Dikkat  ");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "Dikkat");
    EXPECT_EQ(first->createdAt, start);
    EXPECT_EQ(first->updatedAt, start);

    // In milliseconds: one hour. The second save keeps 09:00 as its creation time and gets 10:00
    // as its update time, while title and text are replaced.
    Clock::advance(3600 * 1000);
    const auto second = AnnotationRepository::save("i1", "Madde 5 (yeni)", "Dikkat\nrapor süresi");
    EXPECT_EQ(second->createdAt, start);
    EXPECT_EQ(second->updatedAt, start.addSecs(3600));

    // Stored in the encrypted box and read back after a restart.
    restart();
    const auto read = AnnotationRepository::forContent("i1");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "Dikkat\nrapor süresi");
    EXPECT_EQ(read->contentTitle, "Madde 5 (yeni)");
    EXPECT_EQ(read->createdAt, start);
    EXPECT_TRUE(PersonalBoxes::last().encrypted.contains("be_annotations"));
}

TEST_F(AnnotationTest, BlankTextRemovesAndRemovingNothingIsNoError) {
    AnnotationRepository::save("i1", "T", "x");
    // The text is blank once trimmed, so the save acts as a removal and returns no annotation.
    EXPECT_FALSE(AnnotationRepository::save("i1", "T", " \n\t \n"));
    EXPECT_FALSE(AnnotationRepository::forContent("i1"));
    EXPECT_EQ(box().length(), 0);
    EXPECT_FALSE(AnnotationRepository::save("i2", "T", "   "));  // nothing there: nothing changes
    EXPECT_NO_THROW(AnnotationRepository::remove("yok"));
}

TEST_F(AnnotationTest, AllIsNewestFirstAndSkipsBadRecords) {
    AnnotationRepository::save("a", "A", "bir");
    // Gives b the later time. Since a was saved first, the order b, a shows sorting by time and
    // not by insertion.
    Clock::advance(1000);
    AnnotationRepository::save("b", "B", "iki");
    // Two kinds of damage: a map whose contentId is a number, and a value that is no map at all.
    // Each is skipped and counted once, without stopping the listing.
    box().put("bozuk", QVariantMap{{"contentId", 5}});
    box().put("liste", QVariantList{1, 2});
    QStringList ids;
    for (const Annotation& a : AnnotationRepository::all()) ids << a.contentId;
    EXPECT_EQ(ids, QStringList({"b", "a"}));
    EXPECT_EQ(CorruptRecords::counts().value("be_annotations"), 2);
}

TEST_F(AnnotationTest, MissingDatesReadAsTheCreationOrNow) {
    // Moves now away from start, so that a date filled in from the clock can be told from the
    // fixture's starting time.
    Clock::setNow(start.addDays(2));
    const Annotation noUpdate =
        Annotation::fromMap({{"contentId", "x"}, {"text", "t"}, {"createdAt", "2026-01-02T03:04:05.000"}});
    EXPECT_EQ(noUpdate.updatedAt, noUpdate.createdAt);
    EXPECT_EQ(noUpdate.createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // An unreadable date counts as a missing one. createdAt then becomes now, and updatedAt
    // follows it.
    const Annotation noDates = Annotation::fromMap({{"contentId", "x"}, {"updatedAt", "tarih değil"}});
    EXPECT_EQ(noDates.createdAt, start.addDays(2));
    EXPECT_EQ(noDates.updatedAt, start.addDays(2));
    EXPECT_EQ(noDates.text, "");
    // Dates and text may be absent, but contentId may not, and a text of the wrong type is refused
    // instead of being read as empty.
    EXPECT_THROW(Annotation::fromMap({{"text", "t"}}), RecordFormatError);
    EXPECT_THROW(Annotation::fromMap({{"contentId", "x"}, {"text", 3}}), RecordFormatError);
}

// Three owners use the same content id: nobody, ayse and mehmet. The records must not overwrite
// each other, and after mehmet removes his, two are left in the box.
TEST_F(AnnotationTest, EachAccountSeesOnlyItsOwnAnnotations) {
    AnnotationRepository::save("i1", "Ortak not", "kimse giriş yapmadan");
    loginAs("ayse");
    EXPECT_FALSE(AnnotationRepository::forContent("i1"));
    EXPECT_TRUE(AnnotationRepository::all().isEmpty());
    AnnotationRepository::save("i1", "Ortak not", "Ayşe'nin şerhi");
    loginAs("mehmet");
    EXPECT_FALSE(AnnotationRepository::forContent("i1"));
    AnnotationRepository::save("i1", "Ortak not", "Mehmet'in şerhi");
    AnnotationRepository::remove("i1");  // removes only his own
    loginAs("ayse");
    ASSERT_TRUE(AnnotationRepository::forContent("i1"));
    EXPECT_EQ(AnnotationRepository::forContent("i1")->text, "Ayşe'nin şerhi");
    ASSERT_EQ(AnnotationRepository::all().size(), 1);
    AuthController::instance().logout();
    EXPECT_EQ(AnnotationRepository::forContent("i1")->text, "kimse giriş yapmadan");
    EXPECT_EQ(box().length(), 2);
}

TEST_F(AnnotationTest, StandByBoxIsLockedAndSavesNothing) {
    AnnotationRepository::save("i1", "T", "önce yazılan");
    // Has to come before restart(), as the key is looked for when the boxes are opened again.
    keychain->entries.clear();  // the key is gone: the personal boxes stand by
    restart();
    ASSERT_TRUE(PersonalBoxes::isFailed("be_annotations"));
    // A stand-by box is available and locked at once: reading gives an empty list, while saving
    // and removing throw.
    EXPECT_TRUE(AnnotationRepository::available());
    EXPECT_TRUE(AnnotationRepository::locked());
    try {
        AnnotationRepository::save("i2", "T", "kaybolmasın");
        // Reached only if save() did not throw; without it a silently accepted write would pass
        // the test.
        FAIL() << "a stand-by box took a write";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), AnnotationRepository::kLockedMessage);
    }
    EXPECT_THROW(AnnotationRepository::remove("i1"), std::runtime_error);
    EXPECT_TRUE(AnnotationRepository::all().isEmpty());
}

TEST_F(AnnotationTest, ClosedBoxOffersNothingAndRefusesSaving) {
    box().close();
    EXPECT_FALSE(AnnotationRepository::available());
    EXPECT_FALSE(AnnotationRepository::forContent("i1"));
    EXPECT_TRUE(AnnotationRepository::all().isEmpty());
    // Unlike with the locked box above, removing from a closed box does nothing, while saving
    // still throws so that the user's text is not lost unnoticed.
    EXPECT_NO_THROW(AnnotationRepository::remove("i1"));
    EXPECT_THROW(AnnotationRepository::save("i1", "T", "x"), std::runtime_error);
}

TEST(AnnotationFilter, PlainLowerCasingOfTextAndTitle) {
    Annotation ilac{"1", "doz notu", "ILAC", {}, {}, {}};
    Annotation other{"2", "İlaç etkileşimi", "Başka", {}, {}, {}};
    const QList<Annotation> all{ilac, other};
    auto ids = [&](const QString& q) {
        QStringList out;
        for (const Annotation& a : filterAnnotations(all, q)) out << a.contentId;
        return out;
    };
    // A query that is blank after trimming filters nothing out and keeps the order of the list.
    EXPECT_EQ(ids("  "), QStringList({"1", "2"}));
    // The second note does not match, because its word ends in ç and lower casing does not turn
    // that into c.
    EXPECT_EQ(ids("ilac"), QStringList({"1"}));  // "ILAC" lowers to "ilac"
    EXPECT_EQ(ids("ılac"), QStringList());       // the dotless ı is no i here
    EXPECT_EQ(ids(" DOZ "), QStringList({"1"}));
    EXPECT_EQ(ids("etkileşim"), QStringList({"2"}));
}
