/*
 * Drives the data pack screen through real clicks, scripted dialogs and a loopback data host. The
 * fixture ships a full pack with a catalogue of three extras into a temporary asset folder, and
 * the tests then change one side, such as what is published, who is logged in or who holds the
 * install lock, and read labels and buttons by key. Actions start from a click, are confirmed in a
 * dialog and report through a snack text, which is what the tests wait for. Dialog answers must
 * therefore be scripted before the click.
 */
#include "datapacks/ui/data_pack_screen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "datapacks/data_pack_service.h"
#include "support/extra_packs.h"
#include "support/recording_http_client.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using namespace davo::testing;
using davo::test::DialogScript;
using davo::test::ScreenHarness;
using Reply = LoopbackHttpServer::Reply;

namespace {

// Forty bytes, few enough that sizes on the screen read 0.0 MB. The pack records their digest and
// length, and the download test later serves the same bytes, so the two must stay equal.
const QByteArray kDocument(40, 'd');

// A: shipped, with one document on demand; B: shipped, nested in A (its root comes with A);
// U: published on the data host only.
QByteArray packA(const QString& version) {
    // Gives two menus, a1 and b-kok, and two records, c1 and c2. The install message and the card
    // repeat these counts.
    return extraPack("pa", "ek-a", version, [](DataPackWriter& w) {
        w.menu(DataPackHost::menu("a1", "ek-a"));
        w.menu(DataPackHost::menu("b-kok", "ek-a"));
        w.content(noteItem("c1", "a1"));
        w.content(documentItem("c2", "a1", "belge-a"));
        // Records where the document can be fetched without putting its bytes in the pack. The
        // card therefore counts it as missing until it is downloaded.
        w.remoteDocument("belge-a", "belgeler/a.pdf", dataPackSha256(kDocument), "a.pdf", kDocument.size());
    });
}

// Keeps the host and the window in pointers so that TearDown can end them in a chosen order. The
// catalogue and the full pack stay as members, because a test may change them and ship again.
struct DataPackScreenTest : TempDocumentsTest {
    QTemporaryDir assets;
    std::unique_ptr<DataPackHost> host;
    std::unique_ptr<ScreenHarness> harness;
    QList<ExtraPackEntry> catalogue;
    // The three entries become the three menus reported by the first install. They include the
    // roots of pa and pu but not b-kok, which is why pb stays locked until pa is in.
    QByteArray full = basePack("v1", {"kut", "ek-a<kut", "ek-u<kut"});

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        DocumentStore::ensureOpen();
        // loginAs() seals user records with this key, so it has to be set before the first login.
        RecordMac::init(QByteArray(32, 'k'));
        AssetBundle::setRoot(assets.path());
        host = std::make_unique<DataPackHost>();
        storeSetting(settings_keys::kDataHost, host->server.base());
        // pb names pa as its parent, and pu is marked as not shipped. Indexes here follow the same
        // order as extra(i).
        catalogue = {{"pa", "ek-a"}, {"pb", "b-kok", "e1", true, QString("pa")}, {"pu", "ek-u", "u1", false}};
        catalogue[0].gz = packA("e1");
        // These two numbers must agree with the one remote document in packA. The card subtitle
        // and the install question are built from them.
        catalogue[0].lazyCount = 1;
        catalogue[0].lazyBytes = kDocument.size();
        catalogue[1].gz = extraPack("pb", "b-kok", "e1", [](DataPackWriter& w) {
            w.menu(DataPackHost::menu("bm", "b-kok"));
            w.content(noteItem("b1", "bm"));
        });
        catalogue[2].gz = extraPack("pu", "ek-u", "u1", [](DataPackWriter& w) {
            w.menu(DataPackHost::menu("um", "ek-u"));
            w.content(noteItem("u1", "um"));
        });
        // Comes last because the catalogue entries must hold their packed bytes before they are
        // written out.
        shipWithExtras(assets.path(), "v1", full, catalogue);
    }
    void TearDown() override {
        // The window goes first, while the host and the stores behind it still exist.
        harness.reset();
        host.reset();
        AssetBundle::setRoot({});
        TempDocumentsTest::TearDown();
    }
    DataPackService& service() { return DataPackService::instance(); }
    DataPackExtra extra(int i) { return service().bundledExtras().at(i); }
    // Replaces an earlier harness, so call it after the stores, the settings and the shipped files
    // are in the state the screen should start from.
    DataPackScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 1400));
        return harness->push(new DataPackScreen);
    }
    QWidget* screen() { return harness->window(); }
    // A missing label gives a text that names the key, so a failed comparison tells which label
    // was not there instead of ending in a null pointer.
    QString text(const QString& key) {
        auto* label = test::findByKey<QLabel>(screen(), key);
        return label ? label->text() : QStringLiteral("<yok: %1>").arg(key);
    }
    // Null means that the screen does not offer the action, and the tests use it in that sense. A
    // button that is shown but blocked is checked with isEnabled().
    QPushButton* button(const QString& key) { return test::findByKey<QPushButton>(screen(), key); }
    // Writes the user straight into the box and logs in through the normal controller. The
    // presence of a profile is the one difference between a member and the device's owner.
    void loginAs(const QString& name, bool member) {
        AppUser u;
        u.id = "id-" + name;
        u.username = name;
        u.passwordSalt = generateSalt();
        // The salt must be set before this line, since the hash is made from it and the login
        // works the hash out again.
        u.passwordHash = hashPassword("Eczane2026", u.passwordSalt);
        if (member) u.profile = MemberProfile{};
        // The seal covers the id as well as the fields, so the record has to be stored under the
        // same id.
        BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
        ASSERT_EQ(AuthController::instance().login(name, "Eczane2026"), std::nullopt);
    }
};

TEST_F(DataPackScreenTest, BeforeAnyInstallAndTheCardStates) {
    open();
    EXPECT_EQ(text("pack-version"), "Sürüm: —");
    EXPECT_EQ(text("pack-installed-at"), "Kurulum zamanı: —");
    EXPECT_EQ(text("pack-source"), "Kaynak: Bu cihaz veri kaynağı (paket kurulmadı)");
    EXPECT_TRUE(button("pack-install-bundled"));  // the shipped pack is newer than nothing
    // The address field starts out with the manifest address built from the data host setting.
    EXPECT_EQ(test::findByKey<QLineEdit>(screen(), "pack-url")->text(), host->manifestUrl());
    // Without the full pack no root is there: every card is locked, with no button.
    EXPECT_EQ(text("extra-subtitle-pa"), "Önce «içinde bulunduğu bölüm» kurulmalı · 0.0 MB");
    EXPECT_FALSE(button("extra-install-pa"));

    DialogScript dialogs;
    // The answer is queued before the click that opens the question, because the dialog has to
    // find its answer once it is open.
    dialogs.press("dialog-confirm");
    test::click(screen(), "pack-install-bundled");
    ASSERT_TRUE(test::waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    // The full pack holds menus alone: kut, ek-a and ek-u, with no records and no drugs.
    EXPECT_EQ(harness->snackTexts().last(), "Veri paketi kuruldu: 0 içerik, 3 menü, 0 ilaç.");
    EXPECT_EQ(text("pack-version"), "Sürüm: v1");
    EXPECT_EQ(text("pack-source"), "Kaynak: Uygulamayla gelen paket");
    EXPECT_FALSE(button("pack-install-bundled"));

    EXPECT_TRUE(button("extra-install-pa"));
    EXPECT_EQ(text("extra-subtitle-pa"), "Kurulu değil · 0.0 MB · 1 belge açılınca iner");
    // The root of pb comes inside pa, so installing the full pack unlocks pa and pu but not pb.
    // The text now names the parent by its title.
    EXPECT_TRUE(text("extra-subtitle-pb").startsWith("Önce «PA» kurulmalı"));
    EXPECT_FALSE(button("extra-install-pb"));
    EXPECT_EQ(text("extra-subtitle-pu"), "Kurulu değil · 0.0 MB · internetten indirilir");
    test::saveScreenshots(screen(), "veri_paketi_kurulu_degil", 900);
}

TEST_F(DataPackScreenTest, WithoutADataHostTheScreenSaysSoAndAsksNobody) {
    runTask(service().installBundled());
    // The shipped pack is installed first and needs no host. Emptying the setting afterwards
    // leaves nothing but the remote functions without an address.
    storeSetting(settings_keys::kDataHost, "");
    // Stands before open(), so that a request made while the screen is being built would be
    // recorded too.
    RecordingHttpClients clients;
    open();
    EXPECT_EQ(test::findByKey<QLineEdit>(screen(), "pack-url")->text(), "");
    EXPECT_EQ(text("pack-message"), kServiceNotConfigured);
    EXPECT_FALSE(button("pack-check")->isEnabled());

    // A pack that only the data host offers cannot come either, and the reason is the same.
    DialogScript dialogs;
    dialogs.press("dialog-confirm");
    test::click(screen(), "extra-install-pu");
    ASSERT_TRUE(test::waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    EXPECT_EQ(harness->snackTexts().last(), "Kurulum başarısız: " + kServiceNotConfigured);
    // Checked from both ends: no request was made through the recorded clients, and none reached
    // the host left over from SetUp.
    EXPECT_EQ(clients.requests(), QStringList());
    EXPECT_TRUE(host->server.requests().isEmpty());
}

TEST_F(DataPackScreenTest, ExtraInstallRemoveAndTheOwnersButton) {
    runTask(service().installBundled());
    open();
    DialogScript dialogs;
    QString question;
    // The texts are read inside the step, before the confirm button closes the dialog.
    dialogs.then([&](QDialog& d) {
        question = DialogScript::textOf(d, "dialog-title") + "|" + DialogScript::textOf(d, "dialog-text");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    test::click(screen(), "extra-install-pa");
    ASSERT_TRUE(test::waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    EXPECT_TRUE(question.startsWith("PA kurulsun mu?|Bu bölüm cihaza eklenir;")) << question.toStdString();
    // The question says that the document stays behind for now, so the user knows the install does
    // not make it available offline.
    EXPECT_TRUE(question.contains("Belgeler (1 adet, 0.0 MB) şimdi inmez")) << question.toStdString();
    EXPECT_EQ(harness->snackTexts().last(), "Veri paketi kuruldu: 2 içerik, 2 menü, 0 ilaç.");
    EXPECT_EQ(text("extra-subtitle-pa"), "Kurulu · 2 menü, 2 kayıt");
    EXPECT_EQ(text("extra-docs-pa"), "0/1 belge cihazda · kalanlar açılınca iner");
    EXPECT_EQ(button("extra-docs-all-pa")->text(), "Hepsini indir (0.0 MB)");
    EXPECT_TRUE(button("extra-install-pb"));  // B's root came with A

    // Only the device's owner may remove a pack.
    EXPECT_FALSE(button("extra-remove-pa"));
    // The open screen must follow the login by itself: no button without a user, none for a
    // member, and one for the owner, whose record has no profile.
    loginAs("uye@ornek.com", true);
    EXPECT_FALSE(button("extra-remove-pa"));
    loginAs("sahip", false);
    ASSERT_TRUE(button("extra-remove-pa"));
    test::saveScreenshots(screen(), "veri_paketi_ek_kurulu", 900);

    // A remote pack that is not published fails with the service's message.
    dialogs.press("dialog-confirm");
    test::click(screen(), "extra-install-pu");
    // The message of the first install is still in the list, so the test waits for the second
    // entry. Waiting for a list that is not empty would end at once.
    ASSERT_TRUE(test::waitFor([&] { return harness->snackTexts().size() == 2; }));
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kurulum başarısız: "))
        << harness->snackTexts().last().toStdString();

    dialogs.press("dialog-confirm");
    // Nothing is waited for here, so the removal and its message must be finished when the click
    // returns.
    test::click(screen(), "extra-remove-pa");
    EXPECT_EQ(harness->snackTexts().last(), "PA kaldırıldı.");
    EXPECT_TRUE(button("extra-install-pa"));
    EXPECT_FALSE(test::findByKey(screen(), "extra-docs-pa"));
    // Counts dialogs that opened without a scripted answer, so an extra question in this flow
    // fails the test.
    EXPECT_EQ(dialogs.unexpected(), 0);
}

// Brings the screen into a state where six different actions are offered at once, then takes the
// install lock and gives it back. The buttons have to follow the lock while the screen stays open.
TEST_F(DataPackScreenTest, EveryActionWaitsWhileTheInstallLockIsHeld) {
    runTask(service().installBundled());
    // pa goes in before pb, because pb hangs under a menu that pa brings.
    runTask(service().installExtraBundled(extra(0), {}));
    // B installed, then shipped anew: it has an update.
    runTask(service().installExtraBundled(extra(1), {}));
    catalogue[1].gz = extraPack("pb", "b-kok", "e2", [](DataPackWriter& w) {
        w.menu(DataPackHost::menu("bm", "b-kok"));
        w.content(noteItem("b2", "bm"));
    });
    // The catalogue version must match the e2 inside the new pack. It differs from the installed
    // e1, which gives pb its update button.
    catalogue[1].version = "e2";
    // And a newer full pack shipped and published.
    shipWithExtras(assets.path(), "v2", full, catalogue);
    // Three versions take part: v1 is installed, v2 is shipped and v3 is published. That is why
    // the shipped install and the download are both on offer.
    host->publish("v3", basePack("v3", {"kut", "ek-a<kut", "ek-u<kut"}));
    // The remove button is among the six and needs the owner.
    loginAs("sahip", false);
    open();
    test::click(screen(), "pack-check");
    // The download button appears once the answer to the check has arrived, so it is what the test
    // waits for.
    ASSERT_TRUE(test::waitFor([&] { return button("pack-download") != nullptr; }));

    const QStringList keys{"pack-install-bundled", "extra-update-pb", "extra-remove-pa",
                           "extra-docs-all-pa",    "pack-check",      "pack-download"};
    for (const QString& key : keys) {
        ASSERT_TRUE(button(key)) << key.toStdString();
        // Shows that the buttons were usable beforehand, so that the disabled state below can be
        // put down to the lock.
        EXPECT_TRUE(button(key)->isEnabled()) << key.toStdString();
    }
    EXPECT_EQ(text("extra-subtitle-pb"), "Kurulu · 1 menü, 1 kayıt · güncellemesi var");
    {
        // An automatic update, say, holds the lock.
        const DataPackService::JobGuard held = service().beginJob();
        // Read straight after the lock was taken, with no event loop in between, so the screen
        // must be told at once.
        for (const QString& key : keys) EXPECT_FALSE(button(key)->isEnabled()) << key.toStdString();
    }
    // The guard gave the lock back at the closing brace, and the same buttons must work again
    // without the screen being reopened.
    for (const QString& key : keys) EXPECT_TRUE(button(key)->isEnabled()) << key.toStdString();
    test::saveScreenshots(screen(), "veri_paketi_guncelleme", 900);

    // After the install the download card and the message are gone.
    DialogScript dialogs;
    QString title;
    dialogs.then([&](QDialog& d) {
        // The title is copied out while the dialog is open and compared after the install.
        title = DialogScript::textOf(d, "dialog-title");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    test::click(screen(), "pack-download");
    ASSERT_TRUE(test::waitFor([&] { return !harness->snackTexts().isEmpty(); }));
    EXPECT_EQ(title, "Veri paketini kur");
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Veri paketi kuruldu: "))
        << harness->snackTexts().last().toStdString();
    EXPECT_FALSE(button("pack-download"));
    // The published v3 is now installed and not the shipped v2, so the download came from the
    // host.
    EXPECT_EQ(text("pack-version"), "Sürüm: v3");
}

TEST_F(DataPackScreenTest, CheckMessagesAndTheDocumentWalk) {
    runTask(service().installBundled());
    runTask(service().installExtraBundled(extra(0), {}));
    open();
    // Nothing newer published.
    host->publish("v1", full);
    // The published version equals the installed v1, so the check ends in a message and offers no
    // download.
    test::click(screen(), "pack-check");
    ASSERT_TRUE(test::waitFor([&] { return !text("pack-message").isEmpty(); }));
    EXPECT_EQ(text("pack-message"), "Veri paketiniz güncel.");
    EXPECT_FALSE(button("pack-download"));
    // A failed check.
    host->server.on("/manifest.json", Reply::text("yok", 404));
    test::click(screen(), "pack-check");
    // The message of the check before is still shown, so the test waits for the new wording and
    // not just for some text.
    ASSERT_TRUE(test::waitFor([&] { return text("pack-message").startsWith("Denetlenemedi"); }));
    EXPECT_EQ(text("pack-message"), "Denetlenemedi: Sunucu 404 döndürdü.");
    EXPECT_FALSE(button("pack-download"));

    // The documents: offline first, then a server fault, then done.
    const struct {
        // The good reply must come last. It stores the document, and with nothing left to fetch
        // the button used by the loop disappears.
        Reply reply;
        QString snack;
    } walks[] = {
        {Reply::dropped(Reply::Drop::BeforeHead),
         "İndirme yarıda kaldı: internet bağlantısı yok. İnen belgeler cihazda; bağlantı kurulunca kalanları "
         "indirebilirsiniz."},
        {Reply::text("yok", 500), "İndirme yarıda kaldı: Belge indirilemedi: sunucu 500 döndürdü."},
        {Reply::text(kDocument), "1 belge indirildi; artık çevrimdışı açılır."},
    };
    for (const auto& walk : walks) {
        host->server.on("/belgeler/a.pdf", walk.reply);
        // The list of messages keeps growing, so its length is taken before the click, and a
        // longer list means that this round has reported.
        const qsizetype shown = harness->snackTexts().size();
        test::click(screen(), "extra-docs-all-pa");
        ASSERT_TRUE(test::waitFor([&] { return harness->snackTexts().size() > shown; }));
        EXPECT_EQ(harness->snackTexts().last(), walk.snack);
    }
    // The one document is now on the device, so there is nothing left to offer, and its bytes can
    // be found in the blob store.
    EXPECT_FALSE(button("extra-docs-all-pa"));
    EXPECT_TRUE(DocumentStore::blobs().hasBytes("belge-a"));
}

}  // namespace
