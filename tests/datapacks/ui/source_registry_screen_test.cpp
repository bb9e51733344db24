/*
 * Checks the screen that lists content sources and the sources of the drug database. Most tests
 * hand the screen its data directly: entries that buildSourceRegistry makes from small content
 * items, and an optional drug meta record. One test passes nothing, so the screen has to obtain
 * the drug sources itself from what is stored in the box. Where age marks matter, the clock is
 * fixed before the entries are built and the screen is opened.
 */
#include "datapacks/ui/source_registry_screen.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/davo_test.h"
#include "support/drug_fixture.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"

using namespace davo;
using davo::test::findByKey;
using davo::test::ScreenHarness;

namespace {

struct SourceRegistryScreenTest : DavoTest {};

// Searches below the given root, so passing a card instead of the screen reads that card's own
// label although the keys repeat from card to card.
QString textOf(QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<yok>");
}

// Collects all labels with this key in the order they are found, so comparing the list checks
// their number and order as well as their texts.
QStringList textsOf(QWidget* root, const QString& key) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>(key)) out << l->text();
    return out;
}

// Source, date and status are what the tests vary; the title repeats the id and all items share
// one menu node.
ContentItem cited(const QString& id, const QString& source, const std::optional<QString>& date,
                  const std::optional<QString>& status) {
    ContentItem c;
    c.id = id;
    c.menuNodeId = "m";
    c.title = id;
    c.source = source;
    c.sourceDate = date;
    c.reviewStatus = status;
    return c;
}

// Three sources: an undated one, a stale one and a current one with mixed review states.
QList<SourceEntry> sampleEntries() {
    // Six items give three entries because the last four share a source name. Their dates range
    // from a bare year to a full day, which shows how one date is chosen for the whole source.
    return buildSourceRegistry({
        cited("a", "Kılavuz A", std::nullopt, "resmi"),
        cited("b", "Eski Kitap", "2019-05", "derleme"),
        cited("c", "Güncel Rehber", "2026-10-01", "resmi"),
        cited("d", "Güncel Rehber", "2026-11-07", "taslak"),
        cited("e", "Güncel Rehber", "2026-01", "dogrulanmadi"),
        cited("f", "Güncel Rehber", "2025", std::nullopt),
    });
}

// Only the build date varies; the two sources are fixed so that tests can compare names and
// details as lists.
PaidDrugMeta drugMeta(const QString& builtAt) {
    PaidDrugMeta m;
    m.builtAt = builtAt;
    m.sources = {{"SGK EK-4A", "01.11.2026 Resmî Gazete"}, {"TİTCK Ruhsatlı Ürünler", "Kasım 2026"}};
    return m;
}

}  // namespace

TEST_F(SourceRegistryScreenTest, EmptyRegistryHasOnlyTheSummary) {
    ScreenHarness harness;
    // An empty list together with no meta record means no cards and no drug block; this differs
    // from passing no arguments, as the last test does.
    auto* screen = harness.push(new SourceRegistryScreen({}, std::nullopt));
    EXPECT_EQ(textOf(screen, "kaynak-ozet"), "0 kaynak · 0 tanesi eski ya da tarihsiz");
    EXPECT_EQ(
        textOf(screen, "kaynak-aciklama"),
        "Sağlık içeriğinde güncellik önemlidir; \"eski\" işareti kaynak tarihi 18 aydan önceyi gösterir.");
    EXPECT_TRUE(screen->findChildren<QWidget*>("kaynak-karti").isEmpty());
    EXPECT_EQ(findByKey<QLabel>(screen, "ilac-kaynaklari-baslik"), nullptr);
}

TEST_F(SourceRegistryScreenTest, CardsShowChipsDatesAndReviewCounts) {
    // Counted back 18 months from this day, the limit for "old" falls in mid-June 2025, so 2019-05
    // is old and November 2026 is current.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    ScreenHarness harness;
    auto* screen = harness.push(new SourceRegistryScreen(sampleEntries(), std::nullopt));
    // The two are the undated source and the stale one; the current source is not counted.
    EXPECT_EQ(textOf(screen, "kaynak-ozet"), "3 kaynak · 2 tanesi eski ya da tarihsiz");

    const QList<QWidget*> cards = screen->findChildren<QWidget*>("kaynak-karti");
    // Stops the test here if a card is missing, as the lines below index up to cards[2].
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(textOf(cards[0], "kaynak-adi"), "Kılavuz A");
    EXPECT_EQ(textOf(cards[0], "kaynak-cip"), "TARİHSİZ");
    EXPECT_EQ(textOf(cards[0], "kaynak-satiri"), "1 içerik · kaynak tarihi: tarih yok");
    EXPECT_EQ(textOf(cards[1], "kaynak-cip"), "ESKİ");
    // A date with only year and month is shown as the first day of that month: 2019-05 becomes
    // 01.05.2019.
    EXPECT_EQ(textOf(cards[1], "kaynak-satiri"), "1 içerik · kaynak tarihi: 01.05.2019");
    // A current source has no chip at all, so the label must be absent and not just empty.
    EXPECT_EQ(findByKey<QLabel>(cards[2], "kaynak-cip"), nullptr);
    // The newest of the four dates, 2026-11-07, stands for the source, even though it belongs to a
    // draft item and was not the first one given.
    EXPECT_EQ(textOf(cards[2], "kaynak-satiri"), "4 içerik · kaynak tarihi: 07.11.2026");
    // "taslak" and a missing status have no label of their own here.
    EXPECT_EQ(textsOf(cards[2], "kaynak-durum"),
              (QStringList{"resmi: 1", "durum yok: 1", "doğrulanmadı: 1", "durum yok: 1"}));
}

TEST_F(SourceRegistryScreenTest, DrugDatabaseBlockOnlyWithAMetaRecord) {
    ScreenHarness harness;
    auto* screen = harness.push(new SourceRegistryScreen({}, drugMeta("2026-11-10")));
    EXPECT_EQ(textOf(screen, "ilac-kaynaklari-baslik"), "İlaç Veritabanı kaynakları");
    EXPECT_EQ(textsOf(screen, "ilac-kaynagi-adi"), (QStringList{"SGK EK-4A", "TİTCK Ruhsatlı Ürünler"}));
    EXPECT_EQ(textsOf(screen, "ilac-kaynagi-bilgi"), (QStringList{"01.11.2026 Resmî Gazete", "Kasım 2026"}));
    EXPECT_EQ(textOf(screen, "ilac-liste-tarihi"), "Liste hazırlanma tarihi: 2026-11-10");

    // An empty build date keeps the line with nothing after the colon; the line is not dropped.
    auto* blank = harness.push(new SourceRegistryScreen({}, drugMeta("")));
    EXPECT_EQ(textOf(blank, "ilac-liste-tarihi"), "Liste hazırlanma tarihi: ");
}

// Opened in the first second, before start-up has loaded the drug list, the screen waits for the
// list and shows its sources.
struct SourceRegistryDrugTest : davo::test::DrugFixture {};

TEST_F(SourceRegistryDrugTest, OpenedBeforeTheDrugListLoadsItShowsTheDrugSources) {
    // Stored before the screen is created, in the nested form of maps and lists that the box
    // holds, not as a PaidDrugMeta.
    BoxStore::box("paid_drug_meta")
        .put("meta",
             QVariantMap{{"builtAt", "2026-11-10"},
                         {"sources", QVariantList{QVariantMap{{"name", "SGK EK-4A"}, {"info", "Kasım"}}}}});
    // If the list were already loaded, the test would pass without the screen having waited for
    // anything.
    ASSERT_FALSE(PaidDrugRepository::instance().isLoaded());
    ScreenHarness harness;
    auto* screen = harness.push(new SourceRegistryScreen());
    // The labels are read straight after push with no further wait, so the drug sources must be in
    // place by then.
    EXPECT_EQ(textsOf(screen, "ilac-kaynagi-adi"), QStringList{"SGK EK-4A"});
    EXPECT_EQ(textOf(screen, "ilac-liste-tarihi"), "Liste hazırlanma tarihi: 2026-11-10");
}

// Developer aid: pictures of the screen in both themes, narrow and wide, into DAVO_SCREENSHOTS.
TEST_F(SourceRegistryScreenTest, SourceRegistryPictures) {
    SKIP_UNLESS_PICTURES();
    const QString dir = test::pictureFolder();
    // Fixed to the same day as in the card test, so the age marks in the pictures stay the same
    // whenever they are taken.
    ScopedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    test::forEachPictureLook([&](const QString& tag, QSize size) {
        ScreenHarness h(size);
        h.window()->show();
        // Entries and drug meta are both given, so one picture holds the cards and the drug block
        // together.
        h.push(new SourceRegistryScreen(sampleEntries(), drugMeta("2026-11-10")));
        ScreenHarness::settle();
        h.window()->grab().save(dir + "/source-registry-" + tag + ".png");
    });
}
