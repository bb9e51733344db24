/*
 * Drives a list screen for records the way a calling screen would: a fixture owns the records,
 * hands them to the list with callbacks for add, edit, delete and reload, and notes what those
 * callbacks were asked to do. User actions go in through the search field, the add button and the
 * row menus, while scripted answers stand in for the delete dialog. Changes reach the list through
 * the reload callback, so the tests watch the reload count and then read the shown names. The
 * options that choose menu entries must be set before make(), because the configuration is put
 * together there.
 */
#include "ui/kit/entity_list_scaffold.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>
#include <string>

#include "support/ui_test_helpers.h"
#include "utils/platform/app_folders.h"

using namespace davo;
using test::DialogScript;

// Named: coroutine frames may not hold types of an anonymous namespace.
namespace list_test {

struct Record {
    QString name;
};

// A calling screen as a feature would write it: records in a list, reload reads them again.
struct Fixture {
    QList<Record> store;
    int reloads = 0;
    int adds = 0;
    QStringList edited;
    QStringList deleted;
    // Non-empty makes onDelete throw before it touches `deleted` or `store`. It is read at call
    // time, so a test may set it after make().
    QString deleteError;
    bool withEdit = true;
    bool withDelete = true;
    QList<EntityRowAction> extras;
    // Null until make() has pushed the screen; the reload callback and the helpers below go
    // through it.
    EntityListScaffold<Record>* list = nullptr;

    EntityListScaffold<Record>* make(test::ScreenHarness& h) {
        EntityListConfig<Record> c;
        c.title = "Eczaneler";
        c.items = store;
        c.rowBuilder = [](QWidget* parent, const Record& r, EntityRowActions* actions) {
            auto* row = new QWidget(parent);
            // actionsOf() finds a row by this name, so two records with the same name could not be
            // told apart.
            row->setObjectName("satir-" + r.name);
            auto* l = new QHBoxLayout(row);
            l->addWidget(new QLabel(r.name, row), 1);
            l->addWidget(actions);
            return row;
        };
        c.searchTextOf = [](const Record& r) { return r.name; };
        c.itemLabel = [](const Record& r) { return r.name; };
        if (withDelete) {
            // The record comes by value: a coroutine copies its parameters into its frame, so the
            // body doesn't depend on the caller's object.
            c.onDelete = [this](Record r) -> QCoro::Task<void> {
                if (!deleteError.isEmpty()) throw std::runtime_error(deleteError.toStdString());
                deleted << r.name;
                store.removeIf([&](const Record& x) { return x.name == r.name; });
                co_return;
            };
        }
        c.deleteNote = [](const Record&) { return QString("Geri alınamaz."); };
        c.onAdd = [this]() -> QCoro::Task<void> {
            ++adds;
            store << Record{"Yeni"};
            co_return;
        };
        if (withEdit) {
            c.onEdit = [this](Record r) -> QCoro::Task<void> {
                edited << r.name;
                co_return;
            };
        }
        c.onReload = [this] {
            ++reloads;
            list->setItems(store);
        };
        if (!extras.isEmpty()) c.extraActions = [this](const Record&) { return extras; };
        c.emptyText = "Henüz eczane yok.";
        c.addTooltip = "Eczane ekle";
        c.searchHint = "Ara";
        list = h.push(new EntityListScaffold<Record>(c));
        return list;
    }

    QStringList shownNames() const {
        QStringList names;
        // Shown indexes are positions in the full items() list, not among the filtered rows.
        for (int i : list->shownIndexes()) names << list->items()[i].name;
        return names;
    }
    QString emptyText() const { return test::findByKey<QLabel>(list, "liste-bos")->text(); }
    bool emptyShown() const { return test::findByKey<QLabel>(list, "liste-bos")->isVisible(); }
    bool searchShown() const { return list->searchField()->isVisible(); }
    EntityRowActions* actionsOf(const QString& name) const {
        auto* row = test::findByKey(list, "satir-" + name);
        return row ? row->findChild<EntityRowActions*>() : nullptr;
    }
};

}  // namespace list_test

using list_test::Fixture;
using list_test::Record;

TEST(EntityListScaffold, SearchUsesTurkishKeys) {
    test::ScreenHarness h;
    Fixture f;
    f.store = {{"Isparta Eczanesi"}, {"IŞIK"}, {"Işık"}, {"Merkez"}};
    f.make(h);
    struct Case {
        QString query;
        QStringList shown;
    };
    // Case and outer spaces don't count, so "  ISPARTA " finds "Isparta Eczanesi". Dotted and
    // dotless i count as the same letter, so "işik" finds both "IŞIK" and "Işık"; ş and s stay
    // apart, so "isik" finds nothing.
    const QList<Case> cases = {
        {"  ISPARTA ", {"Isparta Eczanesi"}},
        {"işik", {"IŞIK", "Işık"}},
        {"ışık", {"IŞIK", "Işık"}},
        {"isik", {}},
        {"", {"Isparta Eczanesi", "IŞIK", "Işık", "Merkez"}},
    };
    for (const Case& c : cases) {
        test::typeInto(f.list, "liste-arama", c.query);
        EXPECT_EQ(f.shownNames(), c.shown) << c.query.toStdString();
        EXPECT_EQ(f.list->rows().size(), c.shown.size());
    }
    test::typeInto(f.list, "liste-arama", "zzz");
    EXPECT_TRUE(f.emptyShown());
    EXPECT_EQ(f.emptyText(), "Aramanıza uyan kayıt yok.");
}

TEST(EntityListScaffold, EmptyListAndQueryThatOutlivesTheRecords) {
    test::ScreenHarness h;
    Fixture f;
    f.make(h);
    EXPECT_TRUE(f.emptyShown());
    EXPECT_EQ(f.emptyText(), "Henüz eczane yok.");
    EXPECT_FALSE(f.searchShown());
    EXPECT_EQ(test::findByKey(f.list, "liste-ekle")->toolTip(), "Eczane ekle");

    f.list->setItems({{"Merkez"}});
    EXPECT_TRUE(f.searchShown());
    test::typeInto(f.list, "liste-arama", "mer");
    // Emptying the list hides the search field but keeps the query "mer", so the message is the
    // one for no match, not the one for an empty list.
    f.list->setItems({});
    EXPECT_FALSE(f.searchShown());
    EXPECT_EQ(f.emptyText(), "Aramanıza uyan kayıt yok.");
    f.list->setItems({{"Merkez"}, {"Çarşı"}});
    EXPECT_EQ(f.shownNames(), QStringList({"Merkez"}));
}

TEST(EntityListScaffold, RowMenuHoldsOnlyGivenEntries) {
    struct Case {
        bool edit, del, extra;
        QStringList entries;
    };
    // Edit comes first, extra actions in the middle and delete last; a missing callback leaves its
    // entry out.
    const QList<Case> cases = {
        {false, false, false, {}},
        {false, true, false, {"Sil"}},
        {true, true, true, {"Düzenle", "Paylaş", "Sil"}},
    };
    for (const Case& c : cases) {
        test::ScreenHarness h;
        Fixture f;
        f.store = {{"A"}};
        f.withEdit = c.edit;
        f.withDelete = c.del;
        if (c.extra) f.extras = {{"Paylaş", [] {}}};
        f.make(h);
        EntityRowActions* actions = f.actionsOf("A");
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->entries(), c.entries);
        EXPECT_EQ(actions->isVisible(), !c.entries.isEmpty());
        if (c.entries.isEmpty()) {
            EXPECT_EQ(actions->size(), QSize(0, 0));
        }
    }
}

TEST(EntityListScaffold, AddAndEditReloadAfterwards) {
    test::ScreenHarness h;
    Fixture f;
    f.store = {{"A"}};
    f.make(h);
    test::click(f.list, "liste-ekle");
    EXPECT_TRUE(test::waitFor([&] { return f.reloads == 1; }));
    EXPECT_EQ(f.shownNames(), QStringList({"A", "Yeni"}));
    f.actionsOf("A")->choose("Düzenle");
    // The edit callback leaves the store unchanged, yet a second reload is expected: reloading
    // follows the callback, not a difference in the records.
    EXPECT_TRUE(test::waitFor([&] { return f.reloads == 2; }));
    EXPECT_EQ(f.edited, QStringList({"A"}));
}

TEST(EntityListScaffold, DeleteAsksFirstAndReportsFailure) {
    test::ScreenHarness h;
    Fixture f;
    f.store = {{"A"}, {"B"}};
    f.make(h);
    QString message;
    DialogScript script;
    // The answers are used up in order, one per "Sil" chosen below: closed, cancelled, confirmed,
    // and confirmed again for the delete that fails.
    script.dismiss()
        .press("dialog-cancel")
        .then([&](QDialog& d) {
            message = DialogScript::textOf(d, "dialog-message");
            DialogScript::pressButton(d, "dialog-confirm");
        })
        .press("dialog-confirm");

    // Closed without choosing, then cancelled: nothing deleted, nothing reloaded.
    f.actionsOf("A")->choose("Sil");
    f.actionsOf("A")->choose("Sil");
    test::ScreenHarness::settle();
    EXPECT_TRUE(f.deleted.isEmpty());
    EXPECT_EQ(f.reloads, 0);

    f.actionsOf("A")->choose("Sil");
    EXPECT_TRUE(test::waitFor([&] { return f.reloads == 1; }));
    EXPECT_EQ(message, "\"A\" kalıcı olarak silinecek.\n\nGeri alınamaz.");
    EXPECT_EQ(f.shownNames(), QStringList({"B"}));

    // The home folder in an error is shown as "~", so the path becomes "~/Belgeler/b.murv" in the
    // snack bar.
    f.deleteError = QDir::homePath() + "/Belgeler/b.murv kilitli";
    f.actionsOf("B")->choose("Sil");
    EXPECT_TRUE(test::waitFor([&] { return !h.snackTexts().isEmpty(); }));
    EXPECT_EQ(h.snackTexts().last(), "\"B\" silinemedi: ~/Belgeler/b.murv kilitli");
    EXPECT_EQ(f.reloads, 1);
    EXPECT_EQ(f.shownNames(), QStringList({"B"}));
    EXPECT_EQ(script.unexpected(), 0);
}

// The dialog opens for "A" in the first row, and the swap puts "B" there before the answer.
// Deleting "A" all the same shows that the record is kept, not its position.
TEST(EntityListScaffold, AReloadWhileTheDialogIsOpenKeepsTheChosenRecord) {
    test::ScreenHarness h;
    Fixture f;
    f.store = {{"A"}, {"B"}};
    f.make(h);
    DialogScript script;
    script.then([&](QDialog& d) {
        // Something else reloads the list meanwhile, in another order.
        f.list->setItems({{"B"}, {"A"}});
        DialogScript::pressButton(d, "dialog-confirm");
    });
    f.actionsOf("A")->choose("Sil");
    EXPECT_TRUE(test::waitFor([&] { return f.reloads == 1; }));
    EXPECT_EQ(f.deleted, QStringList({"A"}));
    EXPECT_EQ(f.shownNames(), QStringList({"B"}));
}

// The list's add button, the one a register screen lays out by hand and a button with text made
// only once its screen is on view are placed alike.
TEST(EntityListScaffold, AddButtonRisesAboveASnackBar) {
    for (const char* kind : {"list", "floatingAddButton", "floatingTextButton made later"}) {
        SCOPED_TRACE(kind);
        test::ScreenHarness h;
        Fixture f;
        f.store = {{"A"}};
        QWidget* add = nullptr;
        // `kind` is a const char*, so one side must be a std::string for the text to be compared,
        // not the pointers.
        if (kind == std::string("floatingAddButton")) {
            auto* screen = new QWidget;
            add = floatingAddButton(screen, "kayit-ekle", "Ekle", [] {});
            h.push(screen);
        } else if (kind == std::string("list")) {
            f.make(h);
            add = test::findByKey(f.list, "liste-ekle");
        } else {
            auto* screen = new QWidget;
            h.push(screen);
            add = floatingTextButton(
                screen, "kayit-gonder", "upload", "Gönder", [] {}, 150);
            // Qt keeps a child hidden when it is added to a parent already on view, so this button
            // needs its own show().
            add->show();
            EXPECT_EQ(add->width(), 150);
        }
        const QWidget* screen = add->parentWidget();
        // Both corners are QRect corners, so the usual one-pixel offset cancels out: in a screen
        // 400 wide the right edge is 399 and the button's is 383, 16 less.
        EXPECT_EQ(add->geometry().bottomRight() + QPoint(16, 16), screen->rect().bottomRight());
        const int resting = add->y();
        h.snackBars()->show("Kaydedilemedi: x", 10000);
        const QRect bar = h.snackBars()->barRect();
        ASSERT_FALSE(bar.isEmpty());
        // Button and bar are compared in global coordinates. y + height is the first row below the
        // button, so strictly less leaves at least one free row above the bar.
        EXPECT_LT(add->mapToGlobal(QPoint(0, add->height())).y(), bar.top());
        h.snackBars()->hideCurrent();
        EXPECT_EQ(add->y(), resting);
    }
}
