/*
 * Checks how snack bars take turns: one shows at a time, the next follows when its time is up, and
 * running an action closes its bar. The timed tests pin the clock and move it with test::passTime,
 * so expiry is checked to the millisecond without waiting.
 */
#include "ui/kit/snack_bar_host.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "support/pinned_clock.h"
#include "support/ui_test_helpers.h"

using namespace davo;

TEST(SnackBarHost, BarsQueueAndExpire) {
    ScopedClock clock(QDateTime::currentDateTime());
    test::ScreenHarness h;
    SnackBarHost* host = h.snackBars();
    host->show("Birinci", 40);
    host->show("İkinci", 40);
    // The bar on show does not count as queued, so two calls to show() leave a count of 1.
    EXPECT_EQ(host->currentText(), "Birinci");
    EXPECT_EQ(host->queuedCount(), 1);
    auto* label = test::findByKey<QLabel>(h.window(), "snack-bar-text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Birinci");
    test::passTime(39);
    EXPECT_EQ(host->currentText(), "Birinci");
    // The 40th millisecond ends the first bar. The second one's 40 ms run from here, not from its
    // show() call, or it would be gone already.
    test::passTime(1);
    EXPECT_EQ(host->currentText(), "İkinci");
    test::passTime(40);
    EXPECT_TRUE(host->currentText().isEmpty());
    // The harness still lists texts whose bars have expired.
    EXPECT_EQ(h.snackTexts(), QStringList({"Birinci", "İkinci"}));
}

TEST(SnackBarHost, HideCurrentReplacesAndActionsRun) {
    ScopedClock clock(QDateTime::currentDateTime());
    test::ScreenHarness h;
    SnackBarHost* host = h.snackBars();
    host->show("Eski", 10000);
    // Without this the new bar would queue behind one that lasts 10000 ms, and currentText() would
    // still be "Eski".
    host->hideCurrent();
    bool ran = false;
    SnackBar bar;
    bar.text = "Bağlantı kopyalandı";
    bar.actionLabel = "Geri al";
    bar.onAction = [&] { ran = true; };
    bar.persistent = true;
    host->show(bar);
    EXPECT_EQ(host->currentText(), "Bağlantı kopyalandı");
    test::passTime(60'000);
    EXPECT_EQ(host->currentText(), "Bağlantı kopyalandı");  // persistent: no timer
    test::click(h.window(), "snack-bar-action");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(host->currentText().isEmpty());
}

TEST(SnackBarHost, FoundFromAnyWidgetBelowTheArea) {
    test::ScreenHarness h;
    auto* screen = h.push(new QWidget);
    auto* deep = new QWidget(new QWidget(screen));
    EXPECT_EQ(SnackBarHost::of(deep), h.snackBars());
    // Installing again on the same window hands back the host it already has.
    EXPECT_EQ(SnackBarHost::install(h.window()), h.snackBars());
    QWidget loose;
    EXPECT_EQ(SnackBarHost::of(&loose), nullptr);
}
