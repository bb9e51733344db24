/*
 * Drives the feedback dialog and the screens around it as a user would, then checks the stored
 * items, the snack bar texts and the widgets shown. A DialogScript is queued before the dialog
 * opens and works it from inside, while runTask or waitFor holds the test until the send has
 * finished. Dialog, screens and repository share the feedback box, so what one stores the others
 * can list. The channel behind the dialog is the local one unless a test installs the central
 * service.
 */
#include "feedback/ui/feedback_screens.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "app/ui/area_registrations.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "feedback/central_services.h"
#include "feedback/feedback_repository.h"
#include "feedback/ui/send_feedback_dialog.h"
#include "kb/ui/kb_openers.h"
#include "support/davo_test.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/signed_in_user.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using test::DialogScript;
using test::findByKey;
using test::ScreenHarness;

namespace {

struct FeedbackScreensTest : DavoTest {
    QTemporaryDir dir;
    FeedbackRepository repo;
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const char* box : {"feedback_items", "app_users", "net_log", "davo_central"})
            BoxStore::openBox(box);
        RecordMac::init(QByteArray(32, 'k'));
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        // The harness and its widgets go first, so no screen is left standing while the
        // registrations are renewed and the base class tears down.
        harness.reset();
        registerAreas();
        DavoTest::TearDown();
    }
    void logIn() { davo::testing::signInTestUser("eczaci"); }
    // Sends through the dialog from a shown screen; `answer` works the dialog.
    void sendFrom(QWidget* context, const QString& label, std::function<void(QDialog&)> answer,
                  FeedbackCategory category = FeedbackCategory::content) {
        // The script must hold its answer before runTask starts, because the dialog opens and
        // closes within that call. The check on unexpected() fails if a further dialog appeared
        // that had no answer waiting.
        DialogScript script;
        script.then(std::move(answer));
        runTask(showSendFeedbackDialog(context, label, category));
        EXPECT_EQ(script.unexpected(), 0);
    }
    // The dialog must contain the message field, since the found pointer is used unchecked.
    static void typeMessage(QDialog& d, const QString& text) {
        d.findChild<QPlainTextEdit*>("f-mesaj")->setPlainText(text);
    }
    static QString errorOf(QDialog& d, const QString& key) {
        // isHidden() reports the label's own state, whereas isVisible() would also depend on its
        // parents being shown. A missing label and a hidden one both give an empty text.
        auto* label = d.findChild<QLabel*>(key);
        return label && !label->isHidden() ? label->text() : QString();
    }
    QWidget* shownScreen() { return harness->push(new QWidget); }
};

}  // namespace

TEST_F(FeedbackScreensTest, AGuestTypesANameAndGetsAGuestIdPerMessage) {
    QWidget* screen = shownScreen();
    sendFrom(screen, "Parasetamol notu", [](QDialog& d) {
        EXPECT_EQ(DialogScript::textOf(d, "geri-bildirim-hakkinda"), "Hakkında: Parasetamol notu");
        EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Geri Bildirim Gönder");
        auto* name = d.findChild<QLineEdit*>("f-kullanici-adi");
        EXPECT_FALSE(name->isReadOnly());
        EXPECT_EQ(name->text(), "");
        // Blanks and a line break count as an empty message, so the first confirm must be refused.
        // Both errors appear together, and the dialog stays open for the second attempt.
        typeMessage(d, "   \n ");
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(errorOf(d, "f-kullanici-adi-hata"), "Kullanıcı adı girin");
        EXPECT_EQ(errorOf(d, "f-mesaj-hata"), "Mesaj girin");
        name->setText("  Misafir Eczacı ");
        typeMessage(d, "  Doz tablosu eksik  ");
        // The same dialog is confirmed again with valid input, which closes it. The outer blanks
        // are cut before storing.
        DialogScript::pressButton(d, "dialog-confirm");
    });
    const QList<FeedbackItem> all = repo.all();
    ASSERT_EQ(all.size(), 1);
    // A guest has no account id, so one is made up from the prefix and eight hex digits.
    EXPECT_TRUE(QRegularExpression("^misafir-[0-9a-f]{8}$").match(all[0].userId).hasMatch())
        << all[0].userId.toStdString();
    EXPECT_EQ(all[0].username, "Misafir Eczacı");
    EXPECT_EQ(all[0].message, "Doz tablosu eksik");
    EXPECT_EQ(all[0].contextLabel, "Parasetamol notu");
    // The local channel stores without sending, and the text says so. value(0) gives an empty
    // string if no snack bar appeared, so the check fails cleanly instead of reading past the
    // list.
    EXPECT_EQ(harness->snackTexts().value(0),
              "Kaydedildi. Geri bildirim şimdilik bu cihazda bekliyor; merkezî kanal açılınca iletilecek.");

    sendFrom(screen, "", [](QDialog& d) {
        // An empty label leaves out the "Hakkında" line altogether; the label is not created at
        // all.
        EXPECT_EQ(d.findChild<QLabel*>("geri-bildirim-hakkinda"), nullptr);
        DialogScript::fill(d, "f-kullanici-adi", "Ali");
        typeMessage(d, "ikinci");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    ASSERT_EQ(repo.all().size(), 2);
    // The guest id is made anew for each message, so two messages from one device cannot be tied
    // together by it.
    EXPECT_NE(repo.all()[0].userId, repo.all()[1].userId);
}

TEST_F(FeedbackScreensTest, ASignedInUserSendsUnderTheirAccountAndCancellingStoresNothing) {
    logIn();
    QWidget* screen = shownScreen();
    sendFrom(screen, "Kanun", [](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>("f-kullanici-adi");
        // The name is filled in from the account and locked, so a signed-in user cannot send under
        // another name.
        EXPECT_TRUE(name->isReadOnly());
        EXPECT_EQ(name->text(), "eczaci");
        typeMessage(d, "Yazılmış ama gönderilmedi");
        DialogScript::pressButton(d, "dialog-cancel");
    });
    sendFrom(screen, "Kanun", [](QDialog& d) { typeMessage(d, "Kapatıldı"); });  // closed by the script
    // Checked after both ways out, the cancel button and plain closing. In each case text had been
    // typed, and neither a record nor a snack bar may result.
    EXPECT_TRUE(repo.all().isEmpty());
    EXPECT_TRUE(harness->snackTexts().isEmpty());

    sendFrom(screen, "Kanun", [](QDialog& d) {
        typeMessage(d, "Madde 5 güncel değil");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    ASSERT_EQ(repo.all().size(), 1);
    // The item carries the account's id and not a guest id, which is what lets the suggestions
    // screen find it again for this user.
    EXPECT_EQ(repo.all()[0].userId, "id-eczaci");
    EXPECT_EQ(repo.all()[0].username, "eczaci");
}

TEST_F(FeedbackScreensTest, TheSnackBarSaysWhetherTheCentralServiceTookTheMessage) {
    LoopbackHttpServer server;
    server.on("/davoApi/feedback", LoopbackHttpServer::Reply::text("{}", 200, "application/json"));
    // Replaces the shared channel, so the dialog now sends to the loopback server without knowing
    // the difference.
    FeedbackChannel::setInstance(CentralServices::start(server.url("/davoApi")).feedback());
    QWidget* screen = shownScreen();
    // The same message is sent twice, so the server's answer is the one thing that differs between
    // the two snack bars.
    auto send = [&] {
        sendFrom(screen, "Not", [](QDialog& d) {
            DialogScript::fill(d, "f-kullanici-adi", "Ali");
            typeMessage(d, "mesaj");
            DialogScript::pressButton(d, "dialog-confirm");
        });
    };
    send();
    // Registering the path again replaces the earlier reply. The service now answers 503, and the
    // message is reported as saved but not delivered.
    server.on("/davoApi/feedback", LoopbackHttpServer::Reply::text("{}", 503));
    send();
    EXPECT_EQ(harness->snackTexts(),
              QStringList({"Gönderildi. Teşekkürler!",
                           "Kaydedildi; şimdi iletilemedi, program sonraki açılışta yeniden deneyecek."}));
}

TEST_F(FeedbackScreensTest, SuggestionsListTheUsersOwnWithTheirReplies) {
    // Opened before signing in: without a user there is no list, and so no heading for one.
    auto* guest = harness->push(new SuggestionsScreen);
    EXPECT_EQ(findByKey<QLabel>(guest, "oneriler-baslik"), nullptr);

    logIn();
    Clock::setNow(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    const FeedbackItem answered =
        repo.add(FeedbackCategory::suggestion, "", "Karanlık tema", "id-eczaci", "eczaci");
    repo.reply(answered.id, "Ekledik, Görünüm ayarında.", "DAVO");
    Clock::advance(60000);
    const FeedbackItem blank = repo.add(FeedbackCategory::suggestion, "", "Yazdırma", "id-eczaci", "eczaci");
    // A reply of blanks must still show as waiting, matching isAnswered() on the item.
    repo.reply(blank.id, "   ", "DAVO");
    // These two must not appear: one is the user's own but of another category, the other is a
    // suggestion by someone else.
    repo.add(FeedbackCategory::content, "Not", "İçerik hakkında", "id-eczaci", "eczaci");
    repo.add(FeedbackCategory::suggestion, "", "Başkasının", "id-baska", "baska");

    auto* screen = harness->push(new SuggestionsScreen);
    EXPECT_EQ(findByKey<QLabel>(screen, "oneriler-baslik")->text(), "Gönderdikleriniz");
    QWidget* replied = findByKey(screen, "oneri-" + answered.id);
    QWidget* waiting = findByKey(screen, "oneri-" + blank.id);
    // Stops the test if a card is missing, because both pointers are searched and dereferenced
    // below.
    ASSERT_TRUE(replied && waiting);
    EXPECT_EQ(findByKey<QLabel>(replied, "oneri-yanit")->text(), "Ekledik, Görünüm ayarında.");
    EXPECT_EQ(findByKey<QLabel>(replied, "oneri-bekliyor"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(waiting, "oneri-bekliyor")->text(), "Henüz yanıtlanmadı.");
    EXPECT_LT(waiting->y(), replied->y());  // newest first
    // The pattern is anchored and asks for 36 characters of UUID text, so it counts the cards and
    // skips other names that begin with "oneri-", such as the heading and the reply label.
    EXPECT_EQ(screen->findChildren<QFrame*>(QRegularExpression("^oneri-[0-9a-f-]{36}$")).size(), 2);

    // Gives the next suggestion a later time than the stored ones, so that first() at the end can
    // find it.
    Clock::advance(60000);
    DialogScript script;
    script.then([](QDialog& d) {
        EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Öneri / İstek Gönder");
        typeMessage(d, "Barkod okuyucu");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    test::click(screen, "oneri-gonder");
    // The click does not wait for the send to finish, so the test polls until the third card
    // appears. The screen has to refresh itself, as it is not opened again.
    ASSERT_TRUE(test::waitFor([&] {
        return screen->findChildren<QFrame*>(QRegularExpression("^oneri-[0-9a-f-]{36}$")).size() == 3;
    }));
    EXPECT_EQ(repo.forUser("id-eczaci").first().category, FeedbackCategory::suggestion);
}

TEST_F(FeedbackScreensTest, TheHeaderToolAndViewerButtonOpenTheRealScreens) {
    // Fills the registries that the three lookups below rely on: the module screen, the tool
    // screen and the opener used by the content viewer.
    registerAreas();
    QWidget* info = ModuleScreens::make("feedback");
    harness->push(info);
    EXPECT_EQ(findByKey<QLabel>(info, "geri-bildirimler-text")->text(),
              "Bir not, kanun veya belge görüntülerken üstteki 💬 simgesine dokunarak o içerik hakkında geri "
              "bildirim gönderebilirsiniz.");
    // The first call looks up a factory and the second builds the widget. It is not handed to the
    // harness, so the test deletes it itself.
    QWidget* tool = ToolScreens::screen("ÖNERİLER VE İSTEKLER")();
    EXPECT_NE(qobject_cast<SuggestionsScreen*>(tool), nullptr);
    delete tool;

    QWidget* viewer = shownScreen();
    DialogScript script;
    QString about;
    // The text is copied out while the dialog exists and compared after the wait, when the dialog
    // may already be gone.
    script.then([&](QDialog& d) { about = DialogScript::textOf(d, "geri-bildirim-hakkinda"); });
    KbScreens::sendFeedback()(viewer, "Antibiyotik rehberi");
    // The opener only starts the dialog and returns no task to run, so the test waits until the
    // script has answered it.
    ASSERT_TRUE(test::waitFor([&] { return script.answered() == 1; }));
    EXPECT_EQ(about, "Hakkında: Antibiyotik rehberi");
}

TEST_F(FeedbackScreensTest, Pictures) {
    // Saves images for people to look at and checks nothing itself, so it is skipped unless
    // pictures are asked for.
    SKIP_UNLESS_PICTURES();
    logIn();
    const FeedbackItem a =
        repo.add(FeedbackCategory::suggestion, "", "Reçete kontrolünde ilaç etkileşimlerini de göstersin.",
                 "id-eczaci", "eczaci");
    repo.reply(a.id, "Teşekkürler, bu konu üzerinde çalışıyoruz.", "DAVO");
    repo.add(FeedbackCategory::suggestion, "", "Koyu tema için daha yüksek karşıtlık.", "id-eczaci",
             "eczaci");
    harness->push(new SuggestionsScreen);
    test::saveScreenshots(harness->window(), "oneriler");
    harness->push(newFeedbackScreen());
    test::saveScreenshots(harness->window(), "geri_bildirimler");
    DialogScript script;
    script.then([](QDialog& d) {
        // Fixes the width and lets the layout choose the height, so the picture keeps the same
        // width from run to run.
        d.resize(460, d.sizeHint().height());
        // Confirming an empty message is refused and leaves the dialog open, so the picture shows
        // the form with its error texts.
        typeMessage(d, "");
        DialogScript::pressButton(d, "dialog-confirm");
        d.grab().save(test::pictureFolder() + "/geri_bildirim_dialog.png");
    });
    runTask(showSendFeedbackDialog(harness->window(), "Parasetamol"));
}
