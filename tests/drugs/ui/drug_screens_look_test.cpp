#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QSet>

#include "drugs/sgk_ek1_note.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "drugs/ui/paid_drugs_screen.h"
#include "kb/document_store.h"
#include "kb/search_warmup.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/drug_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// The drug screens over the sample pack, as the program ships it. With DAVO_DRUG_SHOTS set to a
// folder, each screen is also saved there as a picture.
struct DrugScreensLookTest : DrugFixture {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DrugFixture::SetUp();
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        resetSearchCaches();
        // The installer stores the pack's product and meta lines unchanged.
        QFile pack(samplepack::sourcePath());
        ASSERT_TRUE(pack.open(QIODevice::ReadOnly));
        while (!pack.atEnd()) {
            const QJsonObject line = QJsonDocument::fromJson(pack.readLine()).object();
            const QVariantMap value = line.value("v").toObject().toVariantMap();
            if (line.value("k") == "d") BoxStore::box("paid_drugs").put(value.value("barcode"), value);
            if (line.value("k") == "dm") BoxStore::box("paid_drug_meta").put("meta", value);
        }
        PaidDrugRepository::instance().load();
    }
    void TearDown() override {
        harness.reset();
        applyAppTheme(Brightness::Light);
        resetSearchCaches();
        DocumentStore::reset();
        DrugFixture::TearDown();
    }
    static void save(QWidget* w, const QString& name) {
        if (!qEnvironmentVariableIsSet("DAVO_DRUG_SHOTS")) return;
        w->grab().save(qEnvironmentVariable("DAVO_DRUG_SHOTS") + "/" + name + ".png");
    }
};

}  // namespace

TEST_F(DrugScreensLookTest, TheSampleShowsEveryPartOfTheCardAndFitsEveryWidth) {
    QSet<QString> seen;
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        for (const int width : {1200, 560}) {
            const QString name = QString("%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(width);
            harness = std::make_unique<ScreenHarness>(QSize(width, 900));
            auto* list = harness->push(new PaidDrugsScreen);
            save(harness->window(), "drug-list-" + name);
            for (const PaidDrug& drug : PaidDrugRepository::instance().drugs()) {
                auto* card = harness->push(new PaidDrugDetailScreen(drug));
                ScreenHarness::settle();
                for (const char* key :
                     {"rozet-ek-izleme", "rozet-arac-uyari", "rozet-who-eml", "rozet-aware",
                      "drug-payment-outside", "drug-payment", "drug-equivalents", "sgk-code-ORN001",
                      "drug-sgk-match", "drug-interactions", "drug-flags", "drug-who"})
                    if (findByKey(card, key)) seen.insert(key);
                for (const QString& label : {QString("Örnek basamak A"), QString("3. basamak")})
                    if (findByKey(card, "drug-row-" + label)) seen.insert(label);
                for (const QLabel* badge : findByKey(card, "drug-badges")->findChildren<QLabel*>())
                    seen.insert(badge->text());
                // Nothing is wider than the page: the card never scrolls sideways.
                auto* scroll = card->findChild<QScrollArea*>();
                ASSERT_TRUE(scroll);
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << drug.name.toStdString();
                if (drug.barcode == "2000000000015" || drug.name.contains("KLORPROMAZ") ||
                    drug.name.contains("AMOKS") || drug.name.contains("E-REÇETE"))
                    save(harness->window(), "drug-card-" + drug.barcode + "-" + name);
                harness->navigator()->pop();
                ScreenHarness::settle();
            }
            list->setFilter([] {
                PaidDrugFilter f;
                f.onlyInactive = true;
                return f;
            }());
            ScreenHarness::settle();
            // The filter bar keeps its row of chips after a change.
            EXPECT_GT(findByKey(list, "drug-filter-bar")->height(),
                      findByKey(list, "drug-filter-inactive")->sizeHint().height());
            save(harness->window(), "drug-list-filter-" + name);
            harness.reset();
        }
    }
    for (const char* expected :
         {"rozet-ek-izleme", "rozet-arac-uyari", "rozet-who-eml", "rozet-aware", "drug-payment-outside",
          "drug-payment", "drug-equivalents", "sgk-code-ORN001", "drug-sgk-match", "drug-interactions",
          "Yeşil reçete", "Kırmızı reçete", "Mor reçete", "Turuncu reçete", "EK-4/A dışı",
          "ÖDENMİYOR (pasif)", "e-reçetede pasif", "Örnek basamak A", "3. basamak"})
        EXPECT_TRUE(seen.contains(expected)) << expected;
    // The sample's SGK code has its note.
    EXPECT_TRUE(findSgkEk1Note("ORN001"));
}
