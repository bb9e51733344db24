/*
 * Checks stock items that expire at the end of a month: the level and text derived from the days
 * left, how stored maps are read, and the counts, notification text, summary and history built
 * from them. The plain TEST works on bare items with explicit dates. The fixture tests go through
 * one ExpiryRepository over a box in a temporary directory, with the clock pinned to 14 March
 * 2026. An item leaves the stock through resolve and then shows up in resolved.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "business/expiry_repository.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

ExpiryItem item(int year, int month) {
    ExpiryItem i;
    i.year = year;
    i.month = month;
    return i;
}

// repo is constructed before SetUp runs, so its constructor cannot count on an open box.
struct ExpiryTest : DavoTest {
    QTemporaryDir dir;
    ExpiryRepository repo;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(ExpiryRepository::kBox);
        Clock::setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    }
    // newItem makes a draft that save then stores; the returned copy carries the id that resolve
    // and remove need.
    ExpiryItem add(const QString& name, int year, int month, int quantity, const QString& lot = {}) {
        ExpiryItem i = repo.newItem(name, year, month);
        i.quantity = quantity;
        i.lot = lot;
        repo.save(i);
        return i;
    }
};

}  // namespace

TEST(ExpiryItem, LevelsAndDaysLeftTexts) {
    const ExpiryItem feb2028 = item(2028, 2);
    EXPECT_EQ(feb2028.expiresOn(), day(2028, 2, 29));
    EXPECT_EQ(item(2025, 12).expiresOn(), day(2025, 12, 31));
    // The expiry day itself is not yet expired: 0 days left is within30, and expired starts a day
    // later at -1.
    EXPECT_EQ(feb2028.level(day(2028, 2, 29)), ExpiryLevel::within30);
    EXPECT_EQ(expiryDaysLeftText(feb2028.daysLeft(day(2028, 2, 29))), "SKT bugün doluyor");
    EXPECT_EQ(feb2028.level(day(2028, 3, 1)), ExpiryLevel::expired);
    EXPECT_EQ(expiryDaysLeftText(feb2028.daysLeft(day(2028, 3, 1))), "SKT 1 gün önce doldu");

    // The upper limits belong to the nearer level: 30 days is still within30 and 90 still
    // within90.
    const struct {
        int daysBefore;
        ExpiryLevel level;
    } levels[] = {{30, ExpiryLevel::within30},
                  {31, ExpiryLevel::within90},
                  {90, ExpiryLevel::within90},
                  {91, ExpiryLevel::ok}};
    for (const auto& c : levels)
        EXPECT_EQ(feb2028.level(feb2028.expiresOn().addDays(-c.daysBefore)), c.level) << c.daysBefore;

    // From 60 days on the text gives months of 30 days, rounded: 75 / 30 = 2.5 becomes 3, and 104
    // / 30 = 3.47 also gives 3.
    const struct {
        qint64 days;
        const char* text;
    } texts[] = {{59, "59 gün kaldı"},
                 {60, "2 ay kaldı"},
                 {75, "3 ay kaldı"},
                 {104, "3 ay kaldı"},
                 {1, "1 gün kaldı"}};
    for (const auto& c : texts) EXPECT_EQ(expiryDaysLeftText(c.days), QString::fromUtf8(c.text)) << c.days;
}

TEST_F(ExpiryTest, ReadsToleratesAndSkipsWhatItCannotRead) {
    DataBox& box = BoxStore::box(ExpiryRepository::kBox);
    // A month is clamped into 1 to 12, a quantity of 2.7 is cut to 2, and a double with a whole
    // value is accepted as a year.
    box.put("a",
            QVariantMap{{"id", "a"}, {"name", "Sıfır"}, {"month", 0}, {"quantity", 2.7}, {"year", 2027.0}});
    box.put("b", QVariantMap{{"id", "b"}, {"name", "Onüç"}, {"month", 13}});
    // A double that fits no int must be refused before conversion, since casting it to int is
    // undefined in C++. The text "5" is refused too, not parsed as a number.
    const QVariant bad[] = {1e300, std::nan(""), std::numeric_limits<double>::infinity(), QString("5")};
    int n = 0;
    for (const QVariant& v : bad) {
        const QString id = QStringLiteral("bad%1").arg(n++);
        box.put(id, QVariantMap{{"id", id}, {"quantity", v}});
    }
    box.put("year", QVariantMap{{"id", "year"}, {"year", -1e12}});
    box.put("noId", QVariantMap{{"name", "kimliksiz"}});
    box.put("text", "metin");
    const QList<ExpiryItem> all = repo.all();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].month, 1);
    EXPECT_EQ(all[0].quantity, 2);
    EXPECT_EQ(all[0].year, 2027);
    EXPECT_EQ(all[1].month, 12);
    EXPECT_EQ(all[1].year, 2026);  // missing: the current year
    EXPECT_EQ(all[1].quantity, 1);
    // Four bad quantities, the bad year, the missing id and the plain text make 7.
    EXPECT_EQ(CorruptRecords::counts().value(ExpiryRepository::kBox), 7);
    EXPECT_EQ(ExpiryItem::fromMap(all[0].toMap()).toMap(), all[0].toMap());
    EXPECT_EQ(all[0].toMap().size(), 12);
}

TEST_F(ExpiryTest, CountsBodySummaryAndResolutions) {
    EXPECT_EQ(repo.notificationBody(Clock::now()), std::nullopt);
    EXPECT_EQ(repo.summaryText(Clock::now()), "Stokta kayıtlı ürün yok.");
    add("Augmentin", 2027, 1, 10);  // only items of level ok: no body
    EXPECT_EQ(repo.notificationBody(Clock::now()), std::nullopt);
    EXPECT_EQ(repo.counts(Clock::now()), (ExpiryCounts{0, 1, 10, 0, 0}));

    add("Aspirin", 2026, 1, 1);
    add("Minoset", 2026, 2, 2);
    add("Parasetamol 500 mg", 2026, 3, 5, "AB12");
    const ExpiryItem b = add("Beloc", 2026, 4, 4);
    const ExpiryItem c = add("Coraspin", 2026, 5, 3);
    add("Dolven", 2026, 4, 1);
    // In order: expired, records, total quantity, within 30 days, within 90 days. From 14 March
    // the end of March is 17 days off, the end of April 47 and the end of May 78, so one item
    // falls within 30 and three within 90.
    EXPECT_EQ(repo.counts(Clock::now()), (ExpiryCounts{2, 7, 26, 1, 3}));
    EXPECT_EQ(repo.notificationBody(Clock::now()),
              "2 kayıtta SKT dolmuş, 1 kaydın SKT'sine 30 günden az kaldı");
    const QStringList lines = repo.summaryText(Clock::now()).split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Aspirin — SKT 01/2026 — 1 adet (SKT DOLMUŞ)");
    EXPECT_EQ(lines[2], "Parasetamol 500 mg — SKT 03/2026 — Lot AB12 — 5 adet");
    EXPECT_EQ(lines[6], "Augmentin — SKT 01/2027 — 10 adet");

    // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                repo.resolve(b.id, "kayip");
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Geçersiz neden: kayip");
                throw;
            }
        },
        std::invalid_argument);
    repo.resolve(b.id, "kullanildi");
    // Without the minute between them both resolutions would carry the same time, and newest first
    // would not settle their order.
    Clock::setNow(Clock::now().addSecs(60));
    repo.resolve(c.id, "imha");
    repo.resolve("yok", "iade");  // no such id: nothing happens
    const QList<ExpiryItem> history = repo.resolved();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].id, c.id);
    EXPECT_EQ(history[1].resolution, "kullanildi");
    EXPECT_EQ(history[1].quantity, 4);  // kept in the history, out of the total
    // 26 less the resolved 4 and 3.
    EXPECT_EQ(repo.counts(Clock::now()).quantity, 19);
    EXPECT_EQ(expiryResolutionLabel("iade"), "İade edildi");
    EXPECT_EQ(expiryResolutionLabel("eski"), "eski");
}

TEST_F(ExpiryTest, AClosedBoxReadsEmptyAndRefusesWrites) {
    const ExpiryItem kept = add("Aspirin", 2026, 1, 1);
    BoxStore::box(ExpiryRepository::kBox).close();
    EXPECT_TRUE(repo.all().isEmpty());
    EXPECT_EQ(repo.counts(Clock::now()), ExpiryCounts{});
    EXPECT_EQ(repo.notificationBody(Clock::now()), std::nullopt);
    EXPECT_EQ(repo.summaryText(Clock::now()), "Stokta kayıtlı ürün yok.");
    for (const auto& write : {std::function<void()>([&] { repo.save(kept); }),
                              std::function<void()>([&] { repo.remove(kept.id); })}) {
        try {
            write();
            ADD_FAILURE() << "a write to the closed box went through";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      "Stok/SKT kutusu açık değil; kişisel veriler bu oturumda kilitli.");
        }
    }
    // resolve stays silent where save and remove throw: with the box closed the id matches no
    // record, just as with an unknown id.
    EXPECT_NO_THROW(repo.resolve(kept.id, "iade"));
}
