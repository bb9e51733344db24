/*
 * Exercises the receivables screen from empty boxes to attached documents: the period summary, the
 * invoice list and the bank list, which are tabs 0, 1 and 2. The tests save records, open the
 * screen and read labels by key; when records or the clock change behind the open screen, reload()
 * brings it up to date. Taps that lead to another screen need settleAll() before the top of the
 * navigator is checked. The tab, the list widget and its filter are expected to survive a reload.
 * The last test makes pictures and checks no values.
 */
#include "sgk/ui/sgk_receivables_screen.h"

#include <QPushButton>
#include <QToolButton>

#include "sgk/ui/sgk_invoice_form_screen.h"
#include "sgk/ui/sgk_invoice_list_view.h"
#include "sgk/ui/sgk_payment_list_view.h"
#include "sgk/ui/sgk_period_screen.h"
#include "sgk/ui/sgk_screen_fixture.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/segmented_choice.h"

using namespace davo;
using namespace davo::test;
using namespace davo::sgk_test;

namespace {

struct SgkReceivablesScreenTest : SgkScreenTest {
    SgkReceivablesScreen* open(QSize size = QSize(760, 900)) { return show(new SgkReceivablesScreen, size); }
    // A missing widget counts as not shown. isVisibleTo() looks at the way up to the window, so a
    // widget hidden by a parent is caught, while the window itself need not be on screen.
    static bool shown(const QWidget* root, const QString& key) {
        const QWidget* w = findByKey(root, key);
        return w && w->isVisibleTo(root->window());
    }
};

}  // namespace

TEST_F(SgkReceivablesScreenTest, EmptyStateWithTheGuideAndNoTabs) {
    SgkReceivablesScreen* screen = open();
    // The bar is hidden rather than absent, and setTab() still switches the content further down.
    EXPECT_FALSE(findByKey(screen, "sgk-sekme")->isVisibleTo(screen));
    EXPECT_EQ(text(screen, "sgk-rehber-baslik"), "Faturalarınızı indirin");
    EXPECT_EQ(text(screen, "sgk-bos"), "Henüz SGK faturası aktarılmadı.");
    EXPECT_NE(findByKey<QToolButton>(screen, "sgk-medula"), nullptr);
    EXPECT_EQ(findByKey<QToolButton>(screen, "sgk-ice-aktar")->toolTip(),
              "PDF'ten içe aktar (fatura veya banka ekstresi)");
    EXPECT_TRUE(shown(screen, "fatura-ekle"));
    EXPECT_TRUE(shown(screen, "fatura-ice-aktar"));

    // Payments alone: still the empty state, and the guide still asks for the invoices.
    repo.savePayment(payment(100, "EX9"));  // names no stored invoice: in no period
    screen->reload();
    EXPECT_EQ(text(screen, "sgk-rehber-baslik"), "Faturalarınızı indirin");
    EXPECT_EQ(text(screen, "sgk-bos"), "Henüz SGK faturası aktarılmadı.");

    // The invoice tab without periods shows the same, the bank tab the payments.
    screen->setTab(1);
    EXPECT_EQ(text(screen, "sgk-bos"), "Henüz SGK faturası aktarılmadı.");
    screen->setTab(2);
    EXPECT_NE(findByKey<SgkPaymentListView>(screen, "sgk-banka-listesi"), nullptr);
}

TEST_F(SgkReceivablesScreenTest, SummaryOverPeriodsAndTheirTiles) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    repo.savePayment(payment(400, "EA1"));
    repo.saveInvoice(invoice("EB1", "2025-02", 500));
    // February is overpaid, 700 for 500. The extra 200 does not lower what March still owes, 1000
    // - 400 = 600, so the summary reads 600 and not 400.
    repo.savePayment(payment(700, "EB1"));
    SgkReceivablesScreen* screen = open();
    EXPECT_TRUE(findByKey(screen, "sgk-sekme")->isVisibleTo(screen));
    EXPECT_EQ(text(screen, "sgk-bekleyen"), "600,00 TL");
    EXPECT_EQ(text(screen, "sgk-donem-sayisi"), "2 dönem");
    QWidget* march = findByKey(screen, "sgk-donem-2025-03");
    QWidget* february = findByKey(screen, "sgk-donem-2025-02");
    EXPECT_EQ(text(march, "sgk-donem-bekliyor"), "600,00 TL bekliyor");
    EXPECT_EQ(text(march, "sgk-donem-durum"), "Ödendi · 400,00 TL");
    EXPECT_EQ(text(march, "sgk-donem-adet"), "1 fatura · 0 reçete");
    EXPECT_EQ(findByKey(february, "sgk-donem-bekliyor"), nullptr);
    EXPECT_EQ(findByKey(february, "sgk-donem-ikon")->property("iconName").toString(), "check_circle");

    // Tapping a period opens it; closing it reloads.
    click(screen, "sgk-donem-2025-02");
    settleAll();
    auto* period = qobject_cast<SgkPeriodScreen*>(top());
    ASSERT_NE(period, nullptr);
    EXPECT_EQ(period->reconciliation()->period, "2025-02");
}

TEST_F(SgkReceivablesScreenTest, FlagsCountInvoicesNotPeriods) {
    const QList<std::pair<QString, QString>> unbalanced{
        {"EA1", "2025-03"}, {"EA2", "2025-03"}, {"EB1", "2025-02"}};
    for (const auto& [no, period] : unbalanced) {
        // The file number ties the invoice to the detail saved next. These three invoices expect
        // 1000 and receive 900, so they are 100 short; two of them fall in March.
        repo.saveInvoice(invoice(no, period, 1000, "F-" + no));
        repo.saveMedula(medula("F-" + no, 1000));
        repo.savePayment(payment(900, no));
    }
    // Fully paid but without a detail, so it counts under missing details and not under
    // differences.
    repo.saveInvoice(invoice("EC1", "2025-01", 300));
    repo.savePayment(payment(300, "EC1"));
    SgkReceivablesScreen* screen = open();
    EXPECT_EQ(text(screen, "sgk-bayrak-fark"), "3 faturada beklenen tutar gelmedi");
    EXPECT_EQ(text(screen, "sgk-bayrak-medula"), "1 fatura için Medula detayı gerekiyor");
    // The tile counts its own period: EA1 and EA2. The flag above adds EB1 from February and gives
    // 3.
    EXPECT_EQ(text(findByKey(screen, "sgk-donem-2025-03"), "sgk-donem-fark"), "2 faturada fark var");
    // The guide names the Medula details first.
    EXPECT_EQ(text(screen, "sgk-rehber-baslik"), "1 fatura için Medula detayı gerekiyor");
}

TEST_F(SgkReceivablesScreenTest, AnUnpaidPeriodTurnsLateAfterItsExpectedDay) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    SgkReceivablesScreen* screen = open();
    QWidget* tile = findByKey(screen, "sgk-donem-2025-03");
    // The clock stands at 1 June here, before the expected day.
    EXPECT_EQ(text(tile, "sgk-donem-durum"), "Ödeme bekliyor · tahmini 16.06.2025");
    EXPECT_FALSE(tile->property("late").toBool());
    EXPECT_TRUE(
        findByKey<QLabel>(tile, "sgk-donem-durum")->styleSheet().contains(currentTheme().mutedText.name()));

    // Noon on the expected day itself is already late for the period tile. The open screen takes
    // up the new time on reload(), and the tile is then looked up again.
    Clock::setNow(QDateTime(QDate(2025, 6, 16), QTime(12, 0)));
    screen->reload();
    tile = findByKey(screen, "sgk-donem-2025-03");
    EXPECT_TRUE(tile->property("late").toBool());
    const QString error = currentTheme().scheme.error.name();
    EXPECT_TRUE(findByKey<QLabel>(tile, "sgk-donem-durum")->styleSheet().contains(error));
    EXPECT_EQ(findByKey(tile, "sgk-donem-ikon")->property("iconColor").value<QColor>().name(), error);
    // The invoice row is overdue only from the next day.
    screen->setTab(1);
    EXPECT_EQ(text(screen, "fatura-rozet"), "Bekliyor");
}

TEST_F(SgkReceivablesScreenTest, FloatingButtonsFollowTheWindowWidth) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    // 480 is the narrowest width with two separate buttons; one pixel less swaps them for a single
    // menu button.
    SgkReceivablesScreen* screen = open(QSize(480, 800));
    EXPECT_TRUE(shown(screen, "fatura-ekle"));
    EXPECT_TRUE(shown(screen, "fatura-ice-aktar"));
    EXPECT_FALSE(shown(screen, "fatura-ekle-menu"));

    harness->window()->resize(479, 800);
    settleAll();
    EXPECT_FALSE(shown(screen, "fatura-ekle"));
    EXPECT_FALSE(shown(screen, "fatura-ice-aktar"));
    EXPECT_TRUE(shown(screen, "fatura-ekle-menu"));

    // The menu leads to the form.
    DialogScript script;
    // The script has to be ready before the click, as it answers the menu while that is open. The
    // menu entry has the same key as the floating button that is hidden at this width.
    script.press("fatura-ekle");
    click(screen, "fatura-ekle-menu");
    settleAll();
    EXPECT_EQ(script.seen(), QStringList({"sgk-ekle-menusu"}));
    EXPECT_NE(qobject_cast<SgkInvoiceFormScreen*>(top()), nullptr);
    harness->navigator()->pop();
    settleAll();

    harness->window()->resize(480, 800);
    settleAll();
    EXPECT_TRUE(shown(screen, "fatura-ekle"));

    // No floating button on the bank tab.
    click(screen, "sgk-sekme-2");
    EXPECT_EQ(screen->tab(), 2);
    // The window is 480 wide again, so it is the tab that hides the pair and the menu button
    // alike.
    for (const char* key : {"fatura-ekle", "fatura-ice-aktar", "fatura-ekle-menu"})
        EXPECT_FALSE(shown(screen, key));
}

TEST_F(SgkReceivablesScreenTest, TheTabSurvivesAReload) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    SgkReceivablesScreen* screen = open();
    click(screen, "sgk-sekme-1");
    SgkInvoiceListView* list = findByKey<SgkInvoiceListView>(screen, "sgk-fatura-listesi");
    ASSERT_NE(list, nullptr);
    // Set on the widget itself, so a list rebuilt by the reload would come back without it.
    list->setFilter(SgkInvoiceFilter::receivable);
    repo.saveInvoice(invoice("EA2", "2025-03", 200));
    screen->reload();
    EXPECT_EQ(screen->tab(), 1);
    EXPECT_EQ(findByKey<SegmentedChoice>(screen, "sgk-sekme")->current(), 1);
    // The same list, with its filter, now with both rows.
    EXPECT_EQ(findByKey<SgkInvoiceListView>(screen, "sgk-fatura-listesi"), list);
    EXPECT_EQ(list->filter(), SgkInvoiceFilter::receivable);
    EXPECT_NE(findByKey(screen, "fatura-satir-EA2"), nullptr);

    // Tapping a row edits its invoice; a save reloads.
    click(screen, "fatura-satir-EA2");
    settleAll();
    auto* form = qobject_cast<SgkInvoiceFormScreen*>(top());
    ASSERT_NE(form, nullptr);
    // The field reads typed digits as hundredths: 25000 becomes 250,00 TL.
    typeInto(form, "toplam-odenecek", "25000");
    click(form, "fatura-kaydet");
    settleAll();
    EXPECT_EQ(top(), screen);
    // The test makes no reload() call here; the screen refreshes itself after the form is saved
    // and closed.
    EXPECT_EQ(text(findByKey(screen, "fatura-satir-EA2"), "fatura-tutar"), "250,00 TL");
}

TEST_F(SgkReceivablesScreenTest, AttachingFromTheInvoiceListThenOpening) {
    repo.saveInvoice(invoice("EA1", "2025-03", 1000));
    SgkReceivablesScreen* screen = open();
    screen->setTab(1);
    dialogs->answerOpen(fileOnDisk("fatura.pdf"));
    click(screen, "fatura-ek-EA1");
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "fatura.pdf → EA1");
    const SgkInvoice stored = *repo.invoiceByNo("EA1");
    ASSERT_TRUE(stored.attachmentFileId.has_value());
    EXPECT_EQ(AttachmentStore::bytes(*stored.attachmentFileId), QByteArray("%PDF-1.4 belge"));
    auto* clip = findByKey<QToolButton>(screen, "fatura-ek-EA1");
    EXPECT_EQ(clip->toolTip(), "Belgeyi aç: fatura.pdf");

    // The same button now opens the document instead of asking for one.
    click(screen, "fatura-ek-EA1");
    ASSERT_EQ(opener->openedFiles.size(), 1);
    EXPECT_TRUE(opener->openedFiles[0].endsWith("/fatura.pdf"));
    EXPECT_EQ(dialogs->requests.size(), 1);  // no second dialog
}

TEST_F(SgkReceivablesScreenTest, UnknownStoredKindsAndGroupsShowAsOther) {
    SgkInvoice i = invoice("EA1", "2025-03", 1000);
    QVariantMap map = i.toMap();
    // The raw map is changed and written past the repository, because the enum has no value for an
    // unknown name. Reading it back has to give the group for others, not lose the invoice.
    map["group"] = "zGrubu";
    BoxStore::box(SgkRepository::kInvoicesBox).put(i.id, map);
    SgkPayment p = payment(50, "");
    QVariantMap pmap = p.toMap();
    // The same for a payment: it is kept and counted under the chip for other kinds.
    pmap["kind"] = "havale";
    BoxStore::box(SgkRepository::kPaymentsBox).put(p.id, pmap);
    SgkReceivablesScreen* screen = open();
    screen->setTab(1);
    EXPECT_EQ(text(screen, "fatura-donem-grup"), "Mart 2025 · Diğer");
    screen->setTab(2);
    EXPECT_EQ(findByKey<QPushButton>(screen, "sgk-banka-tur-diger")->text(), "Diğer (1)");
}

TEST_F(SgkReceivablesScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    SgkInvoice a = invoice("SGK2025000000051", "2025-03", 182450.75, QString("4411"));
    a.group = SgkInvoiceGroup::aGrubu;
    a.prescriptionCount = 1240;
    repo.saveInvoice(a);
    SgkInvoice b = invoice("SGK2025000000052", "2025-03", 21300.4, QString("4412"));
    b.group = SgkInvoiceGroup::cSiraliDagitim;
    b.prescriptionCount = 86;
    repo.saveInvoice(b);
    SgkInvoice c = invoice("SGK2025000000041", "2025-02", 176300.1, QString("4301"));
    c.prescriptionCount = 1190;
    repo.saveInvoice(c);
    repo.saveMedula(medula("4301", 176300.1));
    // 300.10 less than the detail's 176300.10, so February has a difference to show.
    repo.savePayment(payment(176000, "SGK2025000000041"));
    SgkInvoice d = invoice("SGK2025000000031", "2025-01", 169800, QString("4201"));
    d.prescriptionCount = 1102;
    repo.saveInvoice(d);
    // Paid in full, with a file number but no stored detail for it.
    repo.savePayment(payment(169800, "SGK2025000000031"));
    // Later than 16 June, the day an earlier test shows as expected for March, so the unpaid March
    // invoices can appear late.
    Clock::setNow(QDateTime(QDate(2025, 6, 20), QTime(10, 0)));
    SgkReceivablesScreen* screen = open(QSize(1100, 900));
    saveScreenshots(harness->window(), "sgk_alacaklar", 900);
    screen->setTab(1);
    saveScreenshots(harness->window(), "sgk_alacaklar_faturalar", 900);
    screen->setTab(2);
    saveScreenshots(harness->window(), "sgk_alacaklar_banka", 700);
    screen->setTab(0);
    // 420 is below the 480 limit, so this picture has the single menu button. Tab 0 is chosen
    // first because the bank tab has no floating button.
    harness->window()->resize(420, 900);
    saveScreenshots(harness->window(), "sgk_alacaklar_dar", 900);
}
