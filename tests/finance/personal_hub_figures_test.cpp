/*
 * Checks the plain calculations behind the personal finance hub, with no screen, store or clock
 * involved. Load figures go from personalLoad into loadRows, and loadShares turns amounts into
 * widths. Reminder counting and the month summary are tested apart from that chain, each from
 * literal input.
 */
#include "finance/personal_hub_figures.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
ReminderEntry entry(const QString& id) {
    ReminderEntry e;
    e.id = id;
    return e;
}
}  // namespace

TEST(PersonalHubFigures, LoadCountsMissingStatementsAsZeroAndSkipsPaidLoans) {
    const PersonalLoad load = personalLoad(
        {500.0, std::nullopt, 250.25}, {{false, 4000.0}, {true, 9000.0}, {false, 0.0}}, {12000.0, 7000.0});
    EXPECT_DOUBLE_EQ(load.cards, 750.25);
    EXPECT_DOUBLE_EQ(load.loans, 4000.0);  // the paid loan adds nothing, the one without instalments 0
    EXPECT_DOUBLE_EQ(load.rent, 19000.0);
    // 750.25 for cards, 4000 for loans and 19000 for rent add up to 23750.25.
    EXPECT_DOUBLE_EQ(load.total(), 23750.25);

    const PersonalLoad none = personalLoad({}, {{false, 0.0}}, {});
    EXPECT_EQ(none.total(), 0.0);
    EXPECT_TRUE(loadRows(none).isEmpty());
}

TEST(PersonalHubFigures, RowsKeepTheirOrderAndOnlyThoseAboveZero) {
    const QList<LoadRow> rows = loadRows({500.0, 0.0, 1200.0});
    // Stops the test on a wrong size, since the lines below index rows 0 and 1. The zero loan
    // figure between the two amounts leaves no row.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].label, "Kredi Kartı");
    EXPECT_EQ(rows[0].color, 0xFF1E88E5u);
    EXPECT_EQ(rows[1].label, "Kira");
    EXPECT_EQ(rows[1].color, 0xFF00897Bu);
    EXPECT_EQ(loadRows({1.0, 2.0, 3.0})[1].label, "Banka Kredisi");
}

TEST(PersonalHubFigures, SegmentsFollowTheAmountsWithoutACap) {
    struct Case {
        QList<double> amounts;
        QList<double> shares;
    } cases[] = {
        {{500.0}, {1.0}},
        // Every row from 1.000 TL up used to weigh the same; now 1.000 beside 100.000 is a hundredth.
        {{1000.0, 99000.0}, {0.01, 0.99}},
        {{2500000.0, 2500000.0, 5000000.0}, {0.25, 0.25, 0.5}},
        {{0.004, 10.0}, {0.0, 1.0}},  // less than half a kuruş takes no width
        {{}, {}},
    };
    for (const Case& c : cases) {
        const QList<double> shares = loadShares(c.amounts);
        // Must stop on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(shares.size(), c.shares.size());
        for (int i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], c.shares[i], 1e-12);
    }
    // Amounts far beyond 32 bits of kuruş keep their ratio.
    const QList<double> big = loadShares({3.0e13, 1.0e13});
    EXPECT_NEAR(big[0], 0.75, 1e-12);
}

TEST(PersonalHubFigures, CountsByPrefix) {
    const QMap<QString, int> counts =
        reminderCounts({entry("kkart_a"), entry("kkart_b"), entry("bkredi_c"), entry("terazi_d")},
                       {"hayatdurum_", "kkart_", "bkredi_", "yatirim_"});
    EXPECT_EQ(counts.value("kkart_"), 2);
    EXPECT_EQ(counts.value("bkredi_"), 1);
    // value() also gives 0 for a key that is absent, so these two lines accept a prefix left out
    // of the map as well as one stored with 0.
    EXPECT_EQ(counts.value("hayatdurum_"), 0);
    EXPECT_EQ(counts.value("yatirim_"), 0);
}

TEST(PersonalHubFigures, TheFixedPartCountsInTotalAndRemainingOnly) {
    // Each triple reads paid, remaining, total. The totals 150 + 2000 + 300 plus the fixed 1000
    // give 3450, the paid parts 100 + 0 + 300 give 400, and 50 + 2000 + 0 + 1000 remain.
    const HubMonth m = hubMonth({100, 50, 150}, {0, 2000, 2000}, {300, 0, 300}, 1000);
    EXPECT_DOUBLE_EQ(m.total, 3450);
    EXPECT_DOUBLE_EQ(m.paid, 400);
    EXPECT_DOUBLE_EQ(m.remaining, 3050);
    EXPECT_DOUBLE_EQ(m.fixed, 1000);
    const HubMonth onlyRent = hubMonth({}, {}, {}, 15000);
    EXPECT_DOUBLE_EQ(onlyRent.total, 15000);
    EXPECT_DOUBLE_EQ(onlyRent.remaining, 15000);
    EXPECT_DOUBLE_EQ(onlyRent.paid, 0);
}
