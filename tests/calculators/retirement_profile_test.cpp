/*
 * Checks how a retirement profile is turned into a map and back, and how it is kept per account in
 * a box. The first test walks the repository through its states in order: box closed, box open
 * without an account, then two accounts side by side. The second needs no storage and feeds
 * altered maps to fromMap, which gives no profile when a required entry is garbled but falls back
 * to a default for an optional one.
 */
#include "calculators/retirement_profile.h"

#include <QTemporaryDir>

#include "core/box_store.h"
#include "support/davo_test.h"

using namespace davo;

namespace {

// Only the storage directory is set up here; no box is opened, because the test first checks the
// repository with its box closed. There is no TearDown either, so a test that opens a box closes
// it itself.
struct RetirementProfileTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
    }
};

// Each case below alters a fresh copy of this map, so a refusal can be traced to the one changed
// entry.
QVariantMap validMap() {
    return {{"birthDate", "1980-02-29T00:00:00"},
            {"gender", "male"},
            {"firstInsuranceDate", "2001-03-01T00:00:00"},
            {"status", "a"},
            {"primDays", 4000}};
}

}  // namespace

TEST_F(RetirementProfileTest, RoundTripAndOneAccountOnly) {
    RetirementProfile p;
    // A leap day shows up a date conversion that goes through another year.
    p.birthDate = QDate(1980, 2, 29);
    p.gender = Gender::male;
    p.firstInsuranceDate = QDate(2001, 3, 1);
    p.status = InsuranceStatus::c;
    p.primDays = 4000;
    p.primDaysAsOf = QDate(2026, 1, 5);
    p.annualPrimDays = 300;
    p.borrowings = {540, true, 0, 120, false};
    p.daysByStatus = {{InsuranceStatus::a, 1000}, {InsuranceStatus::c, 3000}};
    p.recentDaysByStatus = {{InsuranceStatus::c, 2000}};
    p.statusManual = true;
    EXPECT_EQ(p.toMap().value("birthDate"), "1980-02-29T00:00:00");

    RetirementProfileRepository closed(QStringLiteral("u1"));
    EXPECT_FALSE(closed.available());
    EXPECT_THROW(closed.save(p), std::runtime_error);
    EXPECT_THROW(closed.clear(), std::runtime_error);

    BoxStore::openBox("be_retirement");
    // The box is open by now, so what blocks this save is the absent account alone.
    RetirementProfileRepository nobody(std::nullopt);
    EXPECT_FALSE(nobody.available());
    EXPECT_THROW(nobody.save(p), std::runtime_error);

    // Both repositories use the same open box; what u1 saves must stay invisible to u2.
    RetirementProfileRepository mine(QStringLiteral("u1"));
    RetirementProfileRepository other(QStringLiteral("u2"));
    mine.save(p);
    const auto back = mine.load();
    ASSERT_TRUE(back);
    // Comparing the maps covers every entry toMap writes, without needing an equality operator on
    // the profile.
    EXPECT_EQ(back->toMap(), p.toMap());
    EXPECT_FALSE(other.load());
    mine.clear();
    EXPECT_FALSE(mine.load());
    BoxStore::closeAll();
}

TEST(RetirementProfileMap, ToleratesOptionalEntriesRefusesGarbledRequiredOnes) {
    struct Case {
        const char* key;
        QVariant value;  // invalid QVariant removes the key
        bool present;
    };
    // Required entries are strict about type as well as content: the text "4000" and the fraction
    // 4000.5 are both refused as day counts. The last three rows garble optional entries, which
    // must not cost the user the whole profile.
    const Case cases[] = {
        {"birthDate", QVariant(), false},
        {"birthDate", "29.02.1980", false},
        {"birthDate", 19800229, false},
        {"gender", "kadın", false},
        {"status", "d", false},
        {"status", QVariant(), false},
        {"primDays", "4000", false},
        {"primDays", 4000.5, false},
        {"firstInsuranceDate", "2001-03-01T00:00:00.000", true},  // with a fraction
        {"firstInsuranceDate", "2001-03-01", true},
        {"annualPrimDays", "yüz", true},
        {"borrowMilitaryBefore", "true", true},
        {"daysByStatus", "a=3", true},
    };
    for (const Case& c : cases) {
        QVariantMap map = validMap();
        if (c.value.isValid())
            map.insert(c.key, c.value);
        else
            map.remove(c.key);
        EXPECT_EQ(RetirementProfile::fromMap(map).has_value(), c.present) << c.key;
    }

    QVariantMap loose = validMap();
    loose.insert("annualPrimDays", "yüz");
    loose.insert("borrowMilitary", "x");
    loose.insert("borrowMilitaryBefore", 1);
    // Only "a" survives: b has zero days, c holds text instead of a number, and d is not a known
    // status.
    loose.insert("daysByStatus", QVariantMap{{"a", 3000}, {"b", 0}, {"c", "5"}, {"d", 9}});
    loose.insert("statusManual", "true");
    const auto p = RetirementProfile::fromMap(loose);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->birthDate, QDate(1980, 2, 29));
    EXPECT_EQ(p->primDaysAsOf, QDate(2001, 3, 1));  // missing: the first insurance date
    EXPECT_EQ(p->annualPrimDays, 360);
    EXPECT_EQ(p->borrowings.borrowMilitary, 0);
    // The number 1 is not taken for true; likewise the text "true" leaves statusManual false
    // below.
    EXPECT_FALSE(p->borrowings.borrowMilitaryBefore);
    EXPECT_EQ(p->daysByStatus, (StatusDays{{InsuranceStatus::a, 3000}}));
    EXPECT_FALSE(p->statusManual);
}
