/*
 * Checks the lookup of a product's documents in a gzipped index and their download as PDF files.
 * The tests write and load an index of their own; a barcode leads through the ilac table to a row
 * of kub, whose fields give the addresses, and an address goes to the download. A file is kept
 * under a name derived from its address and counts only when it begins like a PDF. Downloads run
 * against a loopback server, and a failure is an exception with a message and a flag that the
 * document may have been renewed.
 */
#include "drugs/kub_repository.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "datapacks/pack_stream.h"
#include "support/loopback_http_server.h"
#include "support/run_task.h"
#include "support/temp_documents.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;
using davo::testing::LoopbackHttpServer;
using davo::testing::runTask;
using Reply = LoopbackHttpServer::Reply;

namespace {

const QByteArray kPdf = QByteArrayLiteral("%PDF-1.4\n% sample document\n%%EOF\n");

struct KubRepositoryTest : TempDocumentsTest {
    LoopbackHttpServer server;

    // Points the repository at an index of our own and loads it.
    KubRepository& withIndex(const QByteArray& json) {
        const QString path = root.filePath("kub_index.json.gz");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gzipBytes(json));
        file.close();
        // The path has to be set before the load, and the repository is fetched after the reset so
        // that it reads this index.
        KubRepository::resetForTests(path);
        KubRepository& r = KubRepository::instance();
        r.ensureLoaded();
        return r;
    }
    // One product, with its document address in the sixth field of the row. Other addresses can be
    // downloaded through the same repository, since the download takes an address and does not
    // need it in the index.
    KubRepository& withDocument(const QString& path) {
        const QJsonObject index{{"ilac", QJsonObject{{"2000000000015", QJsonArray{0}}}},
                                {"kub", QJsonArray{QJsonArray{"ÖRNEK", QJsonValue(), "", "2024-05-02", "",
                                                              server.url(path), ""}}},
                                {"kaynak", "örnek veri"}};
        return withIndex(QJsonDocument(index).toJson());
    }
    // ASSERT cannot be used in a function that returns a value, so a download that succeeds is
    // recorded with ADD_FAILURE and an empty error is returned for the caller to go on with.
    KubIndirmeHatasi failureOf(KubRepository& r, const QString& address) {
        try {
            runTask(r.indir(address));
        } catch (const KubIndirmeHatasi& e) {
            return e;
        }
        ADD_FAILURE() << "the download succeeded";
        return KubIndirmeHatasi(QString(), false);
    }
    int storedFiles() const {
        return static_cast<int>(QDir(KubRepository::klasor()).entryList(QDir::Files).size());
    }
};

}  // namespace

TEST_F(KubRepositoryTest, ReadsEntriesRowsAndColophon) {
    // An ilac entry holds a row number, counted from 0, and optionally the kind of match. A row
    // holds the name, a second field that is not checked here, the extra text, the two dates and
    // the two addresses, in this order.
    const QByteArray json = R"({
      "ilac": {"1": [0], "2": [1, "olcu"], "3": [2, "marka"], "4": [3], "5": [-1], "6": [1.9, "olcu_etken"],
               "7": [], "8": [0, "yeni"]},
      "kub": [["Bir", null, "", "2024-05-02", "", "https://x.test/kub.pdf", ""],
              ["İki", 5, "Firma", "bozuk", "2025-01-31T10:00:00", null, "https://x.test/kt.pdf"],
              ["Üç"]],
      "kaynak": "örnek veri", "kaynakTarihi": "2026-12-14", "inceleme": null, "eslesen": 3, "ilacSayisi": 7})";
    KubRepository& r = withIndex(json);
    EXPECT_TRUE(r.yuklendi());
    EXPECT_FALSE(r.isEmpty());
    ASSERT_TRUE(r.kunye());
    EXPECT_EQ(r.kunye()->kaynak, "örnek veri");
    EXPECT_EQ(r.kunye()->kaynakTarihi, QDate(2026, 12, 14));

    const auto one = r.forBarcode("  1 ");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->eslesme, "ad");
    EXPECT_EQ(one->eslesmeAciklamasi(), "ürün adı aynı");
    EXPECT_FALSE(one->kontrolEdilmeli());
    EXPECT_EQ(one->urunAdi, "Bir");
    EXPECT_EQ(one->ekBilgi, "");
    EXPECT_EQ(one->kubTarihi, QDate(2024, 5, 2));
    // An empty or unreadable date and an empty address become no value, while the empty extra text
    // stays an empty text.
    EXPECT_EQ(one->ktTarihi, std::nullopt);
    EXPECT_EQ(one->kubUrl, QString("https://x.test/kub.pdf"));
    EXPECT_EQ(one->ktUrl, std::nullopt);

    const auto two = r.forBarcode("2");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->ekBilgi, "Firma");
    EXPECT_EQ(two->kubTarihi, std::nullopt);
    EXPECT_EQ(two->ktTarihi, QDate(2025, 1, 31));
    EXPECT_TRUE(two->kontrolEdilmeli());
    EXPECT_EQ(two->eslesmeAciklamasi(),
              "marka ve doz aynı (firma ya da etkin madde yazımı farklı) — ürünü kontrol edin");

    const auto three = r.forBarcode("3");
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->kontrolEdilmeli());
    // This row has nothing but a name; an address past its end reads as absent.
    EXPECT_FALSE(three->kubUrl);
    // The whole part of the index; an index equal to the rows, negative, or an empty entry: none.
    EXPECT_EQ(r.forBarcode("6")->urunAdi, "İki");
    EXPECT_FALSE(r.forBarcode("6")->kontrolEdilmeli());
    EXPECT_FALSE(r.forBarcode("4"));
    EXPECT_FALSE(r.forBarcode("5"));
    EXPECT_FALSE(r.forBarcode("7"));
    EXPECT_FALSE(r.forBarcode("9"));
    // Another kind reads with the words of "olcu" but asks for no check.
    EXPECT_FALSE(r.forBarcode("8")->kontrolEdilmeli());
}

TEST_F(KubRepositoryTest, BadIndexesLeaveItEmpty) {
    const QList<QByteArray> bad{
        "{}",
        "[]",
        "not json",
        R"({"ilac": {"1": 0}, "kub": [["A"]]})",
        R"({"ilac": {"1": [0]}, "kub": ["A"]})",
        R"({"ilac": {"1": [0]}, "kub": [["A"]], "eslesen": "3"})",
        R"({"ilac": {"1": [0]}, "kub": [["A"]], "kaynak": 5})",
        R"({"ilac": {"1": [1e300]}, "kub": [["A"]]})",
    };
    for (const QByteArray& json : bad) {
        SCOPED_TRACE(json.toStdString());
        KubRepository& r = withIndex(json);
        // Loading counts as done even when the index is of no use, so a bad file can be told from
        // one not yet loaded.
        EXPECT_TRUE(r.yuklendi());
        EXPECT_FALSE(r.forBarcode("1"));
        if (json == "{}" || json.startsWith('[') || json == "not json") {
            EXPECT_FALSE(r.kunye());
        }
    }
    // A huge index number is range-checked, not converted blindly.
    EXPECT_FALSE(withIndex(R"({"ilac": {"1": [1e300]}, "kub": [["A"]]})").isEmpty());

    // A missing or broken file, too.
    KubRepository::resetForTests(root.filePath("missing.gz"));
    KubRepository::instance().ensureLoaded();
    EXPECT_TRUE(KubRepository::instance().isEmpty());
    EXPECT_FALSE(KubRepository::instance().kunye());
}

TEST_F(KubRepositoryTest, DownloadsAPdfOnceAndStoresItByAddress) {
    server.on("/kub.pdf", Reply::text(kPdf, 200, "application/pdf"));
    KubRepository& r = withDocument("/kub.pdf");
    const QString address = *r.forBarcode("2000000000015")->kubUrl;
    // Nothing is on the device before the download, and asking does not start one, as the single
    // request counted at the end shows.
    EXPECT_FALSE(r.cihazdaki(address));

    const QString path = runTask(r.indir(address));
    EXPECT_EQ(path, KubRepository::klasor() + "/" + KubRepository::dosyaAdi(address));
    EXPECT_EQ(KubRepository::dosyaAdi(address).size(), 44);
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), kPdf);
    EXPECT_EQ(r.cihazdaki(address), path);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("User-Agent"), "DAVO (eczaci odasi) KUB");
}

TEST_F(KubRepositoryTest, RefusesWhatIsNotAPdfAndStoresNothing) {
    server.on("/html", Reply::text("<html>yenilendi</html>", 200, "text/html"));
    // Five bytes are needed and this body has four. Its content type says PDF, so the bytes decide
    // and not the header.
    server.on("/bare", Reply::text("%PDF", 200, "application/pdf"));
    KubRepository& r = withDocument("/html");
    for (const char* path : {"/html", "/bare"}) {
        const KubIndirmeHatasi e = failureOf(r, server.url(path));
        EXPECT_EQ(e.mesaj, "TİTCK PDF yerine başka bir sayfa döndürdü; belge yenilenmiş olabilir.");
        EXPECT_TRUE(e.yenilenmisOlabilir);
    }
    EXPECT_EQ(storedFiles(), 0);
}

TEST_F(KubRepositoryTest, StatusesTellWhetherTheDocumentMayHaveBeenRenewed) {
    server.on("/gone", Reply::text("", 410));
    server.on("/broken", Reply::text("", 500));
    KubRepository& r = withDocument("/missing");
    // /missing has no reply set up; like 410 it reads as a document that may have been renewed, so
    // the flag is true. A 500 says nothing about the document and leaves the flag false, with
    // advice to try again.
    for (const char* path : {"/missing", "/gone"}) {
        const KubIndirmeHatasi e = failureOf(r, server.url(path));
        EXPECT_EQ(e.mesaj, "TİTCK bu belgeyi yenilemiş olabilir (bağlantı artık geçersiz).");
        EXPECT_TRUE(e.yenilenmisOlabilir);
    }
    const KubIndirmeHatasi e = failureOf(r, server.url("/broken"));
    EXPECT_EQ(e.mesaj, "TİTCK yanıtı: 500. Biraz sonra yeniden deneyin.");
    EXPECT_FALSE(e.yenilenmisOlabilir);
    EXPECT_EQ(storedFiles(), 0);
}

TEST_F(KubRepositoryTest, RefusesPlainHttpBadAddressesAndOversizeBodies) {
    KubRepository& r = withDocument("/big");
    const QString prefix = "Belge indirilemedi (bağlantı): ";
    const QString notHttps = "Belge adresi geçerli bir https adresi değil.";
    const std::pair<QString, QString> cases[] = {
        {"http://www.titck.gov.tr/kub.pdf", "Belgeler yalnız güvenli (https) adreslerden indirilir."},
        {"ftp://x/kub.pdf", notHttps},
        {"kub.pdf", notHttps},
    };
    for (const auto& [address, reason] : cases) {
        const KubIndirmeHatasi e = failureOf(r, address);
        EXPECT_EQ(e.mesaj, prefix + reason);
        EXPECT_FALSE(e.yenilenmisOlabilir);
    }
    EXPECT_TRUE(server.requests().isEmpty());

    // One piece is 5 + 600 = 605 bytes, below the limit of 1000 set next, so the refusal comes
    // from the sum of the pieces. The body starts like a PDF, which leaves its size as the reason.
    server.on("/big", Reply::paced(QByteArray("%PDF-") + QByteArray(600, 'x'), 4, 5));
    r.setMaxBytesForTests(1000);
    const KubIndirmeHatasi big = failureOf(r, server.url("/big"));
    // The text names 50 MB even with the lowered limit, so it is not built from the limit in
    // force.
    EXPECT_EQ(big.mesaj, prefix + "Belge 50 MB sınırından büyük.");
    EXPECT_EQ(storedFiles(), 0);
}

TEST_F(KubRepositoryTest, FollowsRedirectsOnlyToAcceptedAddresses) {
    server.on("/kub.pdf", Reply::text(kPdf, 200, "application/pdf"));
    server.on("/moved", Reply::redirect(server.url("/kub.pdf").toUtf8()));
    server.on("/away", Reply::redirect("http://titck.example/kub.pdf"));
    KubRepository& r = withDocument("/moved");
    EXPECT_TRUE(QFile::exists(runTask(r.indir(server.url("/moved")))));

    // The target of a redirect is checked too: plain http is refused, and nothing is stored under
    // the address that was asked for.
    const KubIndirmeHatasi e = failureOf(r, server.url("/away"));
    EXPECT_TRUE(e.mesaj.startsWith("Belge indirilemedi (bağlantı): Yönlendirilen adres"))
        << e.mesaj.toStdString();
    EXPECT_FALSE(r.cihazdaki(server.url("/away")));
}

TEST_F(KubRepositoryTest, AStoredFileCountsOnlyWhenItIsAPdf) {
    KubRepository& r = withDocument("/kub.pdf");
    const QString address = server.url("/kub.pdf");
    QDir().mkpath(KubRepository::klasor());
    QFile partial(KubRepository::klasor() + "/" + KubRepository::dosyaAdi(address));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    // Three bytes act as a download cut short, stored under the exact name the lookup uses. The
    // file exists, so the answer depends on its content.
    partial.write("%PD");
    partial.close();
    EXPECT_FALSE(r.cihazdaki(address));
    EXPECT_TRUE(KubRepository::pdfMi("%PDF-"));
    EXPECT_FALSE(KubRepository::pdfMi("%PDF"));
    EXPECT_FALSE(KubRepository::pdfMi("<html>"));
}
