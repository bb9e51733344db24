/*
 * Drives the SGK invoice form and the Medula detail form as a user would: text is typed into keyed
 * fields, save or delete is pressed, and the outcome is read from `repo`. Where the way a form
 * closes matters, the test pushes it itself and keeps the route's future, which ends with true
 * after saving or deleting and with an invalid value after leaving. Other tests use the fixture's
 * `show()` and look only at the form and the store. Typed amounts are digits in kuruş, so "95000"
 * means 950,00 TL throughout.
 */
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "sgk/ui/sgk_form_parts.h"
#include "sgk/ui/sgk_invoice_form_screen.h"
#include "sgk/ui/sgk_medula_form_screen.h"
#include "sgk/ui/sgk_screen_fixture.h"
#include "ui/kit/app_bar.h"

using namespace davo;
using namespace davo::test;
using namespace davo::sgk_test;

namespace {

struct SgkFormsTest : SgkScreenTest {
    // "<yok>" keeps a missing field apart from an empty one, which matters because zero amounts
    // are expected to show as "".
    QString input(const QWidget* root, const QString& key) const {
        const auto* e = findByKey<QLineEdit>(root, key);
        return e ? e->text() : QStringLiteral("<yok>");
    }
    // The wait comes first because `QFuture::result()` blocks until there is a result; if the
    // route never closes, the short circuit fails the check instead of hanging. A route left
    // without a result holds an invalid variant, whose `toBool()` is false.
    bool closedWithTrue(QFuture<QVariant> route) {
        return waitFor([&] { return route.isFinished(); }) && route.result().toBool();
    }
};

}  // namespace

TEST_F(SgkFormsTest, ANewInvoiceWithOnlyANumber) {
    // Set before the form is built, since its default period and invoice date come from the clock:
    // 1 June 2025 gives "Haziran 2025" and "2025-06".
    Clock::setNow(QDateTime(QDate(2025, 6, 1), QTime(10, 30)));
    harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    auto* form = new SgkInvoiceFormScreen;
    QFuture<QVariant> route = harness->navigator()->push(form);
    settleAll();
    EXPECT_EQ(form->findChild<AppBar*>()->title(), "Yeni SGK Faturası");
    EXPECT_EQ(findByKey(form, "fatura-sil"), nullptr);
    // `isVisibleTo(form)` asks whether the field would show within the form, whatever the state of
    // the window around it.
    EXPECT_TRUE(findByKey(form, "dokum-no-uyari")->isVisibleTo(form));
    EXPECT_EQ(findByKey<SgkChoiceRow>(form, "fatura-donem")->value(), "Haziran 2025");
    EXPECT_EQ(findByKey<QComboBox>(form, "fatura-grup")->currentText(), "A Grubu");
    EXPECT_EQ(findByKey<SgkChoiceRow>(form, "fatura-ulasma")->value(), "seçilmedi");

    // The number is required.
    click(form, "fatura-kaydet");
    EXPECT_EQ(text(form, "f-fatura-no-hata"), "Fatura numarası gerekli.");
    EXPECT_TRUE(repo.invoices().isEmpty());

    // Typed in lower case on purpose: the field turns it into capitals, and that is the form in
    // which the number is stored.
    typeInto(form, "fatura-no", "sgk51");
    EXPECT_EQ(input(form, "fatura-no"), "SGK51");
    click(form, "fatura-kaydet");
    ASSERT_TRUE(closedWithTrue(route));
    const QList<SgkInvoice> stored = repo.invoices();
    ASSERT_EQ(stored.size(), 1);
    const SgkInvoice& i = stored[0];
    EXPECT_EQ(i.invoiceNo, "SGK51");
    EXPECT_EQ(i.period, "2025-06");
    EXPECT_EQ(i.group, SgkInvoiceGroup::aGrubu);
    EXPECT_EQ(i.invoiceDate.date(), QDate(2025, 6, 1));
    // Fields left empty are stored as zero for amounts and counts, but as no value at all for the
    // optional file number and note.
    EXPECT_EQ(i.totalPayable, 0.0);
    EXPECT_EQ(i.prescriptionCount, 0);
    EXPECT_FALSE(i.fileNo.has_value());
    EXPECT_FALSE(i.note.has_value());
}

TEST_F(SgkFormsTest, MoneyFieldsTakeDigitsAsKurusAndShowZeroAsEmpty) {
    // A stored total of 0 must show as an empty field, while the fee of 1234.5 shows formatted.
    // The fee is never touched, so it also proves that an unedited amount survives saving.
    SgkInvoice stored = invoice("EA1", "2025-03", 0);
    stored.serviceFee = 1234.5;
    repo.saveInvoice(stored);
    auto* form = show(new SgkInvoiceFormScreen(stored));
    EXPECT_EQ(input(form, "toplam-odenecek"), "");
    EXPECT_EQ(input(form, "hizmet-bedeli"), "1.234,50");
    EXPECT_EQ(form->findChild<QAction*>("toplam-odenecek-birim")->text(), "TL");

    typeInto(form, "toplam-odenecek", "150000");
    EXPECT_EQ(input(form, "toplam-odenecek"), "1.500,00");
    // The letter is dropped and only the first 15 of the 18 digits are kept: 123456789012345
    // kuruş, or 1234567890123.45 TL. A double still holds that many digits without losing the
    // kuruş.
    typeInto(form, "iskonto", "12a3456789012345678");
    EXPECT_EQ(sgkMoneyValue(findByKey<TextFormField>(form, "alan-iskonto")), 1234567890123.45);
    click(form, "fatura-kaydet");
    settleAll();
    const SgkInvoice saved = *repo.invoiceByNo("EA1");
    EXPECT_EQ(saved.totalPayable, 1500.0);
    EXPECT_EQ(saved.serviceFee, 1234.5);
    EXPECT_EQ(saved.discount, 1234567890123.45);
    // Editing must keep the id and creation time, otherwise saving would make a new record of the
    // old one.
    EXPECT_EQ(saved.id, stored.id);
    EXPECT_EQ(saved.createdAt, stored.createdAt);
}

TEST_F(SgkFormsTest, TheCountryGoesWithForeignInsuredOnly) {
    auto* form = show(new SgkInvoiceFormScreen);
    auto* group = findByKey<QComboBox>(form, "fatura-grup");
    group->setCurrentIndex(4);
    // `setCurrentIndex` doesn't emit `activated`, which Qt reserves for a choice by the user, so
    // the test emits it for the form to react.
    Q_EMIT group->activated(4);
    EXPECT_EQ(form->group(), SgkInvoiceGroup::yurtdisi);
    EXPECT_TRUE(findByKey(form, "alan-fatura-ulke")->isVisibleTo(form));
    typeInto(form, "fatura-ulke", "Almanya");
    group->setCurrentIndex(1);
    Q_EMIT group->activated(1);
    // The country field is hidden now but "Almanya" was typed into it. Saving must go by the group
    // and store no country, as the last check shows.
    EXPECT_FALSE(findByKey(form, "alan-fatura-ulke")->isVisibleTo(form));
    typeInto(form, "fatura-no", "EB1");
    click(form, "fatura-kaydet");
    settleAll();
    const SgkInvoice saved = *repo.invoiceByNo("EB1");
    EXPECT_EQ(saved.group, SgkInvoiceGroup::bGrubu);
    EXPECT_FALSE(saved.countryLabel.has_value());
}

TEST_F(SgkFormsTest, DeletingAsksFirstAndBackStoresNothing) {
    SgkInvoice stored = invoice("EA1", "2025-03", 1000);
    repo.saveInvoice(stored);
    harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    auto* form = new SgkInvoiceFormScreen(stored);
    QFuture<QVariant> route = harness->navigator()->push(form);
    settleAll();
    EXPECT_EQ(form->findChild<AppBar*>()->title(), "Faturayı Düzenle");
    EXPECT_EQ(findByKey<QToolButton>(form, "fatura-sil")->toolTip(), "Faturayı sil");
    {
        // The block ends this script before the next one is made. The script must be in place
        // before the click, because the message is checked right after it with no further wait.
        QString message;
        DialogScript script;
        script.then([&](QDialog& d) {
            message = DialogScript::textOf(d, "dialog-message");
            d.reject();
        });
        click(form, "fatura-sil");
        EXPECT_NE(message.indexOf("\"EA1\""), -1);
        EXPECT_NE(
            message.indexOf("Bu faturaya bağlanan banka hareketleri silinmez, yalnız eşleşmesiz kalır."), -1);
        // `reject()` stands for a cancelled question, after which the invoice must still be there.
        EXPECT_TRUE(repo.invoiceByNo("EA1").has_value());
    }
    // Typed, then left by the back button and its question: nothing stored, no result.
    typeInto(form, "toplam-odenecek", "99");
    DialogScript leave;
    leave.press("dialog-leave");
    // `maybePop()` gives the form the chance to ask about unsaved input, unlike a plain `pop()`.
    // The typed "99" is what makes it ask.
    harness->navigator()->maybePop();
    EXPECT_EQ(leave.seen(), QStringList({"discard-input-dialog"}));
    ASSERT_TRUE(waitFor([&] { return route.isFinished(); }));
    // An invalid variant, not false: leaving gives no result, so the caller can tell that nothing
    // was changed.
    EXPECT_FALSE(route.result().isValid());
    EXPECT_EQ(repo.invoiceByNo("EA1")->totalPayable, 1000.0);

    // The first form has left its route, so deleting needs a new one with a future of its own.
    auto* again = new SgkInvoiceFormScreen(stored);
    QFuture<QVariant> second = harness->navigator()->push(again);
    settleAll();
    DialogScript script;
    script.press("dialog-confirm");
    click(again, "fatura-sil");
    ASSERT_TRUE(closedWithTrue(second));
    EXPECT_TRUE(repo.invoices().isEmpty());
}

TEST_F(SgkFormsTest, AFailingStoreKeepsTheFormUsable) {
    SgkInvoice stored = invoice("EA1", "2025-03", 1000);
    repo.saveInvoice(stored);
    auto* form = show(new SgkInvoiceFormScreen(stored));
    // Writes break only after the invoice was stored, so it is the form's own save that fails.
    breakWrites(SgkRepository::kInvoicesBox);
    typeInto(form, "toplam-odenecek", "5000");
    click(form, "fatura-kaydet");
    settleAll();
    EXPECT_EQ(top(), form);
    EXPECT_EQ(harness->snackTexts().value(0), "Kaydedilemedi: Disk dolu.");
    // A failed save must undo the saving state completely: the flag is cleared, both buttons work
    // and the caption is "Kaydet" again. The typed 50,00 stays, so the user can retry without
    // entering it again.
    EXPECT_FALSE(form->isSaving());
    EXPECT_TRUE(findByKey<QPushButton>(form, "fatura-kaydet")->isEnabled());
    EXPECT_EQ(findByKey<QPushButton>(form, "fatura-kaydet")->text(), "Kaydet");
    EXPECT_TRUE(findByKey<QToolButton>(form, "fatura-sil")->isEnabled());
    EXPECT_EQ(input(form, "toplam-odenecek"), "50,00");

    // The Medula form alike.
    SgkInvoice withFile = stored;
    // This form is for an invoice with a file number, under which its detail is stored.
    withFile.fileNo = "F1";
    auto* medulaForm = show(new SgkMedulaFormScreen(withFile, std::nullopt));
    breakWrites(SgkRepository::kMedulaBox);
    click(medulaForm, "medula-kaydet");
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Kaydedilemedi: Disk dolu.");
    EXPECT_TRUE(findByKey<QPushButton>(medulaForm, "medula-kaydet")->isEnabled());
}

TEST_F(SgkFormsTest, MedulaSharesWarnOnlyBeyondTwoKurus) {
    SgkInvoice i = invoice("EA1", "2025-03", 1000, QString("F1"));
    // The typed shares below add up to 10,00 + 5,00 = 15,00. Against 15,01 the difference is one
    // kuruş and passes; against 15,05 further down it is five and warns.
    i.examinationShareTotal = 15.01;
    i.prescriptionShareTotal = 40;
    auto* form = show(new SgkMedulaFormScreen(i, std::nullopt));
    // Nothing is typed yet. An empty share isn't compared with the invoice, so there is no warning
    // although 15,01 is expected; the prescription share of 40 stays silent for the same reason.
    EXPECT_EQ(findByKey(form, "medula-uyari-muayene"), nullptr);
    typeInto(form, "medula-mua-elden", "1000");
    typeInto(form, "medula-mua-aylik", "500");
    EXPECT_EQ(findByKey(form, "medula-uyari-muayene"), nullptr);

    SgkInvoice off = i;
    off.examinationShareTotal = 15.05;
    auto* second = show(new SgkMedulaFormScreen(off, std::nullopt));
    typeInto(second, "medula-mua-elden", "1000");
    typeInto(second, "medula-mua-aylik", "500");
    EXPECT_EQ(text(second, "medula-uyari-muayene"),
              "Muayene: elden + aylıktan = 15,00 TL, faturada 15,05 TL yazıyor.");
    EXPECT_EQ(findByKey(second, "medula-uyari-recete"), nullptr);
    EXPECT_FALSE(sgkShareWarning("Reçete", 0, 40).has_value());
}

TEST_F(SgkFormsTest, MedulaDetailIsSavedWithOneDeductionAboveZeroAndKeepsItsIdentity) {
    SgkInvoice i = invoice("EA1", "2025-03", 1000, QString("F1"));
    i.prescriptionCount = 120;
    harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    auto* form = new SgkMedulaFormScreen(i, std::nullopt);
    QFuture<QVariant> route = harness->navigator()->push(form);
    settleAll();
    EXPECT_EQ(input(form, "medula-son-odenecek"), "");
    typeInto(form, "medula-son-odenecek", "95000");
    // A deduction exists only with an amount above zero; a description alone is dropped on saving.
    typeInto(form, "medula-kesinti-aciklama", "Vergi Borcu");  // without an amount: no deduction
    click(form, "medula-kaydet");
    ASSERT_TRUE(closedWithTrue(route));
    SgkMedulaDetail saved = *repo.medulaByFileNo("F1");
    EXPECT_EQ(saved.finalPayable, 950.0);
    EXPECT_TRUE(saved.deductions.isEmpty());
    // Nobody typed this count: it was taken over from the invoice's 120 prescriptions.
    EXPECT_EQ(saved.paidPrescriptionCount, 120);
    EXPECT_EQ(saved.createdAt, Clock::now());

    // The clock moves on so that a creation time renewed by the second save would differ from the
    // first and be noticed.
    Clock::setNow(Clock::now().addDays(3));
    auto* edit = new SgkMedulaFormScreen(i, saved);
    QFuture<QVariant> second = harness->navigator()->push(edit);
    settleAll();
    EXPECT_EQ(input(edit, "medula-son-odenecek"), "950,00");
    typeInto(edit, "medula-kesinti", "10000");
    typeInto(edit, "medula-kesinti-aciklama", "  Vergi Borcu  ");
    click(edit, "medula-kaydet");
    ASSERT_TRUE(closedWithTrue(second));
    const QList<SgkMedulaDetail> all = repo.medulaDetails();
    // Still one record: the second save replaces the detail instead of adding another for the same
    // file.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].id, saved.id);
    EXPECT_EQ(all[0].createdAt, saved.createdAt);
    ASSERT_EQ(all[0].deductions.size(), 1);
    EXPECT_EQ(all[0].deductions[0].amount, 100.0);
    // The spaces around the typed description are trimmed before it is stored.
    EXPECT_EQ(all[0].deductions[0].description, "Vergi Borcu");
    EXPECT_FALSE(all[0].deductions[0].date.has_value());
}

TEST_F(SgkFormsTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    SgkInvoice i = invoice("SGK2025000000051", "2025-03", 182450.75, QString("4411"));
    // 15,05 against the 10,00 and 5,00 typed below brings the share warning into the Medula
    // picture.
    i.examinationShareTotal = 15.05;
    i.prescriptionShareTotal = 2400;
    i.prescriptionCount = 1240;
    repo.saveInvoice(i);
    show(new SgkInvoiceFormScreen(i), QSize(1100, 1400));
    saveScreenshots(harness->window(), "sgk_fatura_formu", 1400);
    auto* medula = show(new SgkMedulaFormScreen(i, std::nullopt), QSize(1100, 1200));
    typeInto(medula, "medula-mua-elden", "1000");
    typeInto(medula, "medula-mua-aylik", "500");
    saveScreenshots(harness->window(), "sgk_medula_formu", 1200);
}
