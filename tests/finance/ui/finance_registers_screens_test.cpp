/*
 * Drives the bank, credit card and loan screens through their widgets and then reads the
 * repositories to see what was stored. The fixture opens the boxes these screens use and sets the
 * clock to a fixed day, so due dates and status texts can be compared word for word. A test
 * usually adds records, opens a screen in a fresh harness, clicks or types by widget key, lets the
 * event loop settle and checks labels, snack texts and stored data. Dialogs are answered by a
 * script that has to be queued before the click that opens them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "finance/bank.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "finance/ui/bank_choice_field.h"
#include "finance/ui/bank_list_screen.h"
#include "finance/ui/credit_card_form_screen.h"
#include "finance/ui/credit_card_list_screen.h"
#include "finance/ui/finance_registers_ui.h"
#include "finance/ui/loan_detail_screen.h"
#include "finance/ui/loan_form_screen.h"
#include "finance/ui/loan_list_screen.h"
#include "reminders/dashboard_visibility.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// Expected texts depend on this day: it lies before the card's due day, the 15th, and is exactly
// the first instalment day in the loan status test. Moving it changes those strings.
const QDateTime kNow(QDate(2025, 3, 10), QTime(10, 0));

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

struct FinanceScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    BankRepository banks;
    CreditCardRepository cards;
    LoanRepository loans;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // The boxes are opened here because the tests use the repositories directly, often before
        // a screen exists.
        for (const QString& box : {BankRepository::kBox, CreditCardRepository::kBox, LoanRepository::kBox,
                                   DashboardVisibilityRepository::kBox, QStringLiteral("be_settings")})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
    }
    void TearDown() override {
        // The screens go first, while what the base fixture set up is still in place.
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    // Replaces the harness on each call, so a screen opened earlier in the same test must not be
    // used afterwards. The screen itself is built by the caller before the new harness exists.
    template <typename T>
    T* open(T* screen, QSize size = QSize(760, 900)) {
        harness = std::make_unique<ScreenHarness>(size);
        return harness->push(screen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    // One click can lead to a dialog, a write and a reload in turn; several rounds give such a
    // chain room to finish.
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    // A missing label gives an empty string, the same as a label without text. Comparing with a
    // non-empty text therefore fails in both cases and does not crash.
    static QString textOf(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString();
    }
};

}  // namespace

TEST_F(FinanceScreensTest, BankDialogRefusesBlankNamesAndStoresBlankNotesAsNone) {
    auto* screen = open(new BankListScreen);
    DialogScript script;
    // The handler presses confirm twice in the same dialog: first with a name of spaces, which
    // must show the field error, then with a usable name.
    script.then([](QDialog& d) {
        DialogScript::fill(d, "f-banka-ad", "   ");
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_EQ(DialogScript::textOf(d, "f-banka-ad-hata"), "Zorunlu alan");
        // Fails only if the dialog is both hidden and accepted, which would mean that the blank
        // name went through.
        EXPECT_TRUE(d.isVisible() || d.result() != QDialog::Accepted);
        DialogScript::fill(d, "f-banka-ad", "  Ziraat Bankası ");
        d.findChild<QPlainTextEdit*>("f-banka-not")->setPlainText("   ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen, "liste-ekle");
    settleAll();
    // One dialog was answered, although confirm was pressed twice in it.
    EXPECT_EQ(script.answered(), 1);
    const QList<Bank> all = banks.all();
    ASSERT_EQ(all.size(), 1);
    // The name was typed with spaces around it and is stored trimmed. The note of three spaces
    // becomes no note at all, so the row has no note label either.
    EXPECT_EQ(all[0].name, "Ziraat Bankası");
    EXPECT_FALSE(all[0].note);
    ASSERT_EQ(screen->list()->rows().size(), 1);
    EXPECT_FALSE(findByKey<QLabel>(screen->list()->rows()[0], "banka-not"));
}

TEST_F(FinanceScreensTest, PickModeReturnsTheNewBankAtOnce) {
    banks.add("Akbank", std::nullopt);
    harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    auto* form = harness->push(new CreditCardFormScreen(std::nullopt));
    BankChoiceField* field = form->bankField();
    EXPECT_FALSE(field->chosen());
    click(form, "kart-banka-yeni");
    settleAll();
    // The button beside the bank field pushes the bank list on top of the form. The cast proves
    // which screen it is, and the test stops here if it is another one, since picker is used
    // below.
    auto* picker = qobject_cast<BankListScreen*>(top());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->list()->appBar() != nullptr, true);
    // No menu in pick mode.
    ASSERT_EQ(picker->list()->rows().size(), 1);
    auto* menu = picker->list()->rows()[0]->findChild<EntityRowActions*>();
    EXPECT_TRUE(!menu || menu->isEmpty());
    DialogScript script;
    script.then([](QDialog& d) {
        DialogScript::fill(d, "f-banka-ad", "Yapı Kredi");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(picker, "liste-ekle");
    settleAll();
    // The picker has closed itself after the dialog, without a further tap on the new row, and the
    // form below already holds the new bank.
    EXPECT_EQ(top(), form);
    ASSERT_TRUE(field->chosen());
    EXPECT_EQ(field->chosen()->name, "Yapı Kredi");
}

TEST_F(FinanceScreensTest, CardFormChecksDigitsAndDropsTheIncludeFlagWithoutAmount) {
    const Bank bank = banks.add("Garanti", std::nullopt);
    auto* form = open(new CreditCardFormScreen(std::nullopt));
    EXPECT_EQ(findByKey<QComboBox>(form, "kart-kesim-gunu")->currentText(), "1");
    EXPECT_EQ(findByKey<QComboBox>(form, "kart-odeme-gunu")->currentText(), "1");
    // With valid digits in place the bank is the one thing missing, so the snack text can be tied
    // to it.
    typeInto(form, "f-kart-son4", "1234");
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen banka seçin.");
    // Fills the field and selects the bank by its id, without the detour through the picker.
    form->bankField()->loadBanks(bank.id);
    // Each value defeats a simpler check: "12a4" has four characters but is no number, "123" is a
    // number but too short, and "-123" has four characters and also converts to an integer.
    for (const char* bad : {"12a4", "123", "-123"}) {
        typeInto(form, "f-kart-son4", bad);
        form->form()->save();
        settleAll();
        EXPECT_EQ(textOf(form, "f-kart-son4-hata"), "4 haneli bir sayı girin") << bad;
    }
    // None of the refused saves, the one without a bank included, has written a card.
    EXPECT_TRUE(cards.all().isEmpty());
    auto* include = findByKey<QCheckBox>(form, "genel-hesap");
    EXPECT_FALSE(include->isVisibleTo(form));
    typeInto(form, "f-kart-tutar", "150000");
    EXPECT_TRUE(include->isVisibleTo(form));
    // The box is ticked while an amount is there and hidden again once the amount is cleared. The
    // stored includeInTotal must then be false, so a tick left on a hidden box may not reach the
    // record.
    include->setChecked(true);
    typeInto(form, "f-kart-tutar", "");
    EXPECT_FALSE(include->isVisibleTo(form));
    typeInto(form, "f-kart-son4", "1234");
    // The list starts at day 1, so index 14 is day 15.
    findByKey<QComboBox>(form, "kart-odeme-gunu")->setCurrentIndex(14);
    findByKey<QCheckBox>(form, "isletme-mi")->setChecked(true);
    form->form()->save();
    settleAll();
    const QList<CreditCard> all = cards.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].last4Digits, "1234");
    EXPECT_EQ(all[0].dueDay, 15);
    EXPECT_EQ(all[0].bankNameFallback, "Garanti");
    EXPECT_FALSE(all[0].statementAmount);
    EXPECT_FALSE(all[0].includeInTotal);
    EXPECT_TRUE(all[0].isBusiness);
}

TEST_F(FinanceScreensTest, CardCheckButtonMarksTheCycleAndTheDueDayMovesIt) {
    CreditCardInput in;
    in.bankNameFallback = "Garanti";
    in.last4Digits = "4321";
    in.dueDay = 15;
    cards.add(in);
    auto* screen = open(new CreditCardListScreen);
    ASSERT_EQ(screen->list()->rows().size(), 1);
    // Looks the button up anew on each call, because marking the card or reloading can rebuild the
    // rows and leave an old pointer invalid.
    auto check = [&] { return findByKey<QToolButton>(screen->list()->rows()[0], "kart-odendi"); };
    EXPECT_EQ(check()->toolTip(), "Bu ayki ekstreyi kapattım");
    // Seen from 10 March, the statement on the 1st has passed and moves to April, while the
    // payment on the 15th is still to come in March.
    EXPECT_EQ(textOf(screen, "kart-tarihler"), "Hesap kesimi: 1 Nisan 2025\nSon ödeme: 15 Mart 2025");
    click(screen->list()->rows()[0], "kart-odendi");
    settleAll();
    EXPECT_EQ(cards.all()[0].lastPaidCycleKey, "2025-03");
    EXPECT_EQ(check()->toolTip(), "Ödenmedi olarak işaretle");
    EXPECT_TRUE(textOf(screen, "kart-tarihler").endsWith(" · Bu ay ödendi"));
    // One day after the due date the next payment is 15 April. The stored key 2025-03 no longer
    // matches that cycle, so the card counts as unpaid again without any write.
    Clock::setNow(day(2025, 3, 16));
    screen->reload();
    EXPECT_EQ(check()->toolTip(), "Bu ayki ekstreyi kapattım");
    EXPECT_EQ(textOf(screen, "kart-tarihler"), "Hesap kesimi: 1 Nisan 2025\nSon ödeme: 15 Nisan 2025");
}

TEST_F(FinanceScreensTest, LoanFormPreviewFollowsValidInputsOnly) {
    const Bank bank = banks.add("Ziraat", std::nullopt);
    auto* form = open(new LoanFormScreen);
    auto* preview = findByKey<QLabel>(form, "kredi-onizleme");
    auto shown = [&] { return preview->isVisibleTo(form); };
    EXPECT_FALSE(shown());
    typeInto(form, "f-kredi-anapara", "1200000");  // 12.000,00
    typeInto(form, "f-kredi-faiz", "0");
    // Principal and rate alone do not make a plan; the preview waits for the first instalment
    // date.
    EXPECT_FALSE(shown());  // no first date yet
    form->setDates(std::nullopt, QDate(2025, 4, 1));
    EXPECT_TRUE(shown());
    // 12.000,00 at zero interest over the form's 12 instalments is 1.000,00 a month, and the total
    // equals the principal.
    EXPECT_TRUE(preview->text().contains("1.000,00 TL"));
    EXPECT_TRUE(preview->text().contains("Toplam geri ödeme: 12.000,00 TL"));
    for (const char* bad : {"inf", "nan", "-1", "abc"}) {
        typeInto(form, "f-kredi-faiz", bad);
        EXPECT_FALSE(shown()) << bad;
    }
    // The decimal comma is accepted; the record further down holds 1.89.
    typeInto(form, "f-kredi-faiz", "1,89");
    EXPECT_TRUE(shown());
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen banka seçin.");
    form->bankField()->loadBanks(bank.id);
    findByKey<QCheckBox>(form, "isletme-mi")->setChecked(true);
    form->form()->save();
    settleAll();
    const QList<Loan> all = loans.all();
    // Exactly one loan also shows that the first save, stopped for want of a bank, stored nothing.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].installments.size(), 12);
    EXPECT_DOUBLE_EQ(all[0].monthlyInterestRatePercent, 1.89);
    EXPECT_TRUE(all[0].isBusiness);
    EXPECT_EQ(all[0].firstInstallmentDate, day(2025, 4, 1));
}

TEST_F(FinanceScreensTest, LoanDetailTicksAddsPaymentsAndNoticesADeletedLoan) {
    const Loan loan = loans.add("b", "Halkbank", 12000, 3, 1.89, day(2025, 3, 1), std::nullopt, 0, false);
    auto* screen = open(new LoanDetailScreen(loan.id));
    // The percent sign stands before the number, as Turkish writes it; "%1" is no placeholder
    // here.
    EXPECT_EQ(textOf(screen, "kredi-faiz"), "%1.89");
    QWidget* first = findByKey<QWidget>(screen, "taksit-1");
    ASSERT_TRUE(first);
    click(first, "taksit-odendi");
    settleAll();
    // Fetched again because the tick reloads the screen and the earlier row may be gone.
    first = findByKey<QWidget>(screen, "taksit-1");
    EXPECT_TRUE(textOf(first, "taksit-detay").endsWith("\nÖdendi: 10 Mart 2025"));
    EXPECT_EQ(textOf(screen, "kredi-odenen"), "1 / 3");
    EXPECT_TRUE(findByKey<QLabel>(first, "taksit-baslik")->font().strikeOut());

    DialogScript script;
    // Confirming the empty dialog must show the field error and keep it open, so the same handler
    // can go on to enter an amount.
    script.then([](QDialog& d) {
        EXPECT_EQ(d.findChild<QLabel*>("dialog-title")->text(), "Ara Ödeme Ekle");
        DialogScript::pressButton(d, "dialog-confirm");
        EXPECT_EQ(DialogScript::textOf(d, "f-ara-odeme-tutar-hata"), "Geçerli bir tutar girin");
        // The last two digits typed are kuruş: 50000 means 500,00, the amount checked below.
        DialogScript::fill(d, "f-ara-odeme-tutar", "50000");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(screen, "ara-odeme-ekle");
    settleAll();
    ASSERT_EQ(loans.all()[0].extraPayments.size(), 1);
    EXPECT_DOUBLE_EQ(loans.all()[0].extraPayments[0].amount, 500);
    EXPECT_FALSE(findByKey<QLabel>(screen, "ara-odeme-yok"));

    // Deletes the loan behind the open screen. The next tick must lead to the "not found" text,
    // and the empty list at the end shows that the tick did not write the loan back.
    loans.remove(loan.id);
    click(findByKey<QWidget>(screen, "taksit-2"), "taksit-odendi");
    settleAll();
    EXPECT_EQ(textOf(screen, "kredi-bulunamadi"), "Kayıt bulunamadı (silinmiş olabilir).");
    EXPECT_TRUE(loans.all().isEmpty());
}

TEST_F(FinanceScreensTest, LoanDetailReadsBackAfterAFailedWrite) {
    const Loan loan = loans.add("b", "Halkbank", 1000, 2, 0, day(2025, 3, 1), std::nullopt, 0, false);
    auto* screen = open(new LoanDetailScreen(loan.id));
    // Reopening the box read-only makes the coming write fail, while the loan stays readable.
    BoxStore::box(LoanRepository::kBox).close();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = "Kutu salt okunur.";
    BoxStore::openBox(LoanRepository::kBox, readOnly);
    auto* tick = findByKey<QCheckBox>(findByKey<QWidget>(screen, "taksit-1"), "taksit-odendi");
    click(findByKey<QWidget>(screen, "taksit-1"), "taksit-odendi");
    settleAll();
    // The text after the prefix is the message given when the box was opened.
    EXPECT_EQ(harness->snackTexts().value(0), "Kaydedilemedi: Kutu salt okunur.");
    ASSERT_TRUE(screen->loan());
    // The failed tick must not survive in the screen's own copy of the loan nor, below, in the
    // checkbox that the click had switched.
    EXPECT_FALSE(screen->loan()->installments[0].isPaid);
    tick = findByKey<QCheckBox>(findByKey<QWidget>(screen, "taksit-1"), "taksit-odendi");
    EXPECT_FALSE(tick->isChecked());
}

TEST_F(FinanceScreensTest, LoanRowsShowTheirStatus) {
    loans.add("b", "Vakıf", 3000, 3, 0, day(2025, 3, 10), std::nullopt, 0, false);
    // Written straight into the box with two fields only, so the record has no instalments, which
    // is the case behind "Taksit planı yok".
    BoxStore::box(LoanRepository::kBox).put("x", QVariantMap{{"id", "x"}, {"bankNameFallback", "Boş"}});
    auto* screen = open(new LoanListScreen);
    ASSERT_EQ(screen->list()->rows().size(), 2);
    EXPECT_EQ(textOf(screen->list()->rows()[0], "kredi-durum"), "Taksit planı yok");
    EXPECT_EQ(textOf(screen->list()->rows()[1], "kredi-durum"),
              "Sıradaki taksidin ödeme günü bugün (10 Mart 2025)");
    EXPECT_EQ(textOf(screen->list()->rows()[1], "kredi-kalan"), "Kalan borç: 3.000,00 TL (0/3 ödendi)");
    // A copy of the Vakıf loan. The days are passed in directly, so the clock stays put: with 10
    // March due, the 12th is late and the 8th leaves 2 days.
    Loan l = loans.all()[1];
    EXPECT_EQ(loanStatusLine(l, day(2025, 3, 12)), "Sıradaki taksit gecikti: 10 Mart 2025");
    EXPECT_EQ(loanStatusLine(l, day(2025, 3, 8)), "Sıradaki taksit: 10 Mart 2025 · 2 gün kaldı");
    // Changes the local copy only; the stored loan keeps its unpaid instalments.
    for (auto& i : l.installments) i.isPaid = true;
    EXPECT_EQ(loanStatusLine(l, day(2025, 3, 8)), "Kredi tamamen ödendi");
}

TEST_F(FinanceScreensTest, ToolSearchOpensTheRegisters) {
    // The registry is static and shared by the whole test program, so it is emptied before and
    // after to keep entries from other tests out and these from staying behind.
    ToolScreens::clear();
    registerFinanceRegistersUi();
    for (const auto& [title, type] : {std::pair{"Bankalarım", "davo::BankListScreen"},
                                      std::pair{"Kredi Kartı Takibim", "davo::CreditCardListScreen"},
                                      std::pair{"Banka Kredi Takibim", "davo::LoanListScreen"}}) {
        const ScreenBuilder builder = ToolScreens::titleScreen(QString::fromUtf8(title));
        ASSERT_TRUE(builder) << title;
        // The builder's widget has no parent here, so the pointer has to delete it.
        std::unique_ptr<QWidget> screen(builder());
        // className() gives the name with its namespace, hence the davo:: prefix in the table.
        EXPECT_STREQ(screen->metaObject()->className(), type);
    }
    ToolScreens::clear();
}

TEST_F(FinanceScreensTest, Pictures) {
    // Skips the test unless pictures were asked for. The rest holds no expectations; it only
    // prepares sample records and saves screenshots.
    SKIP_UNLESS_PICTURES();
    const Bank ziraat = banks.add("Ziraat Bankası", QString("Merkez şube"));
    banks.add("Garanti BBVA", std::nullopt);
    CreditCardInput in;
    in.bankId = ziraat.id;
    in.bankNameFallback = ziraat.name;
    in.last4Digits = "4821";
    in.dueDay = 15;
    in.statementDay = 5;
    in.statementAmount = 12450.5;
    in.includeInTotal = true;
    CreditCard paid = cards.add(in);
    cards.markPaidCurrentCycle(paid);
    // Reuses the input, so the second card differs only in its digits and in due day 31, a day
    // that many months lack. It stays unpaid next to the first, marked card.
    in.last4Digits = "1190";
    in.dueDay = 31;
    cards.add(in);
    Loan loan = loans.add(ziraat.id, ziraat.name, 250000, 24, 2.49, day(2025, 1, 20), day(2024, 12, 20),
                          10000, false);
    // Instalments are numbered from 1, as in the taksit-1 keys.
    loans.setInstallmentPaid(loan, 1, true);
    loans.setInstallmentPaid(loan, 2, true);
    loans.addExtraPayment(loan, day(2025, 2, 28), QString("Prim"), 15000);
    // Six instalments from September 2024 are all due before the fixed day and none is ticked, so
    // this row shows an overdue loan.
    loans.add(ziraat.id, "Garanti BBVA", 60000, 6, 0, day(2024, 9, 1), std::nullopt, 0, true);
    open(new BankListScreen);
    saveScreenshots(harness->window(), "bankalar", 700);
    open(new CreditCardListScreen);
    saveScreenshots(harness->window(), "kredi_kartlari", 700);
    auto* cardForm = open(new CreditCardFormScreen(paid));
    Q_UNUSED(cardForm);
    saveScreenshots(harness->window(), "kredi_karti_formu", 1100);
    open(new LoanListScreen);
    saveScreenshots(harness->window(), "krediler", 700);
    auto* form = open(new LoanFormScreen);
    // Typed with two kuruş digits: 250.000,00.
    typeInto(form, "f-kredi-anapara", "25000000");
    typeInto(form, "f-kredi-faiz", "2,49");
    form->setDates(QDate(2025, 3, 1), QDate(2025, 4, 1));
    saveScreenshots(harness->window(), "kredi_formu", 1200);
    open(new LoanDetailScreen(loan.id));
    saveScreenshots(harness->window(), "kredi_detayi", 1400);
}
