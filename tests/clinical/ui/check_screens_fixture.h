/*
 * Common ground for tests of screens that read the drug list and the interaction notes. The static
 * helpers write products, menus and notes as maps into the content boxes, so a test seeds its data
 * first and opens its screen afterwards. The drug repository and the interaction index are shared
 * by the whole process, so both are reset before and after each test. A product can be looked up
 * only once putDrugs has loaded it.
 */
#pragma once

#include <QLabel>
#include <QVariantMap>

#include "clinical/interaction_rules.h"
#include "core/box_store.h"
#include "drugs/paid_drug.h"
#include "drugs/paid_drug_repository.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"

namespace davo::test {

// The drug list and the knowledge base the two check screens read: products in "paid_drugs",
// loaded, and menus and notes in the content boxes, from which the interaction rules come.
struct CheckScreensFixture : ShellFixture {
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        ShellFixture::SetUp();
        PaidDrugRepository::resetForTests();
        InteractionIndex::instance().resetForTests();
        harness = std::make_unique<ScreenHarness>(QSize(900, 800));
    }
    void TearDown() override {
        // The window goes first, so that no screen is still alive while the repository and the
        // index behind it are reset.
        harness.reset();
        PaidDrugRepository::resetForTests();
        InteractionIndex::instance().resetForTests();
        ShellFixture::TearDown();
    }

    // The barcode must be one that putDrugs has already loaded, since the lookup result is
    // dereferenced directly.
    static PaidDrug product(const QString& barcode) {
        return *PaidDrugRepository::instance().lookupBarcode(barcode);
    }
    static QString textOf(QWidget* root, const QString& key) {
        auto* label = findByKey<QLabel>(root, key);
        // A missing label gives a visible text, so the comparison in the test fails with a
        // readable message and no null pointer is followed.
        return label ? label->text() : QStringLiteral("(yok)");
    }

    static QVariantMap drug(const QString& barcode, const QString& name, const QVariantMap& more = {}) {
        QVariantMap m{{"barcode", barcode}, {"name", name}};
        // Inserting replaces an existing key, so an entry in "more" wins over the barcode or name
        // given before it.
        for (auto it = more.begin(); it != more.end(); ++it) m.insert(it.key(), it.value());
        return m;
    }
    static void putDrugs(const QList<QVariantMap>& drugs) {
        DataBox& box = BoxStore::openBox("paid_drugs");
        for (const QVariantMap& m : drugs) box.put(m.value("barcode"), m);
        PaidDrugRepository::instance().load();
    }

    static void putMenu(const QString& id, std::optional<QString> parent, const QString& title) {
        MenuNode n;
        n.id = id;
        n.title = title;
        n.parentId = std::move(parent);
        BoxStore::box("menu_nodes").put(n.id, n.toMap());
    }
    // Passing std::nullopt as the source makes the note unsourced; the default keeps it sourced,
    // so its rule counts.
    static void putNote(const QString& id, const QString& menu, const QString& title, const QString& text,
                        std::optional<QString> source = QStringLiteral("Örnek kaynak"),
                        std::optional<QString> review = std::nullopt) {
        ContentItem c;
        c.id = id;
        c.menuNodeId = menu;
        c.title = title;
        c.noteText = text;
        c.source = std::move(source);
        c.reviewStatus = std::move(review);
        c.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
        BoxStore::box("content_items").put(c.id, c.toMap());
    }
    // A labelled interaction note between two sides.
    static QString rule(const QString& a, const QString& b, const QString& severity) {
        // The marker line comes first, then one "label|value" line per field: sides "Varfarin" and
        // "Dekspantenol" with "X" give the scope "Varfarin ↔ Dekspantenol" and a severity line
        // ending in "|X".
        return QStringLiteral("§§LAB§§\nKapsam|") + a + QStringLiteral(" ↔ ") + b +
               QStringLiteral("\nEtkileşimin Şiddeti ve Risk Kategorisi|") + severity;
    }
};

}  // namespace davo::test
