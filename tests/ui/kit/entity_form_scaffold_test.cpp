/*
 * Follows a press of the save button through the form: field checks first, then the precheck, then
 * the asynchronous save, after which the form closes or stays open with a message. The fixture
 * supplies the precheck and the save as callbacks that count their runs, so a test can tell how
 * far a press got. Its switches are read when the callbacks run, and the future from the navigator
 * tells when the form has closed and with what.
 */
#include "ui/kit/entity_form_scaffold.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "support/ui_test_helpers.h"
#include "ui/kit/text_form_field.h"

using namespace davo;

namespace form_test {

// precheckText is the message that stops a save, with nullopt letting it pass; a non-empty
// failWith makes the save throw; slow keeps it running for a while.
struct FormFixture {
    int prechecks = 0;
    int saves = 0;
    std::optional<QString> precheckText;
    QString failWith;
    bool slow = false;
    TextFormField* name = nullptr;
    EntityFormScaffold* form = nullptr;
    QFuture<QVariant> result;

    // Builds the form with one required field and pushes it. name, form and result may be used
    // only after this call.
    void make(test::ScreenHarness& h) {
        name = new TextFormField("ad", "Ad", "", [](const QString& v) { return requiredField(v); });
        form = new EntityFormScaffold(
            "Yeni eczane", {name},
            [this]() -> std::optional<QString> {
                ++prechecks;
                return precheckText;
            },
            [this]() -> QCoro::Task<void> {
                ++saves;
                if (slow) {
                    QTimer timer;
                    timer.start(50);
                    // Gives control back to the event loop for 50 ms, so a test can act while the
                    // save is still running.
                    co_await timer;
                }
                if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
            });
        result = h.navigator()->push(form, QString());
        test::ScreenHarness::settle();
    }
};

}  // namespace form_test

using form_test::FormFixture;

TEST(RequiredField, BlankIsMissing) {
    EXPECT_EQ(requiredField(std::nullopt), QString("Zorunlu alan"));
    EXPECT_EQ(requiredField(QString("")), QString("Zorunlu alan"));
    // Spaces alone count as blank, the same as no value and an empty text.
    EXPECT_EQ(requiredField(QString("   ")), QString("Zorunlu alan"));
    EXPECT_EQ(requiredField(QString("a")), std::nullopt);
}

TEST(EntityFormScaffold, FieldErrorStopsBeforePrecheckAndPrecheckBeforeSaving) {
    test::ScreenHarness h;
    FormFixture f;
    f.precheckText = QString("Bitiş başlangıçtan önce olamaz.");
    f.make(h);
    // The name is still empty, so the field's own check fails and the precheck is not even asked.
    test::click(f.form, "form-kaydet");
    EXPECT_EQ(f.name->error(), "Zorunlu alan");
    EXPECT_EQ(f.prechecks, 0);

    test::typeInto(f.form, "f-ad", "Merkez");
    test::click(f.form, "form-kaydet");
    EXPECT_EQ(f.name->error(), "");
    EXPECT_EQ(f.prechecks, 1);
    // The precheck ran and returned a message: nothing is saved, the message is shown, and the
    // form can be used again.
    EXPECT_EQ(f.saves, 0);
    EXPECT_FALSE(f.form->isSaving());
    EXPECT_EQ(h.snackTexts(), QStringList({"Bitiş başlangıçtan önce olamaz."}));
}

TEST(EntityFormScaffold, DoubleSaveRunsOnceAndClosesWithTrue) {
    test::ScreenHarness h;
    FormFixture f;
    f.slow = true;
    f.make(h);
    test::typeInto(f.form, "f-ad", "Merkez");
    QPushButton* button = f.form->saveButton();
    test::click(f.form, "form-kaydet");
    EXPECT_TRUE(f.form->isSaving());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty());
    test::click(f.form, "form-kaydet");
    // A click on the disabled button does nothing by itself, so save() is also called directly:
    // the form must refuse a second run on its own.
    f.form->save();
    EXPECT_TRUE(test::waitFor([&] { return f.result.isFinished(); }));
    EXPECT_EQ(f.saves, 1);
    EXPECT_EQ(f.result.result(), QVariant(true));
    // Only the screen beneath is left, so the form was taken off once.
    EXPECT_EQ(h.navigator()->depth(), 1);
}

TEST(EntityFormScaffold, FailedSaveKeepsFormAndMasksHomeFolder) {
    test::ScreenHarness h;
    FormFixture f;
    // The error text holds a full path under the home folder, which the message must show as ~.
    f.failWith = QDir::homePath() + "/.davo/be_eczaneler.murv: disk dolu";
    f.make(h);
    test::typeInto(f.form, "f-ad", "Merkez");
    test::click(f.form, "form-kaydet");
    EXPECT_TRUE(test::waitFor([&] { return !h.snackTexts().isEmpty(); }));
    EXPECT_EQ(h.snackTexts().last(), "Kaydedilemedi: ~/.davo/be_eczaneler.murv: disk dolu");
    EXPECT_FALSE(f.form->isSaving());
    EXPECT_TRUE(f.form->saveButton()->isEnabled());
    EXPECT_EQ(f.form->saveButton()->text(), "Kaydet");
    // After a failure the form stays on top with the typed text, so the user can try again.
    EXPECT_EQ(h.navigator()->top(), f.form);
    EXPECT_EQ(f.name->text(), "Merkez");
}
