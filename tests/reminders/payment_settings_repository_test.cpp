/*
 * Checks how the reminder-day list is read back. Raw values go straight into the settings box and
 * the repository reads them, returning 3, 2, 1, 0 when the value holds no whole number or the box
 * is closed.
 */
#include "reminders/payment_settings_repository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "support/davo_test.h"

using namespace davo;

struct PaymentDaysTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
    }
};

TEST_F(PaymentDaysTest, IntegersOnlyLargestFirstElseTheDefault) {
    const PaymentSettingsRepository repo;
    const QList<int> fallback{3, 2, 1, 0};
    EXPECT_EQ(repo.reminderDays(), fallback);  // nothing stored
    struct Case {
        QVariant stored;
        QList<int> expected;
    };
    const Case cases[] = {
        {QVariantList{}, fallback},
        {QVariantList{"7", "beş", 2.5, true}, fallback},
        {QVariantList{1, "beş", 7, 2.5, 1}, {7, 1, 1}},
        {QVariantList{0}, {0}},
        {QVariant("7"), fallback},
        {QVariant(7), fallback},
    };
    // The same repository object reads every case, so each put must be visible to the next read.
    // Here 1, "beş", 7, 2.5, 1 loses the text and the fraction, keeps the repeated 1 and gives 7,
    // 1, 1.
    for (const Case& c : cases) {
        BoxStore::box("be_settings").put("payment_reminder_days", c.stored);
        EXPECT_EQ(repo.reminderDays(), c.expected) << c.stored.toString().toStdString();
    }
    repo.setReminderDays({});
    EXPECT_EQ(repo.reminderDays(), fallback);
    repo.setReminderDays({7, 1});
    EXPECT_EQ(repo.reminderDays(), (QList<int>{7, 1}));
    BoxStore::box("be_settings").close();
    EXPECT_EQ(repo.reminderDays(), fallback);
}
