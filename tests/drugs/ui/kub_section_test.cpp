/*
 * Checks the section that offers a drug's product documents, from the index lookup to the opened
 * file. Each test writes a small gzip index whose links point at a loopback server, then presses
 * the section's buttons. Files and links go to a recording opener, so a test can count what was
 * opened without starting a viewer or browser. Downloads run asynchronously, so results are read
 * only after waitFor sees the row idle or the expected effect. The index must be in place before a
 * section is created, since the section looks up its drug in it.
 */
#include "drugs/ui/kub_section.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include "datapacks/pack_stream.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/platform/link_opener.h"

using namespace davo;
using davo::test::click;
using davo::test::findByKey;
using davo::test::ScreenHarness;
using davo::test::waitFor;
using davo::testing::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

const QByteArray kPdf = QByteArrayLiteral("%PDF-1.7\n1 0 obj\n%%EOF\n");

PaidDrug drug(const QString& barcode) {
    PaidDrug d;
    d.barcode = barcode;
    d.name = "ÖRNEK";
    return d;
}

struct KubSectionTest : TempDocumentsTest {
    LoopbackHttpServer server;
    // Shared with LinkOpener, so the test reads the same lists that the code under test fills.
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        LinkOpener::setInstance(opener);
    }
    void index(const QJsonObject& object) {
        const QString path = root.filePath("kub.json.gz");
        QFile file(path);
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gzipBytes(QJsonDocument(object).toJson()));
        // Closing flushes the data to disk; the repository is pointed at the path only after that,
        // so it can't meet a half-written file.
        file.close();
        KubRepository::resetForTests(path);
    }
    // One product with a KÜB at `path` of the loopback server and no KT.
    void indexWithDocument(const QString& path, const QString& kind = "ad") {
        // Barcode 1 is the only product listed, so drug("2") serves as the unmatched case. The
        // kind decides how the match is worded: "ad" says the name is the same, "olcu" asks the
        // user to check the product.
        index({{"ilac", QJsonObject{{"1", QJsonArray{0, kind}}}},
               {"kub", QJsonArray{QJsonArray{"ÖRNEK TABLET", QJsonValue(), "", "2024-05-02", "",
                                             server.url(path), ""}}},
               {"kaynak", "örnek veri"},
               {"kaynakTarihi", "2026-12-14"}});
    }
    static QString text(const QWidget* root, const QString& key) {
        const auto* label = findByKey<QLabel>(root, key);
        return label ? label->text() : QString("<none>");
    }
};

}  // namespace

TEST_F(KubSectionTest, DownloadsOnceThenOpensTheStoredFile) {
    server.on("/kub.pdf", Reply::text(kPdf, 200, "application/pdf"));
    indexWithDocument("/kub.pdf");
    ScreenHarness harness;
    auto* section = harness.push(new KubSection(drug("1")));
    EXPECT_FALSE(section->isHidden());
    EXPECT_EQ(text(section, "kub-alt-kub"), "onay 02.05.2024");
    EXPECT_FALSE(findByKey(section, "kub-belge-kt"));
    EXPECT_EQ(text(section, "kub-urun"), "TİTCK'deki ürün: ÖRNEK TABLET — eşleşme: ürün adı aynı.");
    EXPECT_EQ(text(section, "kub-kaynak"),
              "Kaynak: örnek veri, 14.12.2026. Açılan belge cihazda saklanır, sonra internetsiz açılır.");
    auto* button = findByKey<QPushButton>(section, "kub-ac-kub");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "İndir ve aç");

    click(section, "kub-ac-kub");
    auto* row = findByKey<KubBelgeSatiri>(section, "kub-belge-kub");
    // The row stays busy through both the download and the opening, so once it is idle the button,
    // the subtitle and the opener can all be checked.
    ASSERT_TRUE(waitFor([&] { return !row->mesgul(); }));
    EXPECT_TRUE(row->cihazda());
    EXPECT_EQ(button->text(), "Aç");
    EXPECT_EQ(text(section, "kub-alt-kub"), "onay 02.05.2024 · cihazda");
    ASSERT_EQ(opener->openedFiles.size(), 1);
    // The stored name is derived from the document's address, which is how a later press finds the
    // same file again.
    EXPECT_TRUE(opener->openedFiles[0].endsWith(KubRepository::dosyaAdi(server.url("/kub.pdf"))));

    click(section, "kub-ac-kub");
    ASSERT_TRUE(waitFor([&] { return opener->openedFiles.size() == 2; }));
    // Two openings but a single request: the second one came from the disk.
    EXPECT_EQ(server.requests().size(), 1);
    // A fresh row knows the file is there before anything is pressed.
    KubSection again(drug("1"));
    EXPECT_EQ(findByKey<QPushButton>(&again, "kub-ac-kub")->text(), "Aç");
}

TEST_F(KubSectionTest, ViewerThatDeclinesIsReportedAndTheFileStays) {
    server.on("/kub.pdf", Reply::text(kPdf, 200, "application/pdf"));
    indexWithDocument("/kub.pdf");
    // The download still succeeds; only the step of handing the file to a viewer is refused.
    opener->accept = false;
    ScreenHarness harness;
    auto* section = harness.push(new KubSection(drug("1")));
    click(section, "kub-ac-kub");
    auto* row = findByKey<KubBelgeSatiri>(section, "kub-belge-kub");
    ASSERT_TRUE(waitFor([&] { return !row->mesgul(); }));
    // A refused viewer does not discard the download, so the next attempt needs no network.
    EXPECT_TRUE(row->cihazda());
    ASSERT_FALSE(harness.snackTexts().isEmpty());
    EXPECT_TRUE(harness.snackTexts().last().startsWith("PDF açılamadı: "));
}

TEST_F(KubSectionTest, RenewedDocumentsOfferTheAgencySearchAndStay) {
    server.on("/broken", Reply::text("", 500));
    // No reply is registered for /gone, so the server can't deliver the document, and the section
    // treats the link as outdated.
    indexWithDocument("/gone");
    ScreenHarness harness;
    auto* section = harness.push(new KubSection(drug("1")));
    auto* row = findByKey<KubBelgeSatiri>(section, "kub-belge-kub");
    click(section, "kub-ac-kub");
    // Waits for both the message and the idle row, as the checks below read the two of them.
    ASSERT_TRUE(waitFor([&] { return !harness.snackTexts().isEmpty() && !row->mesgul(); }));
    EXPECT_EQ(harness.snackTexts().last(), "TİTCK bu belgeyi yenilemiş olabilir (bağlantı artık geçersiz).");
    EXPECT_FALSE(row->cihazda());
    EXPECT_EQ(findByKey<QPushButton>(section, "kub-ac-kub")->text(), "İndir ve aç");
    EXPECT_TRUE(findByKey<QPushButton>(harness.window(), "snack-bar-close")->isVisibleTo(harness.window()));
    // The message carries an action that opens the agency's search page, the way on when a link no
    // longer works.
    EXPECT_TRUE(harness.snackBars()->triggerAction());
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0], QUrl("https://www.titck.gov.tr/kubkt"));

    // Removes the first message together with its action; otherwise the last check could trigger
    // the old one.
    harness.snackBars()->clear();
    // Called directly because the index only knows /gone; the section serves as the widget to
    // report on, and runTask gives back the result.
    const bool opened =
        davo::testing::runTask(kubBelgesiniAc(section, KubRepository::instance(), server.url("/broken")));
    EXPECT_FALSE(opened);
    EXPECT_EQ(harness.snackTexts().last(), "TİTCK yanıtı: 500. Biraz sonra yeniden deneyin.");
    // A server error may pass, so the text only suggests trying again and there is no search
    // action to trigger.
    EXPECT_FALSE(harness.snackBars()->triggerAction());
}

TEST_F(KubSectionTest, MatchWordsUnmatchedProductsAndEmptyIndex) {
    // The address has no reply registered on the server because nothing is downloaded in this
    // test.
    indexWithDocument("/kub.pdf", "olcu");
    {
        KubSection section(drug("1"));
        const QLabel* product = findByKey<QLabel>(&section, "kub-urun");
        ASSERT_TRUE(product);
        EXPECT_TRUE(product->text().endsWith(
            "eşleşme: marka ve doz aynı (firma ya da etkin madde yazımı farklı) — ürünü kontrol edin."));
        EXPECT_TRUE(product->styleSheet().contains(currentTheme().status.warn.name()));

        // The parent makes the isHidden check meaningful: a top-level widget that was never shown
        // counts as hidden anyway.
        QWidget host;
        KubSection other(drug("2"), &host);
        EXPECT_FALSE(other.isHidden());
        EXPECT_TRUE(findByKey(&other, "kub-eslesmedi"));
        click(&other, "kub-titck-ara");
        EXPECT_EQ(opener->openedUrls.value(0), QUrl("https://www.titck.gov.tr/kubkt"));

        KubKisayollari shortcuts(drug("1"));
        auto* kub = findByKey<QPushButton>(&shortcuts, "kub-kisayol-kub");
        ASSERT_TRUE(kub);
        // Shortcuts exist only for documents the index has: one button here, and none at all for
        // the unmatched product below.
        EXPECT_FALSE(findByKey(&shortcuts, "kub-kisayol-kt"));
        EXPECT_EQ(kub->toolTip(),
                  "Kısa Ürün Bilgisi — onay 02.05.2024\nTİTCK'deki ürün: ÖRNEK TABLET — ürünü kontrol edin");
        KubKisayollari none(drug("2"));
        EXPECT_TRUE(none.findChildren<QPushButton*>().isEmpty());
    }
    // Without an index (none ships): the section says so and still offers the agency's search.
    for (const bool missing : {false, true}) {
        // A missing file and an index with no entries must look the same to the user.
        if (missing)
            KubRepository::resetForTests(root.filePath("yok.json.gz"));
        else
            index(QJsonObject());
        QWidget host;
        KubSection empty(drug("1"), &host);
        EXPECT_FALSE(empty.isHidden());
        EXPECT_EQ(text(&empty, "kub-dizin-yok"),
                  "Yüklü bir KÜB / KT dizini yok; ürünün belgeleri TİTCK'nin sayfasında aranabilir.");
        // With no index, saying that this product was not matched would mislead, so only the
        // missing index is reported.
        EXPECT_FALSE(findByKey(&empty, "kub-eslesmedi"));
        EXPECT_FALSE(findByKey(&empty, "kub-kaynak"));
        click(&empty, "kub-titck-ara");
        EXPECT_FALSE(KubRepository::instance().kunye());
    }
    // One search from the unmatched product and one from each round of the loop.
    EXPECT_EQ(opener->openedUrls.size(), 3);
}
