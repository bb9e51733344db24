/*
 * Drives the password vault's gate and list screens as a user would and checks the texts, the
 * stored entries and the session state that result. A test first stores a password or leaves it
 * unset, which decides the view the gate opens in; it then types and clicks by object name and
 * waits for the list to take the gate's place. The lock, the entry box, the session and the test
 * clock are shared state, so the order of steps within a test matters. Dialogs are answered by a
 * DialogScript that has to be queued before the click that opens them.
 */
#include <qcoro/qcorotask.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "accounts/ui/password_gate_screen.h"
#include "accounts/ui/password_list_screen.h"
#include "accounts/vault_crypto.h"
#include "support/ui_test_helpers.h"
#include "support/vault_fixture.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"

using namespace davo;
using namespace davo::test;

namespace {

// Twelve characters with a space inside, so it passes the minimum of 8 that the setup form
// enforces. The near misses in the countdown test are this text with one character added or
// removed.
const QString kPin = QStringLiteral("kilit sifre1");

struct VaultScreensTest : VaultFixture {
    std::unique_ptr<ScreenHarness> harness;

    // The fixture goes up before the harness, and TearDown runs the other way round, so the
    // screens are gone before the stores beneath them are taken down.
    void SetUp() override {
        VaultFixture::SetUp();
        harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override {
        harness.reset();
        VaultFixture::TearDown();
    }
    // Stores the password and then closes the session, so that a gate opened next starts in its
    // unlock view with nothing readable yet.
    void setPin() {
        QCoro::waitFor(lock.setPin(kPin));
        VaultSession::lock();
    }
    PasswordGateScreen* openGate() { return harness->push(new PasswordGateScreen); }
    QWidget* top() const { return harness->navigator()->top(); }
    // Null while another screen is on top; the tests wait on this to learn that an unlock or setup
    // has succeeded.
    PasswordListScreen* list() const { return qobject_cast<PasswordListScreen*>(top()); }
    // Types into the unlock field, submits and waits until the attempt has been handled.
    QString tryPin(PasswordGateScreen* gate, const QString& pin) {
        auto* error = findByKey<QLabel>(gate, "f-unlock-hata");
        // The marker replaces the message of an earlier attempt. Without it the wait below would
        // end at once on the old text, and two equal messages in a row could not be told apart.
        error->setText("…");
        typeInto(gate, "f-unlock", pin);
        click(gate, "unlock-submit");
        // list() is asked first because on success the gate gives way to the list, and its error
        // label may be gone by then. An empty result therefore means that the list has opened.
        waitFor([&] { return list() || error->text() != "…"; });
        return list() ? QString() : error->text();
    }
    QString subtitleOf(const QString& label) const {
        for (auto* card : top()->findChildren<QWidget*>("password-card"))
            if (findByKey<QLabel>(card, "card-title")->text() == label)
                return findByKey<QLabel>(card, "card-subtitle")->text();
        // Differs from an empty subtitle, so a missing card shows up as such in a failed
        // comparison.
        return "<yok>";
    }
    QWidget* cardOf(const QString& label) const {
        for (auto* card : top()->findChildren<QWidget*>("password-card"))
            if (findByKey<QLabel>(card, "card-title")->text() == label) return card;
        return nullptr;
    }
};

// Watches for the busy dialog and tries to dismiss it as soon as it shows.
struct BusyDialogProbe : QObject {
    // survivedDismiss starts true and can only turn false, so it also holds when no dialog
    // appeared. A test has to check seen along with it.
    bool seen = false;
    bool survivedDismiss = true;
    // Installed on the application because the dialog is created deep inside the screen and the
    // test has no pointer to it beforehand.
    BusyDialogProbe() { qApp->installEventFilter(this); }
    ~BusyDialogProbe() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "vault-busy") {
            seen = true;
            auto* dialog = qobject_cast<QDialog*>(watched);
            // The filter runs before the dialog has handled its own show event, so the attempt is
            // put off to the next turn of the event loop. Passing the dialog as context drops the
            // call if the dialog is destroyed first.
            QTimer::singleShot(0, dialog, [this, dialog] {
                dialog->reject();
                QTest::keyClick(dialog, Qt::Key_Escape);
                dialog->close();
                survivedDismiss = survivedDismiss && dialog->isVisible();
            });
        }
        // The event is only observed; returning true would keep the dialog from receiving it.
        return false;
    }
};

}  // namespace

TEST_F(VaultScreensTest, SetUpChecksBothFieldsThenOpensTheListBehindABusyDialog) {
    PasswordGateScreen* gate = openGate();
    EXPECT_EQ(gate->view(), PasswordGateScreen::View::setup);
    // Five characters each and different from one another, so one click has to report both the
    // length and the mismatch.
    typeInto(gate, "f-pin", "kisa1");
    typeInto(gate, "f-pin2", "kisa2");
    click(gate, "pin-set");
    EXPECT_EQ(findByKey<QLabel>(gate, "f-pin-hata")->text(), "En az 8 karakter girin");
    EXPECT_EQ(findByKey<QLabel>(gate, "f-pin2-hata")->text(), "Şifreler eşleşmiyor");
    EXPECT_FALSE(lock.isPinSet());

    // Created after the refused attempt, so it watches just the submission that is accepted.
    BusyDialogProbe probe;
    typeInto(gate, "f-pin", kPin);
    typeInto(gate, "f-pin2", kPin);
    click(gate, "pin-set");
    ASSERT_TRUE(waitFor([&] { return list() != nullptr; }));
    EXPECT_TRUE(probe.seen);
    EXPECT_TRUE(probe.survivedDismiss);
    EXPECT_TRUE(VaultSession::isOpen());
    EXPECT_EQ(harness->navigator()->depth(), 2);  // the gate gave its place to the list

    harness->navigator()->pop();  // leaving the list locks the vault
    ScreenHarness::settle();
    EXPECT_FALSE(VaultSession::isOpen());
    EXPECT_EQ(openGate()->view(), PasswordGateScreen::View::unlock);
}

TEST_F(VaultScreensTest, WrongPasswordsCountDownThenLockWithACountdownThatOutlivesARestart) {
    setPin();
    PasswordGateScreen* gate = openGate();
    ASSERT_EQ(gate->view(), PasswordGateScreen::View::unlock);
    // The count is read straight from the lock, which shows that the empty submission was not
    // booked as a wrong password.
    click(gate, "unlock-submit");  // an empty field does nothing
    EXPECT_EQ(lock.failedAttempts(), 0);
    EXPECT_EQ(tryPin(gate, "kilit sifre1x"), "Yanlış şifre. Kalan deneme: 2");
    EXPECT_EQ(tryPin(gate, "kilit sifre"), "Yanlış şifre. Kalan deneme: 1");  // trailing space matters
    EXPECT_EQ(findByKey<QLineEdit>(gate, "f-unlock")->text(), "");
    EXPECT_EQ(tryPin(gate, "yanlis"), "Yanlış şifre. Kalan deneme: 0");
    EXPECT_EQ(tryPin(gate, "yanlis"), "Yanlış şifre. 1 dakika kilitlendi.");
    EXPECT_EQ(gate->view(), PasswordGateScreen::View::locked);

    harness->navigator()->pop();
    reopen();  // a restart keeps the lockout
    // The old pointer belongs to the screen popped above, so the gate is fetched again.
    gate = openGate();
    auto* countdown = findByKey<QLabel>(gate, "vault-countdown");
    EXPECT_EQ(gate->view(), PasswordGateScreen::View::locked);
    EXPECT_EQ(countdown->text(), "Çok fazla yanlış deneme. Kalan süre: 1 dakika 0 saniye");
    Clock::advance(400);  // whole seconds: 59.6 s left reads 59
    gate->refresh();
    EXPECT_EQ(countdown->text(), "Çok fazla yanlış deneme. Kalan süre: 59 saniye");
    // 1400 ms have passed in all, which leaves 58.6 s and reads 58.
    Clock::advance(1000);
    gate->refresh();
    EXPECT_EQ(countdown->text(), "Çok fazla yanlış deneme. Kalan süre: 58 saniye");
    // 400 + 1000 + 58599 = 59999 ms, one short of the full minute, so the gate must still be
    // locked. The single millisecond that follows reaches 60000 and frees it.
    Clock::advance(58599);
    gate->refresh();
    EXPECT_EQ(gate->view(), PasswordGateScreen::View::locked);
    Clock::advance(1);
    gate->refresh();
    EXPECT_EQ(gate->view(), PasswordGateScreen::View::unlock);

    // The right one after the lockout opens the list and resets the count.
    typeInto(gate, "f-unlock", kPin);
    // Submits with Return, where tryPin uses the button, so both ways in are covered.
    QTest::keyClick(findByKey<QLineEdit>(gate, "f-unlock"), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return list() != nullptr; }));
    EXPECT_EQ(lock.failedAttempts(), 0);
}

TEST_F(VaultScreensTest, TheTenthWrongPasswordWipesTheVaultOnly) {
    setPin();
    // Any 32-byte key will do for seeding, since the right password is never entered in this test
    // and the entry is not read back.
    VaultSession::open(QByteArray(32, 'q'));
    SavedPasswordRepository::add("Banka", std::nullopt, "ben", "gizli1");
    VaultSession::lock();
    // A control in an unrelated box: it must come through the wipe unchanged.
    BoxStore::openBox("be_notes").put("n1", "başka veri");
    // Written directly so that one more wrong try is the tenth (9 + 1), without sitting through
    // the lockouts that real attempts would bring.
    lockBox().put("failedAttempts", 9);
    PasswordGateScreen* gate = openGate();
    DialogScript script;
    script.press("dialog-confirm");
    typeInto(gate, "f-unlock", "yanlis");
    click(gate, "unlock-submit");
    ASSERT_TRUE(waitFor([&] { return gate->view() == PasswordGateScreen::View::setup; }));
    EXPECT_EQ(script.seen(), QStringList{"vault-wiped"});
    EXPECT_FALSE(lock.isPinSet());
    EXPECT_FALSE(VaultSession::isOpen());
    QStringList labels;
    for (const auto& e : SavedPasswordRepository::all()) labels << e.label;
    // Banka is gone and the four starting entries are there, so a wiped vault is not an empty one.
    // The session is closed at this point, hence the comparison of labels alone.
    EXPECT_EQ(labels,
              (QStringList{"Modem", "Medula", "İlaç Takip Sistemi (İTS)", "Ürün Takip Sistemi (ÜTS)"}));
    EXPECT_EQ(BoxStore::box("be_notes").get("n1"), "başka veri");
    // isHidden reads the label's own flag. A false isVisible could just as well come from a hidden
    // parent.
    EXPECT_EQ(findByKey<QLabel>(gate, "f-unlock-hata")->isHidden(), true);
}

TEST_F(VaultScreensTest, OpeningMovesPlainEntriesIntoEncryption) {
    setPin();
    // Put into the box directly, past the repository, to get an entry whose value is stored
    // unencrypted.
    entryBox().put("old", QVariantMap{{"id", "old"}, {"label", "Medula"}, {"value", "eski-duz"}});
    PasswordGateScreen* gate = openGate();
    EXPECT_EQ(tryPin(gate, kPin), "");
    ASSERT_TRUE(list());
    // The stored form must be encrypted while the list still returns the original text; checking
    // one without the other would miss a lost or an untouched value.
    EXPECT_TRUE(isVaultEncrypted(entryBox().get("old").toMap().value("value").toString()));
    EXPECT_EQ(list()->entries().value(0).value, "eski-duz");
}

TEST_F(VaultScreensTest, ListMasksRevealsCopiesAndSearches) {
    setPin();
    QCoro::waitFor(lock.tryUnlock(kPin));
    SavedPasswordRepository::add("Modem", std::nullopt, std::nullopt, "ab");
    Clock::advance(1);
    SavedPasswordRepository::add("Medula", std::nullopt, "eczane42", "0123456789");
    Clock::advance(1);
    SavedPasswordRepository::add("Uzun", std::nullopt, std::nullopt, QString(40, 'x'));
    Clock::advance(1);
    SavedPasswordRepository::add("Boş", std::nullopt, std::nullopt, "");
    auto* screen = harness->push(new PasswordListScreen);
    // The mask hides very short and very long lengths: 2 characters give 4 bullets, 10 give 10 and
    // 40 give 16.
    EXPECT_EQ(subtitleOf("Modem"), QString(4, QChar(0x2022)));
    EXPECT_EQ(subtitleOf("Medula"), "eczane42 · " + QString(10, QChar(0x2022)));
    EXPECT_EQ(subtitleOf("Uzun"), QString(16, QChar(0x2022)));
    EXPECT_EQ(subtitleOf("Boş"), "Şifre girilmedi");
    // With an empty value there is nothing to reveal or copy, so the card has neither button.
    EXPECT_FALSE(findByKey<QToolButton>(cardOf("Boş"), "card-reveal"));
    EXPECT_FALSE(findByKey<QToolButton>(cardOf("Boş"), "card-copy"));

    click(cardOf("Medula"), "card-reveal");
    ScreenHarness::settle();
    EXPECT_EQ(subtitleOf("Medula"), "eczane42 · 0123456789");
    EXPECT_EQ(findByKey<QToolButton>(cardOf("Medula"), "card-reveal")->toolTip(), "Gizle");
    click(cardOf("Medula"), "card-reveal");
    ScreenHarness::settle();
    EXPECT_EQ(subtitleOf("Medula"), "eczane42 · " + QString(10, QChar(0x2022)));

    click(cardOf("Modem"), "card-copy");  // the plain value, revealed or not
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ab");
    EXPECT_EQ(harness->snackTexts().value(0), "\"Modem\" şifresi kopyalandı.");

    // Collects the labels of cards that are not hidden, so it holds whether a filtered card is
    // hidden or removed.
    auto shown = [&] {
        QStringList labels;
        for (auto* card : screen->findChildren<QWidget*>("password-card"))
            if (!card->isHidden()) labels << findByKey<QLabel>(card, "card-title")->text();
        return labels;
    };
    auto* clear = screen->findChild<QAction*>("password-search-clear");
    EXPECT_FALSE(clear->isVisible());
    // Matches the label whatever the case. The next search, "ane4", occurs in no label but lies
    // inside the username eczane42.
    typeInto(screen, "password-search", "MEDU");
    ScreenHarness::settle();
    EXPECT_EQ(shown(), QStringList{"Medula"});
    EXPECT_TRUE(clear->isVisible());
    typeInto(screen, "password-search", "ane4");
    ScreenHarness::settle();
    EXPECT_EQ(shown(), QStringList{"Medula"});
    // Blanks alone count as no filter, so all four cards return.
    typeInto(screen, "password-search", "   ");
    ScreenHarness::settle();
    EXPECT_EQ(shown().size(), 4);
    typeInto(screen, "password-search", "yok");
    ScreenHarness::settle();
    EXPECT_EQ(findByKey<QLabel>(screen, "password-empty")->text(), "Sonuç bulunamadı.");
}

TEST_F(VaultScreensTest, FormRequiresALabelAndStoresBlankOptionalsAsAbsent) {
    setPin();
    QCoro::waitFor(lock.tryUnlock(kPin));
    auto* screen = harness->push(new PasswordListScreen);
    EXPECT_EQ(findByKey<QLabel>(screen, "password-empty")->text(), "Henüz şifre eklenmedi.");
    QString required;
    DialogScript script;
    // The first confirm is refused for the blank label and leaves the dialog open, which is why
    // the same step can read the error and go on filling in.
    script.then([&](QDialog& d) {
        DialogScript::fill(d, "f-label", "   ");
        DialogScript::pressButton(d, "dialog-confirm");
        required = DialogScript::textOf(d, "f-label-hata");
        DialogScript::fill(d, "f-label", " İTS ");
        DialogScript::fill(d, "f-username", "   ");
        DialogScript::fill(d, "f-value", "  ");
        d.findChild<QPlainTextEdit*>("f-note")->setPlainText(" \n ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen, "password-add");
    ScreenHarness::settle();
    EXPECT_EQ(required, "Zorunlu alan");
    ASSERT_EQ(screen->entries().size(), 1);
    // A copy, so that its id can still be compared after the edit below has changed the list.
    const SavedPassword e = screen->entries()[0];
    EXPECT_EQ(e.label, "İTS");
    EXPECT_FALSE(e.username);
    EXPECT_FALSE(e.note);
    EXPECT_EQ(e.value, "  ");  // a password is kept as typed

    DialogScript edit;
    edit.then([&](QDialog& d) {
            EXPECT_EQ(DialogScript::textOf(d, "dialog-title"), "Şifreyi Düzenle");
            EXPECT_EQ(DialogScript::textOf(d, "f-label"), "İTS");
            DialogScript::fill(d, "f-value", "yeni");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-confirm");  // the delete confirmation
    QTest::mouseClick(cardOf("İTS"), Qt::LeftButton, {}, QPoint(40, 10));
    ScreenHarness::settle();
    ASSERT_EQ(screen->entries().size(), 1);
    EXPECT_EQ(screen->entries()[0].value, "yeni");
    // The same id shows that the edit changed the entry in place instead of adding a new one.
    EXPECT_EQ(screen->entries()[0].id, e.id);
    auto* menu = findByKey<EntityRowActions>(cardOf("İTS"), "card-menu");
    ASSERT_TRUE(menu);
    menu->choose("Sil");
    ScreenHarness::settle();
    EXPECT_TRUE(screen->entries().isEmpty());
    EXPECT_EQ(edit.seen(), (QStringList{"password-form", "delete-confirm"}));
}
