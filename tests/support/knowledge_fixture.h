/*
 * Gives knowledge-base tests a temporary folder as box storage, makers for menu nodes and notes,
 * and a way to read back what was stored. SetUp() points BoxStore at the folder and clears the
 * stores but opens no box: a test calls openBoxes() before putNode() or putItem(), which write
 * straight to the boxes and past the stores and repositories.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "kb/code_list_store.h"
#include "kb/content_item.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/menu_node.h"
#include "kb/menu_repository.h"
#include "kb/menu_store.h"
#include "murv/util/murv_error.h"
#include "support/davo_test.h"

// Readable failure output for lists of ids.
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << "[" << list.join(", ").toStdString() << "]";
}

namespace davo::testing {

// Every knowledge-base store and cache starts unreleased and empty, over boxes in a fresh folder.
struct KnowledgeFixture : DavoTest {
    QTemporaryDir dir;

    void SetUp() override {
        // The base goes first: its reset puts the folders back to the real ones and would undo
        // init() if it came later.
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        resetAll();
    }
    void TearDown() override {
        // Boxes close while their folder still exists; `dir` is removed only when the fixture
        // object is destroyed, after TearDown().
        BoxStore::closeAll();
        resetAll();
        DavoTest::TearDown();
    }
    static void resetAll() {
        ContentStore::resetForTests();
        MenuStore::resetForTests();
        CodeListStore::resetForTests();
        MenuRepository::resetForTests();
        ContentRepository::resetForTests();
        CorruptRecords::reset();
    }

    // The three boxes as start-up opens them.
    static void openBoxes() {
        BoxStore::openBox("menu_nodes");
        BoxStore::openBox("content_items");
        BoxStore::openBox("code_lists");
    }

    static MenuNode node(const QString& id, std::optional<QString> parent = std::nullopt, int order = 0,
                         const QString& title = {}) {
        MenuNode n;
        n.id = id;
        n.title = title.isEmpty() ? id : title;
        n.parentId = std::move(parent);
        n.sortOrder = order;
        return n;
    }
    static ContentItem note(const QString& id, const QString& menu, int order = 0, const QString& text = {}) {
        ContentItem c;
        c.id = id;
        c.menuNodeId = menu;
        c.title = id;
        c.sortOrder = order;
        // A fixed creation time keeps this field the same from run to run.
        c.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        if (!text.isEmpty()) c.noteText = text;
        return c;
    }
    static void putNode(const MenuNode& n) { BoxStore::box("menu_nodes").put(n.id, n.toMap()); }
    static void putItem(const ContentItem& c) { BoxStore::box("content_items").put(c.id, c.toMap()); }

    // Reads a box's record from its file, whatever the stores hold in memory.
    static QVariant onDisk(const QString& box, const QString& key) {
        // A closed box is opened for this one read and closed again, so the call leaves it as it
        // found it.
        if (!BoxStore::isBoxOpen(box)) {
            DataBox& b = BoxStore::openBox(box);
            const QVariant v = b.get(key);
            b.close();
            return v;
        }
        // A MurvError from box() is taken to mean that the box is open as a lazy one, so the read
        // is tried again through lazyBox(); an error from that reaches the test.
        try {
            return BoxStore::box(box).get(key);
        } catch (const murv::MurvError&) {
            return BoxStore::lazyBox(box).get(key);
        }
    }

    static QStringList ids(const QList<MenuNode>& nodes) {
        QStringList out;
        for (const auto& n : nodes) out << n.id;
        return out;
    }
    static QStringList ids(const QList<ContentItem>& items) {
        QStringList out;
        for (const auto& c : items) out << c.id;
        return out;
    }
};

}  // namespace davo::testing
