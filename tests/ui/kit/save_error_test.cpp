/*
 * Checks that a failing write is caught, answered with false and shown as a snack bar, for plain
 * and coroutine writes alike. Each test pushes a screen into a harness and compares the whole list
 * of shown texts at the end, so a message too many fails it as well as one missing.
 */
#include "ui/kit/save_error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <stdexcept>

#include "support/ui_test_helpers.h"

using namespace davo;

TEST(GuardedWrite, AnswersAndMasksTheHomeFolder) {
    test::ScreenHarness h;
    QWidget* screen = h.push(new QWidget);
    const QString home = QDir::homePath();
    EXPECT_TRUE(guardedWrite(screen, [] {}));
    EXPECT_FALSE(guardedWrite(
        screen, [&] { throw std::runtime_error((home + "/x.murv açılamadı").toStdString()); },
        "Ayar kaydedilemedi"));
    // A thrown int carries no message, so the text falls back to "Bilinmeyen hata"; with no third
    // argument the words before it are "Kaydedilemedi".
    EXPECT_FALSE(guardedWrite(screen, [] { throw 42; }));
    EXPECT_EQ(h.snackTexts(),
              QStringList({"Ayar kaydedilemedi: ~/x.murv açılamadı", "Kaydedilemedi: Bilinmeyen hata"}));

    // Without a host the failure is still swallowed and answered.
    QWidget loose;
    EXPECT_FALSE(guardedWrite(&loose, [] { throw std::runtime_error("x"); }));
}

TEST(GuardedWrite, AsynchronousOperation) {
    test::ScreenHarness h;
    QWidget* screen = h.push(new QWidget);
    auto failing = []() -> QCoro::Task<void> {
        throw std::runtime_error("kilitli");
        // Not reached, but its presence makes the lambda a coroutine: the exception is kept in the
        // task and comes out when that is awaited, not at the call.
        co_return;
    };
    EXPECT_FALSE(QCoro::waitFor(guardedWriteAsync(screen, failing, "Bildirim ayarı kaydedilemedi")));
    EXPECT_TRUE(QCoro::waitFor(guardedWriteAsync(screen, []() -> QCoro::Task<void> { co_return; })));
    EXPECT_EQ(h.snackTexts(), QStringList({"Bildirim ayarı kaydedilemedi: kilitli"}));
}

TEST(ShowSaveError, MasksAndNeedsALiveContext) {
    test::ScreenHarness h;
    QWidget* screen = h.push(new QWidget);
    showSaveError(screen, QDir::homePath() + "/a: hata");
    // A null context adds no text, so the list below holds just the first message.
    showSaveError(nullptr, "görünmez");
    EXPECT_EQ(h.snackTexts(), QStringList({"Kaydedilemedi: ~/a: hata"}));
}
