/*
 * Follows routes through a stack of screens: a push returns a future that ends when its route
 * closes, carrying the result or an invalid value. The tests go from single pops to going back
 * several screens, where guards and typed forms can stop the whole move, and to parking, which
 * takes routes off the stack under a key without ending their futures. The screens are bare
 * widgets, a guard with a switch or a small form, so the navigator's bookkeeping and its questions
 * are what is on trial.
 */
#include "ui/kit/navigator.h"

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "support/ui_test_helpers.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/text_form_field.h"

using namespace davo;

TEST(Navigator, PushAndPopCarryNamesAndResults) {
    Navigator nav;
    QSignalSpy names(&nav, &Navigator::currentRouteNameChanged);
    nav.push(new QWidget, "/");
    auto* tool = new QWidget;
    QFuture<QVariant> toolResult = nav.push(tool, "arac:kredi");
    QFuture<QVariant> sub = nav.push(new QWidget, "arac:kredi/Tablo");

    EXPECT_EQ(nav.depth(), 3);
    EXPECT_EQ(nav.currentRouteName(), "arac:kredi/Tablo");
    EXPECT_TRUE(nav.pop(42));
    // Checked without running the event loop: the future ends inside pop().
    ASSERT_TRUE(sub.isFinished());
    EXPECT_EQ(sub.result().toInt(), 42);
    EXPECT_EQ(nav.currentWidget(), tool);
    EXPECT_EQ(nav.currentRouteName(), "arac:kredi");

    EXPECT_FALSE(nav.popScreen(new QWidget(&nav)));  // not on top: nothing happens
    EXPECT_TRUE(nav.popScreen(tool));
    EXPECT_FALSE(toolResult.result().isValid());

    // The first route stays.
    EXPECT_FALSE(nav.pop());
    EXPECT_EQ(nav.depth(), 1);
    // Three pushes, pop() and the popScreen() that worked make five signals; the two refused calls
    // send none.
    EXPECT_EQ(names.count(), 5);
    EXPECT_EQ(names.last().first().toString(), "/");
}

TEST(Navigator, PopUntilAndUnnamedRoutes) {
    Navigator nav;
    nav.push(new QWidget, "/");
    nav.push(new QWidget, "menu:1");
    nav.push(new QWidget);
    EXPECT_TRUE(nav.currentRouteName().isNull());
    nav.push(new QWidget, "menu:2");
    // "menu:2" and the unnamed route close; the one the predicate accepts stays as the top.
    nav.popUntil([](const QString& name, QWidget*) { return name == "menu:1"; });
    EXPECT_EQ(nav.routeNames(), QStringList({"/", "menu:1"}));
    nav.popToFirst();
    EXPECT_EQ(nav.routeNames(), QStringList({"/"}));
}

TEST(Navigator, AwaitedRouteEndsWhenNavigatorGoes) {
    auto nav = std::make_unique<Navigator>();
    nav->push(new QWidget, "/");
    QFuture<QVariant> open = nav->push(new QWidget, "x");
    nav.reset();
    ASSERT_TRUE(open.isFinished());
    EXPECT_FALSE(open.result().isValid());
}

TEST(Navigator, OfFindsTheNavigatorAboveAScreen) {
    test::ScreenHarness h;
    auto* screen = h.push(new QWidget);
    auto* inner = new QWidget(screen);
    EXPECT_EQ(Navigator::of(inner), h.navigator());
    QWidget loose;
    EXPECT_EQ(Navigator::of(&loose), nullptr);
}

namespace {
struct Refusing : QWidget, LeaveGuard {
    // Refuses until a test says otherwise; `asked` counts how often the navigator tried.
    bool allow = false;
    int asked = 0;
    bool mayLeave() override {
        ++asked;
        return allow;
    }
};
// With an empty text nothing is typed, so the form has no input to lose and leaving it asks
// nothing.
EntityFormScaffold* typedForm(test::ScreenHarness& h, const QString& text) {
    auto* form =
        h.push(new EntityFormScaffold("Form", {new TextFormField("ad", "Ad", "", {})}, {}, syncSave([] {})));
    if (!text.isEmpty()) test::typeInto(form, "f-ad", text);
    return form;
}
}  // namespace

// Going several screens back at once asks once for all typed forms among them; "Vazgeç", or a
// screen that refuses, leaves every route in place.
TEST(Navigator, GoingBackSeveralScreensAsksOnceAndARefusalPopsNothing) {
    test::ScreenHarness h;
    Navigator* nav = h.navigator();
    h.push(new QWidget, "/");
    typedForm(h, "Ali");
    h.push(new QWidget, "menu:1");
    typedForm(h, "Veli");
    auto* guard = h.push(new Refusing);
    const QStringList all = nav->routeNames();

    test::DialogScript script;
    EXPECT_FALSE(nav->popToFirst());  // the guard refuses before anyone is asked
    EXPECT_EQ(guard->asked, 1);
    EXPECT_TRUE(script.seen().isEmpty());
    guard->allow = true;
    script.press("dialog-cancel");
    // Just the guard and the "Veli" form lie above "menu:1", but a cancel keeps them both.
    EXPECT_FALSE(nav->popUntil([](const QString& name, QWidget*) { return name == "menu:1"; }));
    EXPECT_EQ(nav->routeNames(), all);
    script.press("dialog-leave");
    EXPECT_TRUE(nav->popToFirst());
    EXPECT_EQ(nav->depth(), 1);
    // One dialog for the cancelled attempt and one for the last, although that one closed two
    // typed forms.
    EXPECT_EQ(script.seen(), QStringList({"discard-input-dialog", "discard-input-dialog"}));

    // Nothing typed: nothing asked.
    typedForm(h, "");
    EXPECT_TRUE(nav->popToFirst());
    EXPECT_EQ(script.answered(), 2);
    EXPECT_EQ(script.unexpected(), 0);
}

// Parked routes leave the screen with what was typed and whoever awaits them keeps waiting; put
// back they are the same screens, and `dropToFirst` closes them without a question.
TEST(Navigator, ParkedRoutesComeBackWhole) {
    test::ScreenHarness h;
    Navigator* nav = h.navigator();
    auto* list = new QWidget;
    QFuture<QVariant> listResult = nav->push(list, "arac:x");
    EntityFormScaffold* form = typedForm(h, "Ali");
    EXPECT_FALSE(nav->park(nav->screens().first(), "x"));  // the first route stays
    // Parking takes the list and whatever lies above it, here the form.
    ASSERT_TRUE(nav->park(list, "x"));
    h.settle();
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(listResult.isFinished());
    EXPECT_EQ(nav->parkedScreens("x"), QList<QWidget*>({list, form}));
    EXPECT_FALSE(nav->unpark("y"));

    ASSERT_TRUE(nav->unpark("x"));
    h.settle();
    // typedForm() pushes without a name, hence the empty third entry.
    EXPECT_EQ(nav->routeNames(), QStringList({"/", "arac:x", QString()}));
    EXPECT_EQ(nav->top(), form);
    EXPECT_EQ(test::findByKey<QLineEdit>(form, "f-ad")->text(), "Ali");
    EXPECT_FALSE(nav->hasParked("x"));

    nav->popScreen(form);
    nav->pop(7);
    // The future from before the parking ends with the value popped now.
    ASSERT_TRUE(listResult.isFinished());
    EXPECT_EQ(listResult.result().toInt(), 7);

    // QPointer turns null once the widget is deleted, which is how the test sees that a parked
    // screen is destroyed as well.
    QPointer<QWidget> again = new QWidget;
    QFuture<QVariant> waiting = nav->push(again);
    typedForm(h, "Ayşe");
    ASSERT_TRUE(nav->park(again, "x"));
    test::DialogScript script;
    nav->dropToFirst();
    h.settle();
    EXPECT_TRUE(again.isNull());
    EXPECT_TRUE(waiting.isFinished());
    EXPECT_TRUE(script.seen().isEmpty());
}
