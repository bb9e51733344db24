#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "support/davo_test.h"
#include "ui/kit/screen_page.h"

using namespace davo;

namespace {

// A replaced part of a screen: gone from every lookup by key at once, even from the window it
// still waits in, and deleted on a later turn of the event loop.
TEST(RetireWidget, LeavesLookupsAtOnceAndGoesOnTheNextTurn) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* old = new QWidget(&window);
    old->setObjectName("liste");
    auto* field = new QLineEdit(old);
    field->setObjectName("liste-arama");
    auto* kept = new QLabel("kalan", &window);
    kept->setObjectName("kalan");
    column->addWidget(old);
    column->addWidget(kept);
    window.show();

    QPointer<QWidget> gone(old);
    column->removeWidget(old);
    retireWidget(old);
    EXPECT_FALSE(old->isVisible());
    EXPECT_EQ(window.findChild<QWidget*>("liste"), nullptr);
    EXPECT_EQ(window.findChild<QLineEdit*>("liste-arama"), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("kalan"), kept);
    // A second one shares the window's holder.
    auto* another = new QWidget(&window);
    retireWidget(another);
    EXPECT_EQ(another->parentWidget(), old->parentWidget());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

}  // namespace
