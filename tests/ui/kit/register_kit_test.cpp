#include "ui/kit/forms/register_kit.h"

#include <gtest/gtest.h>

#include <QFuture>
#include <QLabel>
#include <QPointer>

#include "support/ui_test_helpers.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/navigator.h"

using namespace davo;

namespace register_kit_test {

struct Record {
    QString id;
    QString name;
};

// What the register did; it outlives the screen, which a pick closes.
struct Log {
    QStringList dialogs, opened, removed;
    QString pickedId;
};

// A register edited in a dialog, as the bank or supplier list is: the dialog is faked.
struct Register : QWidget {
    Register(bool pickMode, Log* log) : pick(pickMode), log(log) {
        EntityListConfig<Record> c;
        c.title = "Kayıtlar";
        c.items = {{"r1", "Birinci"}};
        c.rowBuilder = [this](QWidget* parent, const Record& r, EntityRowActions* actions) {
            auto* card = new RegisterCard(
                "kayit-" + r.id, [this, r] { pick.tap(this, r, [&] { this->log->opened << r.id; }); },
                parent);
            card->setTitle(r.name);
            pick.addRowEnd(card, "kayit-sec", actions);
            return card;
        };
        c.searchTextOf = [](const Record& r) { return r.name; };
        c.itemLabel = [](const Record& r) { return r.name; };
        setDialogOperations<Record>(
            c, this, &pick,
            {[this](QWidget*, const std::optional<Record>& r) -> std::optional<Record> {
                 this->log->dialogs << (r ? r->id : "yeni");
                 return r.value_or(Record{"r2", "İkinci"});
             },
             [this](const Record& r) { this->log->removed << r.id; }});
        list = fillWithList(this, std::move(c));
    }
    ~Register() override {
        if (pick.picked()) log->pickedId = pick.picked()->id;
    }
    RecordPick<Record> pick;
    Log* log;
    EntityListScaffold<Record>* list;
};

}  // namespace register_kit_test

using register_kit_test::Log;
using register_kit_test::Register;

// A list opened to pick hands back the record tapped or added and closes; otherwise a tap opens
// the record and the row keeps its menu.
TEST(RegisterKit, PickModeHandsBackTheRecordInsteadOfOpeningIt) {
    struct Case {
        bool pickMode;
        bool viaAdd;
        QString pickedId;  // empty: nothing picked, the route stays open
        QStringList opened;
        QStringList dialogs;
    };
    const QList<Case> cases = {
        {false, false, "", {"r1"}, {}},
        {false, true, "", {}, {"yeni"}},
        {true, false, "r1", {}, {}},
        {true, true, "r2", {}, {"yeni"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("pick %1 add %2").arg(c.pickMode).arg(c.viaAdd).toStdString());
        Log log;
        test::ScreenHarness h;
        auto* screen = new Register(c.pickMode, &log);
        const QPointer<Register> alive(screen);
        QFuture<QVariant> route = h.navigator()->push(screen);
        h.settle();
        auto* card = test::findByKey<RegisterCard>(screen, "kayit-r1");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(test::findByKey<QLabel>(card, "kayit-sec") != nullptr, c.pickMode);
        const auto* menu = card->findChild<EntityRowActions*>();
        EXPECT_EQ(menu && !menu->isEmpty(), !c.pickMode);
        if (c.viaAdd)
            test::click(screen, "liste-ekle");
        else
            card->tap();
        h.settle();
        EXPECT_EQ(log.opened, c.opened);
        EXPECT_EQ(log.dialogs, c.dialogs);
        EXPECT_EQ(route.isFinished(), !c.pickedId.isEmpty());
        if (!c.pickedId.isEmpty()) {
            EXPECT_EQ(route.result().toString(), c.pickedId);
        }
        delete alive.data();  // a pick has closed and deleted it already
        EXPECT_EQ(log.pickedId, c.pickedId);
    }
}
