/*
 * Checks one save button through three outcomes: a write that stores, one that fails and one the
 * screen refuses in its own words. The saver runs the write inside saveAndLeave(), with its
 * buttons disabled meanwhile, then either closes the route with the given result or puts the form
 * back as it was. A table holds the snack bars expected and whether the screen leaves.
 */
#include "ui/kit/form_saver.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <stdexcept>

#include "support/ui_test_helpers.h"

using namespace davo;

TEST(FormSaver, AFailureKeepsTheFormAsItWasAndAStoredWriteLeavesWithItsResult) {
    enum class Write { stores, fails, refused };
    struct Case {
        Write write;
        QStringList snacks;
        bool leaves;
    };
    const QList<Case> cases = {
        {Write::stores, {}, true},
        {Write::fails, {"Kaydedilemedi: disk dolu"}, false},
        {Write::refused, {}, false},  // the screen said it in its own words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.write));
        test::ScreenHarness h;
        auto* screen = new QWidget;
        auto* button = new QPushButton("Kaydet", screen);
        auto* remove = new QToolButton(screen);
        auto* saver = new FormSaver(screen, button);
        saver->hold(remove);
        int refusals = 0;
        // Rethrowing is how the type behind an exception_ptr is found. True means the screen has
        // dealt with the failure and no snack bar follows; false lets the saver show
        // "Kaydedilemedi: " with the exception's text.
        saver->setOwnFailure([&](const std::exception_ptr& failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::invalid_argument&) {
                ++refusals;
                return true;
            } catch (...) {
                return false;
            }
        });
        QFuture<QVariant> route = h.navigator()->push(screen, QString());
        test::ScreenHarness::settle();

        int writes = 0;
        const bool stored = saver->saveAndLeave(
            [&] {
                ++writes;
                // Checked inside the write, the one time when the saver is busy.
                EXPECT_TRUE(saver->isSaving());
                EXPECT_FALSE(button->isEnabled());
                EXPECT_EQ(button->text(), "Kaydediliyor…");
                EXPECT_FALSE(remove->isEnabled());
                EXPECT_FALSE(saver->save([&] { ++writes; }));  // a second press starts nothing
                if (c.write == Write::fails) throw std::runtime_error("disk dolu");
                if (c.write == Write::refused) throw std::invalid_argument("Başlık gerekli.");
            },
            QString("id-7"));

        EXPECT_EQ(writes, 1);
        EXPECT_EQ(stored, c.leaves);
        EXPECT_EQ(h.snackTexts(), c.snacks);
        EXPECT_EQ(refusals, c.write == Write::refused ? 1 : 0);
        if (c.leaves) {
            ASSERT_TRUE(test::waitFor([&] { return route.isFinished(); }));
            EXPECT_EQ(route.result(), QVariant(QString("id-7")));
            // The screen has been closed, so its buttons and saver must not be touched again; the
            // checks below are for a form still open.
            continue;
        }
        EXPECT_EQ(h.navigator()->top(), screen);
        EXPECT_FALSE(saver->isSaving());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->text(), "Kaydet");
        EXPECT_TRUE(remove->isEnabled());
    }
}
