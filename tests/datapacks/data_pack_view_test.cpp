/*
 * Pins the exact Turkish texts shown for data packs: sizes, dates, source labels, install
 * questions and document lines. The functions under test turn plain values into strings, so the
 * cases build small structs by hand and compare whole sentences.
 */
#include "datapacks/data_pack_view.h"

#include <gtest/gtest.h>

using namespace davo;

TEST(DataPackView, SizeTexts) {
    // A megabyte is 1048576 bytes here. The first text drops its decimal from 10485760 bytes on,
    // while the second keeps one throughout. 16253000 bytes is just over 15.5 MB, so the first
    // gives 16 and the second 15.5.
    const struct {
        qint64 bytes;
        const char* mb;
        const char* size;
    } cases[] = {
        {0, "0.0 MB", "0.0 MB"},          {104857, "0.1 MB", "0.1 MB"},
        {10485759, "10.0 MB", "10.0 MB"},  // rounds up to ten, still one decimal below the bound
        {10485760, "10 MB", "10.0 MB"},   {15728640, "15 MB", "15.0 MB"},
        {16253000, "16 MB", "15.5 MB"},  // rounded to the nearest
    };
    for (const auto& c : cases) {
        EXPECT_EQ(packMbText(c.bytes), c.mb) << c.bytes;
        EXPECT_EQ(packSizeText(c.bytes), c.size) << c.bytes;
    }
}

TEST(DataPackView, DatesAndSourceLabels) {
    EXPECT_EQ(packDateText(std::nullopt), "—");
    EXPECT_EQ(packDateText(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 59))), "05.03.2026 09:07");
    EXPECT_EQ(packSourceLabel(QString("bundled")), "Uygulamayla gelen paket");
    EXPECT_EQ(packSourceLabel(QString("remote")), "İnternetten indirilen paket");
    EXPECT_EQ(packSourceLabel(QString("manual")), "Elle kurulan paket");
    // An unknown source gets the same label as an absent one.
    EXPECT_EQ(packSourceLabel(QString("başka")), "Bu cihaz veri kaynağı (paket kurulmadı)");
    EXPECT_EQ(packSourceLabel(std::nullopt), "Bu cihaz veri kaynağı (paket kurulmadı)");
}

TEST(DataPackView, InstallQuestionsAndDocumentLines) {
    DataPackExtra shipped;
    shipped.title = "Klinik";
    const ExtraInstallQuestion install = extraInstallQuestion(shipped, false);
    EXPECT_EQ(install.title, "Klinik kurulsun mu?");
    EXPECT_EQ(install.confirm, "Kur");
    EXPECT_EQ(install.text,
              "Bu bölüm cihaza eklenir; diğer menüleriniz, içerikleriniz ve kişisel verileriniz "
              "değişmez. İstediğiniz zaman kaldırabilirsiniz.");

    // Being unbundled adds the download size to the question, 12582912 bytes giving 12 MB, and the
    // on-demand files add the second paragraph. The true argument switches the wording from
    // install to update.
    DataPackExtra remote = shipped;
    remote.bundled = false;
    remote.bytes = 12582912;
    remote.lazyFileCount = 4;
    remote.lazyFileBytes = 524288;
    const ExtraInstallQuestion update = extraInstallQuestion(remote, true);
    EXPECT_EQ(update.title, "Klinik güncellensin mi?");
    EXPECT_EQ(update.confirm, "Güncelle");
    EXPECT_EQ(update.text,
              "Bu paket uygulamayla gelmez; 12 MB internetten indirilip cihaza eklenir. Diğer menüleriniz, "
              "içerikleriniz ve kişisel verileriniz değişmez. İstediğiniz zaman kaldırabilirsiniz.\n\n"
              "Belgeler (4 adet, 0.5 MB) şimdi inmez: her biri ilk açtığınızda iner ve cihazda kalır. "
              "Çevrimdışı kullanmak isterseniz kurulumdan sonra «Hepsini indir» diyebilirsiniz.");

    // The fields are bytes, pending count and total, so the line shows 5 - 2 = 3 documents already
    // on the device.
    const PendingDocuments pending{1572864, 2, 5};
    EXPECT_EQ(pendingDocumentsLine(pending), "3/5 belge cihazda · kalanlar açılınca iner");
    EXPECT_EQ(downloadAllLabel(pending), "Hepsini indir (1.5 MB)");
    // The menu count precedes the content count in the struct, but the sentence names contents
    // first.
    EXPECT_EQ(installedSnack({{}, 3, 12, 0}), "Veri paketi kuruldu: 12 içerik, 3 menü, 0 ilaç.");
}
