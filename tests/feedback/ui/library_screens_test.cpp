/*
 * Drives the library form and the submissions screen through widgets found by key, then checks
 * both the text they show and the entries that LibraryService returns. The fixture opens the boxes
 * and the document store before it builds the harness, and drops the harness first on the way
 * down, so the storage is there for as long as the harness is. One test also starts a loopback
 * HTTP server and follows a submission from the form into the outbox and out again through a
 * synchronisation.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "core/document_store.h"
#include "feedback/central_services.h"
#include "feedback/library_service.h"
#include "feedback/ui/library_resource_form_screen.h"
#include "feedback/ui/library_submissions_screen.h"
#include "kb/content_repository.h"
#include "support/knowledge_fixture.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/signed_in_user.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using test::DialogScript;
using test::findByKey;
using test::ScreenHarness;

namespace {

struct LibraryScreensTest : davo::testing::KnowledgeFixture {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        BoxStore::openBox("app_users");
        // Set before the harness exists, so the key is in place when a test signs a user in or
        // stores a submission.
        RecordMac::init(QByteArray(32, 'k'));
        DocumentStore::setFilesDir(dir.filePath("davo_belgeler"));
        DocumentStore::ensureOpen();
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        harness.reset();
        DocumentStore::reset();
        KnowledgeFixture::TearDown();
    }
    void logIn(const QString& name) { davo::testing::signInTestUser(name); }
    // Gives "<yok>" both for a missing label and for a hidden one, so one comparison covers
    // presence, visibility and wording. isHidden() looks at the label's own state, so a label
    // whose parent is not on screen still counts as shown.
    static QString shown(QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        return l && !l->isHidden() ? l->text() : QString("<yok>");
    }
};

}  // namespace

TEST_F(LibraryScreensTest, TheFormChecksTitleRightsSubmitterAndFileSize) {
    auto* form = harness->push(new LibraryResourceFormScreen(true, QString("eczaci")));
    // Title and rights are both missing here, and the title message is the one that shows. The
    // rights message comes up once the title is filled in.
    test::click(form, "kaynak-kaydet");
    EXPECT_EQ(shown(form, "f-kaynak-baslik-hata"), "Başlık gerekli.");
    findByKey<QLineEdit>(form, "f-kaynak-baslik")->setText("Tezim");
    test::click(form, "kaynak-kaydet");
    EXPECT_EQ(shown(form, "kaynak-hata"), "Hak beyanını onaylamadan eser gönderilemez.");
    // Two refused saves must leave nothing in the box.
    EXPECT_TRUE(ContentRepository::boxItems().isEmpty());

    EXPECT_EQ(findByKey<QPushButton>(form, "eser-dosya")->text(), "Eser dosyası ekle (isteğe bağlı)");
    // 26214400 is 25 * 1024 * 1024, exactly the limit, so this file is taken and shown as 25.0 MB.
    form->takeDocument(QByteArray(26214400, 'a'), "tez.pdf");
    EXPECT_EQ(shown(form, "eser-dosya-bilgi"), "tez.pdf · 25.0 MB");
    EXPECT_EQ(findByKey<QPushButton>(form, "eser-dosya")->text(), "Dosyayı değiştir");
    // One byte over the limit is refused, and the file taken earlier stays attached.
    form->takeDocument(QByteArray(26214401, 'a'), "buyuk.pdf");
    EXPECT_EQ(shown(form, "kaynak-hata"), "Dosya çok büyük; en fazla 25 MB.");
    EXPECT_EQ(shown(form, "eser-dosya-bilgi"), "tez.pdf · 25.0 MB");

    // The submitter is given but empty, which differs from the std::nullopt of the direct form.
    // Title and rights are filled in, so the submitter is the only thing left to refuse.
    auto* guest = harness->push(new LibraryResourceFormScreen(true, QString()));
    findByKey<QLineEdit>(guest, "f-kaynak-baslik")->setText("Misafir eseri");
    findByKey<QCheckBox>(guest, "eser-hak-beyani")->setChecked(true);
    test::click(guest, "kaynak-kaydet");
    EXPECT_EQ(shown(guest, "kaynak-hata"), "Gönderen belli değil; eser göndermek için giriş yapın.");

    auto* direct = harness->push(new LibraryResourceFormScreen(false, std::nullopt));
    EXPECT_EQ(findByKey(direct, "eser-dosya"), nullptr);
    EXPECT_EQ(findByKey(direct, "eser-hak-beyani"), nullptr);
    findByKey<QLineEdit>(direct, "f-kaynak-baslik")->setText("Doğrudan kitap");
    // Read after the push, so depth - 1 after the save means that the form closed itself.
    const int depth = harness->navigator()->depth();
    test::click(direct, "kaynak-kaydet");
    ScreenHarness::settle();
    EXPECT_EQ(harness->navigator()->depth(), depth - 1);
    const QList<LibraryEntry> all = LibraryService().all();
    // A single entry also shows that the submission and guest forms above stored nothing.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].resource.type, "Kitap");
    EXPECT_EQ(all[0].resource.access, "Açık erişim");
    // A direct entry carries no durum, unlike a submission, which waits for a decision.
    EXPECT_FALSE(all[0].resource.durum);
}

// A submission made while no central address is set waits in the outbox and goes out with the
// first synchronisation once an address is set.
TEST_F(LibraryScreensTest, ASubmissionMadeOfflineIsSentOnceAnAddressIsSet) {
    BoxStore::openBox("net_log");
    // Ends any running services, so that the form saves with nowhere to send to.
    CentralServices::dispose();
    auto* form = harness->push(new LibraryResourceFormScreen(true, QString("eczaci")));
    findByKey<QLineEdit>(form, "f-kaynak-baslik")->setText("Çevrimdışı tez");
    findByKey<QCheckBox>(form, "eser-hak-beyani")->setChecked(true);
    test::click(form, "kaynak-kaydet");
    ScreenHarness::settle();
    const QList<LibraryEntry> all = LibraryService().all();
    ASSERT_EQ(all.size(), 1);

    davo::testing::LoopbackHttpServer server;
    server.on("/davoApi/library/submit", davo::testing::LoopbackHttpServer::Reply::text("{}", 200));
    CentralServices& central = CentralServices::start(server.url("/davoApi"));
    // Starting the services finds the stored submission but sends nothing by itself; the request
    // goes out in syncAll().
    ASSERT_EQ(central.library().outbox().size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
    davo::testing::runTask(central.syncAll());
    // A synchronisation may call other paths too, so only the submit requests are counted.
    QList<QJsonObject> sent;
    for (const auto& r : server.requests())
        if (r.path == "/davoApi/library/submit") sent << QJsonDocument::fromJson(r.body).object();
    ASSERT_EQ(sent.size(), 1);
    // The central side gets the id of the local item, so both sides name the same submission.
    EXPECT_EQ(sent[0].value("id").toString(), all[0].item.id);
    EXPECT_EQ(sent[0].value("title").toString(), "Çevrimdışı tez");
    EXPECT_EQ(sent[0].value("submittedBy").toString(), "eczaci");
    EXPECT_TRUE(central.library().outbox().isEmpty());
    // Disposed while the loopback server still exists, since the services hold its address.
    CentralServices::dispose();
}

TEST_F(LibraryScreensTest, SubmissionsListTheUsersOwnAndTheReasonDialogWaitsForText) {
    auto* nobody = harness->push(new LibrarySubmissionsScreen);
    EXPECT_EQ(shown(nobody, "gonderilerim-bos"), "Eser göndermek için giriş yapın.");
    // The button exists but is hidden when nobody is signed in; findByKey() must still find it.
    EXPECT_TRUE(findByKey<QToolButton>(nobody, "eser-gonder")->isHidden());

    // The callback of this service answers true, yet the screen below still offers no approve
    // button.
    LibraryService service([] { return true; });
    LibraryResource r;
    r.title = "Kendi tezim";
    r.type = "Tez";
    const ContentItem mine = service.submit(r, std::nullopt, std::nullopt, true, "EczacI");
    const ContentItem others = service.submit(r, std::nullopt, std::nullopt, true, "baska");
    // reject() needs the resource as well as the item, so it is parsed back from the note text in
    // which submit() stored it.
    service.reject(mine, *LibraryResource::tryParse(*mine.noteText, mine.title), "Künye eksik");
    logIn("eczaci");
    auto* screen = harness->push(new LibrarySubmissionsScreen);
    QWidget* row = findByKey(screen, "gonderi-" + mine.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(shown(row, "gonderi-durum"), "Reddedildi");
    EXPECT_EQ(shown(row, "gonderi-degerlendirme"), "Değerlendirme: Künye eksik");
    EXPECT_EQ(findByKey(row, "gonderi-dosya"), nullptr);
    EXPECT_EQ(findByKey(row, "onayla-" + mine.id), nullptr);  // nobody may publish here
    EXPECT_EQ(findByKey(screen, "gonderi-" + others.id), nullptr);
    EXPECT_FALSE(findByKey<QToolButton>(screen, "eser-gonder")->isHidden());

    DialogScript script;
    bool stayedOpen = false;
    // Registered before askReason() is called, because that call returns only when its dialog has
    // closed.
    script.then([&](QDialog& d) {
        d.findChild<QPlainTextEdit*>("red-sebebi")->setPlainText("   ");
        DialogScript::pressButton(d, "red-onayla");
        // Read between the two presses: confirming a reason of three spaces must leave the dialog
        // open, and the cancel that follows closes it.
        stayedOpen = d.isVisible();
        DialogScript::pressButton(d, "dialog-cancel");
    });
    // Cancelling gives no value, which a caller can tell apart from a reason.
    EXPECT_EQ(LibrarySubmissionsScreen::askReason(screen, "Kendi tezim"), std::nullopt);
    EXPECT_TRUE(stayedOpen);
}
