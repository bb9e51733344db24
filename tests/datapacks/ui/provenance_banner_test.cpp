/*
 * Checks what the provenance banner says about a content item's source and when it warns. The
 * first test passes the menu path in by hand and goes through a table of items; the second loads
 * the sample pack and lets the banner find the path from the item. The warning style and the red
 * clinical bar are separate results, and the table covers all four combinations of them.
 */
#include "datapacks/ui/provenance_banner.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "sample-pack/sample_pack_loader.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

struct ProvenanceBannerTest : ShellFixture {};

// Fills just the fields that the banner text is checked for; the id is a placeholder, as these
// cases pass their path explicitly.
ContentItem sourced(std::optional<QString> source, std::optional<QString> date,
                    std::optional<QString> status) {
    ContentItem c;
    c.id = "n";
    c.source = std::move(source);
    c.sourceDate = std::move(date);
    c.reviewStatus = std::move(status);
    return c;
}

}  // namespace

TEST_F(ProvenanceBannerTest, WarningStyleAndTheRedBarFollowTheItemAndItsBranch) {
    struct Case {
        ContentItem item;
        QStringList path;
        bool warning;
        bool redBar;
        QString text;
    };
    const QStringList klinik{"KLİNİK VERİLER", "Laboratuvar"};
    // The second row has the red bar without the warning style, because a source is given but no
    // status; the fourth has the warning style without the bar. The last two rows differ only in
    // the "MAJİSTRAL" level of the path, and that alone decides the bar.
    const QList<Case> cases{
        {sourced({}, {}, {}), klinik, true, true,
         "Kaynak belirtilmemiş — kullanmadan önce birincil kaynağa bakın"},
        {sourced("Kılavuz", "2024-01-31", {}), klinik, false, true, "Kaynak: Kılavuz  ·  Tarih: 31.01.2024"},
        {sourced("Kılavuz", {}, "derleme"), klinik, false, false,
         "Kaynak: Kılavuz  ·  Derleme — klinik doğrulama yapılmadı"},
        {sourced("Kılavuz", {}, "taslak"), klinik, true, false,
         "Kaynak: Kılavuz  ·  Taslak — gözden geçirilmedi, kullanmadan önce doğrulayın"},
        {sourced("Kılavuz", {}, "dogrulanmadi"),
         {"REÇETE VE DAĞITIM", "MAJİSTRAL", "Krem"},
         true,
         true,
         "Kaynak: Kılavuz  ·  Doğrulanmadı — kullanmadan önce birincil kaynağa bakın"},
        {sourced("Kılavuz", {}, "dogrulanmadi"),
         {"REÇETE VE DAĞITIM", "Krem"},
         true,
         false,
         "Kaynak: Kılavuz  ·  Doğrulanmadı — kullanmadan önce birincil kaynağa bakın"},
    };
    for (const Case& c : cases) {
        ProvenanceBanner banner(c.item, c.path);
        EXPECT_EQ(banner.text(), c.text);
        EXPECT_EQ(banner.isWarning(), c.warning) << c.text.toStdString();
        // The lookup gives null when there is no bar, so presence is compared first and the bar's
        // contents are read only when it exists.
        QWidget* bar = findByKey(&banner, "clinical-warning");
        EXPECT_EQ(bar != nullptr, c.redBar) << c.text.toStdString();
        if (bar) {
            EXPECT_EQ(bar->findChildren<QLabel*>().last()->text(),
                      "Doğrulanmamış klinik bilgi — KÜB'ü esas alın");
            // In whole pixels, less than y + 1 means at most y: the bar may start level with the
            // source line but not below it.
            EXPECT_LT(bar->y(), findByKey(&banner, "provenance-banner")->y() + 1);
        }
    }
}

TEST_F(ProvenanceBannerTest, PathComesFromTheMenuStoreAndSampleItemsNameTheirSample) {
    // Has to run before the banner is built, because the banner below gets no path and depends on
    // the loaded menu.
    samplepack::loadSamplePack();
    ContentItem lab;
    for (const ContentItem& c : *ContentRepository::all()) {
        // A copy is taken, so the status change further down does not touch the item in the
        // repository.
        if (c.id == "smp-lab-not") lab = c;
        // Sample content is never shown as taken from an official source.
        EXPECT_NE(c.reviewStatus.value_or(""), "resmi") << c.id.toStdString();
        if (c.source) {
            EXPECT_TRUE(c.source->contains("örnek veri")) << c.id.toStdString();
        }
    }
    // If the pack had no such item, lab would still be a default item and the checks below would
    // say nothing about the sample.
    ASSERT_EQ(lab.id, "smp-lab-not");
    lab.reviewStatus = "dogrulanmadi";
    ProvenanceBanner banner(lab);
    EXPECT_NE(findByKey(&banner, "clinical-warning"), nullptr);
    EXPECT_TRUE(banner.text().startsWith("Kaynak: DAVO örnek veri")) << banner.text().toStdString();

    // Only proves that the banner can be drawn in both themes; the look itself is not compared.
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        banner.resize(420, 120);
        EXPECT_FALSE(banner.grab().isNull());
    }
    // The loop ends on the dark theme, which would otherwise stay in force for tests that run
    // later.
    applyAppTheme(Brightness::Light);
}
