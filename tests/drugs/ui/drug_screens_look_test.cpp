#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSet>

#include "core/document_store.h"
#include "drugs/drug_card_facts.h"
#include "drugs/ui/paid_drug_detail_screen.h"
#include "drugs/ui/paid_drugs_screen.h"
#include "kb/search_warmup.h"
#include "sample-pack/sample_pack_loader.h"
#include "support/drug_data.h"
#include "support/drug_fixture.h"
#include "support/pictures.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"

using namespace davo;
using namespace davo::test;

namespace {

// The drug screens over the real drug data and the sample knowledge base, as the program ships
// them. With DAVO_SCREENSHOTS set to a folder, each screen is also saved there as a picture.
struct DrugScreensLookTest : DrugFixture {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DrugFixture::SetUp();
        DocumentStore::setFilesDir(dir.path() + "/davo_belgeler");
        samplepack::loadSamplePack();
        resetSearchCaches();
        storeDrugData();
    }
    void TearDown() override {
        harness.reset();
        applyAppTheme(Brightness::Light);
        resetSearchCaches();
        DocumentStore::reset();
        DrugFixture::TearDown();
    }
    static void save(QWidget* w, const QString& name) {
        if (pictureFolder().isEmpty()) return;
        w->grab().save(pictureFolder() + "/" + name + ".png");
    }
};

// A few real products whose cards, together, show every badge and section the lists can fill:
// the first product of each prescription colour, with each of the agency's and WHO's flags, off
// EK-4/A, passive on e-prescription, and Parol (equivalents, interaction notes of the sample).
QList<PaidDrug> showcase() {
    QList<PaidDrug> out;
    QSet<QString> wanted{"Yeşil", "Kırmızı", "Mor", "Turuncu", "vehicle", "monitoring", "who", "aware"};
    for (const PaidDrug& d : PaidDrugRepository::instance().drugs()) {
        const DrugFlags flags = drugFlagsFor(d);
        QStringList has;
        if (d.prescriptionType) has << *d.prescriptionType;
        if (flags.vehicle) has << "vehicle";
        if (flags.monitoring) has << "monitoring";
        if (!flags.who.isEmpty()) has << "who";
        if (!flags.who.isEmpty() && flags.who[0].aware) has << "aware";
        bool useful = false;
        for (const QString& h : has) useful = wanted.remove(h) || useful;
        if (useful) out << d;
    }
    // COUMADIN (passive on SKRS, outside EK-4/A), the oral and the injected fosfomycin, and
    // FLUDALT DUO, whose barcode the lists give to TUODAPRO DUO too.
    for (const char* barcode : {"8699717010109", "8699541014304", "8699560890071", "8699502013384",
                                "8699569240266", "8699828790464", "8681026050013"})
        out << *PaidDrugRepository::instance().lookupBarcode(barcode);
    return out;
}

}  // namespace

TEST_F(DrugScreensLookTest, RealProductsShowEveryPartOfTheCardAndFitEveryWidth) {
    const QList<PaidDrug> drugs = showcase();
    QSet<QString> seen;
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        for (const int width : {1200, 560}) {
            const QString name = QString("%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(width);
            harness = std::make_unique<ScreenHarness>(QSize(width, 900));
            auto* list = harness->push(new PaidDrugsScreen);
            save(harness->window(), "drug-list-" + name);
            for (const PaidDrug& drug : drugs) {
                auto* card = harness->push(new PaidDrugDetailScreen(drug));
                ScreenHarness::settle();
                for (const char* key :
                     {"rozet-ek-izleme", "rozet-arac-uyari", "rozet-who-eml", "rozet-aware",
                      "drug-payment-outside", "drug-payment", "drug-equivalents", "drug-sgk-none",
                      "drug-interactions", "drug-flags", "drug-who", "drug-shared-barcode"})
                    if (findByKey(card, key)) seen.insert(key);
                if (findByKey(card, "drug-discounts-none")) seen.insert("drug-discounts-none");
                for (const QLabel* badge : findByKey(card, "drug-badges")->findChildren<QLabel*>())
                    seen.insert(badge->text());
                // Nothing is wider than the page: the card never scrolls sideways.
                auto* scroll = card->findChild<QScrollArea*>();
                ASSERT_TRUE(scroll);
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << drug.name.toStdString();
                save(harness->window(), "drug-card-" + drug.barcode + "-" + name);
                harness->navigator()->pop();
                ScreenHarness::settle();
            }
            list->setFilter([] {
                PaidDrugFilter f;
                f.prescriptionType = "Kırmızı";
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
          "drug-payment", "drug-equivalents", "drug-sgk-none", "drug-flags", "drug-who",
          "drug-shared-barcode", "Yeşil reçete", "Kırmızı reçete", "Mor reçete", "Turuncu reçete",
          "EK-4/A dışı", "e-reçetede pasif", "drug-discounts-none"})
        EXPECT_TRUE(seen.contains(expected)) << expected;
}

// The card of a barcode the lists give to two products, light and dark, at 100 % and 150 % text:
// the warning at its top wraps inside the card. Saved only with DAVO_SCREENSHOTS set.
TEST_F(DrugScreensLookTest, TheSharedBarcodeWarningAtEveryThemeAndTextSize) {
    SKIP_UNLESS_PICTURES();
    const PaidDrug fludalt = *PaidDrugRepository::instance().lookupBarcode("8681026050013");
    const QFont base = QApplication::font();
    const auto restore = qScopeGuard([&base] { QApplication::setFont(base); });
    for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(b);
        for (const int percent : {100, 150}) {
            QFont scaled = base;
            if (base.pointSizeF() > 0)
                scaled.setPointSizeF(base.pointSizeF() * percent / 100.0);
            else
                scaled.setPixelSize(base.pixelSize() * percent / 100);
            QApplication::setFont(scaled);
            harness = std::make_unique<ScreenHarness>(QSize(900, 700));
            auto* card = harness->push(new PaidDrugDetailScreen(fludalt));
            ScreenHarness::settle();
            const QWidget* panel = findByKey(card, "drug-shared-barcode");
            ASSERT_TRUE(panel);
            EXPECT_LE(panel->width(), findByKey(card, "drug-header")->width());
            save(
                harness->window(),
                QString("drug-card-shared-%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(percent));
            harness.reset();
        }
    }
}
