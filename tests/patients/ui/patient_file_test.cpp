/*
 * Drives the patient's file and the visit form through real widgets and checks the outcome on the
 * labels shown and in what the repository has stored. The fixture opens the boxes, a screen
 * harness and the vault, and puts a recording output in the place of the printer. Tests store
 * patients and visits through the repository, push a screen, then click, type or trigger its
 * actions. Modal dialogs are answered by a script set up before the click that opens them, since
 * that click does not return until the dialog is done. After a navigation, settle() runs before
 * the next screen is looked at.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "patients/patient_test_fixture.h"
#include "patients/ui/patient_detail_screen.h"
#include "patients/ui/patient_form_screen.h"
#include "patients/ui/patient_list_screen.h"
#include "patients/ui/patient_visit_form_screen.h"
#include "support/recording_pdf_output.h"
#include "support/ui_test_helpers.h"
#include "utils/pdf_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/tr_date.h"

using namespace davo;
using namespace davo::test;

namespace {

// The patient's file and its visit form over an open vault; the clock stands at 10 March 2026, 09:00.
struct PatientFileTest : PatientFixture {
    // Owned through a pointer so that TearDown can destroy the window and its screens at a chosen
    // moment, ahead of the base fixture's clean-up.
    std::unique_ptr<ScreenHarness> harness;
    // Shared with PdfOutput, which the screens print through, while the tests read what arrived
    // and set failWith here. GoogleTest builds a new fixture object for each test, so the lists
    // start empty.
    std::shared_ptr<davo::testing::RecordingPdfOutput> output =
        std::make_shared<davo::testing::RecordingPdfOutput>();

    // The base comes first because it opens the boxes and pins the clock. It leaves the vault
    // locked, so openWith() must run before a test adds a patient.
    void SetUp() override {
        PatientFixture::SetUp();
        harness = std::make_unique<ScreenHarness>();
        openWith();
        PdfOutput::setInstance(output);
    }
    // Reverse order of SetUp: the screens go while the vault and the boxes are still open, then
    // the base locks and closes them.
    void TearDown() override {
        harness.reset();
        PatientFixture::TearDown();
    }
    Navigator* nav() const { return harness->navigator(); }
    // Null when another kind of screen is on top, so comparing the result with a known pointer
    // also proves that the navigation came back to that same screen.
    PatientDetailScreen* detail() const { return qobject_cast<PatientDetailScreen*>(nav()->top()); }
    PatientVisitFormScreen* visitForm() const { return qobject_cast<PatientVisitFormScreen*>(nav()->top()); }
    PatientDetailScreen* open(const Patient& p) { return harness->push(new PatientDetailScreen(p.id)); }
    // Stores a visit with an empty type and the given measurements. The returned copy keeps its
    // id, so a test can change it and save it again, which replaces the stored visit instead of
    // adding a second one.
    PatientVisit visitOn(const Patient& p, const QDateTime& date, QMap<QString, double> values = {}) {
        PatientVisit v = repo.newVisit(p.id, QString());
        v.date = date;
        v.measurements = values;
        repo.saveVisit(v);
        return v;
    }
    // Texts of the labels below root that carry this object name. Tests compare the whole list, so
    // a missing, extra or misplaced row fails.
    static QStringList texts(QWidget* root, const QString& key) {
        QStringList out;
        for (auto* l : root->findChildren<QLabel*>(key)) out << l->text();
        return out;
    }
    // Takes hidden labels too, because findChildren looks at the object tree and not at
    // visibility.
    static QStringList allTexts(QWidget* root) {
        QStringList out;
        for (auto* l : root->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // The placeholder stands for a label that does not exist, so the comparison fails with a
    // readable text instead of following a null pointer.
    static QString textOf(QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        return l ? l->text() : QStringLiteral("<yok>");
    }
    // Menu actions are QObjects but not widgets, so they are looked up by type and object name
    // directly. Gives null when nothing matches.
    template <typename T = QAction>
    static T* action(QWidget* root, const QString& key) {
        return root->findChild<T*>(key);
    }
};

}  // namespace

// No patient is stored here, so the id cannot be resolved. The edit button is still built in that
// case, only not visible, which is why it can be looked up and asked.
TEST_F(PatientFileTest, AnUnknownIdShowsOnlyThatThePatientIsNotFound) {
    PatientDetailScreen* d = harness->push(new PatientDetailScreen("yok"));
    EXPECT_EQ(textOf(d, "patient-missing"), "Hasta bulunamadı.");
    EXPECT_TRUE(findByKey(d, "patient-missing")->isVisible());
    EXPECT_FALSE(findByKey(d, "edit-patient")->isVisible());  // no title bar
}

// The flag compares days, not times. With the clock at 10 March 09:00, offset 0 gives 10 March
// 19:00, still ten hours ahead but already flagged; -3 gives 7 March, flagged; 1 gives 11 March,
// not flagged.
TEST_F(PatientFileTest, TheNextFollowUpIsFlaggedFromItsDayOn) {
    for (const auto& [offsetDays, flagged] : QList<std::pair<int, bool>>{{0, true}, {-3, true}, {1, false}}) {
        // Adding 10 keeps the number positive and the codes distinct: H-10, H-7 and H-11.
        Patient p = addPatient(QStringLiteral("H-%1").arg(offsetDays + 10), "Ayşe");
        p.nextFollowUp = start.addDays(offsetDays).addSecs(10 * 3600);  // later today for offset 0
        repo.update(p);
        PatientDetailScreen* d = open(*repo.byId(p.id));
        const QString next = textOf(d, "detail-next");
        EXPECT_EQ(next,
                  "Sonraki takip: " + formatDateLong(*p.nextFollowUp) + (flagged ? " (geldi/gecikti)" : ""))
            << offsetDays;
        // The property is checked beside the text, so the wording and the state kept on the label
        // cannot drift apart.
        EXPECT_EQ(findByKey(d, "detail-next")->property("due").toBool(), flagged);
        nav()->pop();
        ScreenHarness::settle();
    }
}

// Two visits with partly different measurements show that the latest values are picked per
// measurement and not per visit.
TEST_F(PatientFileTest, TheFileShowsHealthMedicationsLatestValuesAndVisits) {
    Patient p = addPatient("H-0001", "Ayşe", "Kaya");
    p.birthDate = QDate(1956, 5, 1);
    p.gender = "Kadın";
    p.followTypes = {"Hipertansiyon"};
    // Empty parts must vanish together with their separator: the first entry is expected as just
    // "Beloc", the second with all four parts and the last one in brackets.
    p.medications = {{"Beloc", "", "", ""}, {"Glifor", "1000 mg", "akşam", "tok"}};
    p.consentAt = QDateTime(QDate(2025, 11, 3), QTime(10, 0));
    repo.update(p);
    visitOn(p, start.addDays(-40), {{"weight", 72.0}, {"temp", 36.6}, {"sys", 140}});
    PatientVisit newest = visitOn(p, start.addDays(-5), {{"sys", 120}, {"dia", 80}, {"inr", 2.5}});
    newest.referral = true;
    // A note of blanks only must leave no trace in the visit's subtitle, checked at the end of
    // this test.
    newest.patientNote = "  ";
    repo.saveVisit(newest);

    PatientDetailScreen* d = open(p);
    EXPECT_EQ(textOf(d, "detail-name"), "Ayşe Kaya");
    // Born on 1 May 1956 and seen on 10 March 2026: 70 calendar years apart, but the birthday is
    // still to come, so 69.
    EXPECT_EQ(textOf(d, "detail-line"), "H-0001 · 69 yaş · Kadın");
    EXPECT_EQ(textOf(d, "detail-follow"), "Takip: Hipertansiyon");
    // Only the consent date is stored: its row, then the note that nothing else is.
    const QStringList health = allTexts(findByKey(d, "health-card"));
    EXPECT_EQ(health, QStringList({"Sağlık bilgileri", "KVKK rızası", "03.11.2025", "Kayıtlı bilgi yok."}));
    // Without notes the card is not built at all, rather than shown empty.
    EXPECT_FALSE(findByKey(d, "notes-card"));
    EXPECT_EQ(texts(d, "med-line"), QStringList({"Beloc", "Glifor · 1000 mg · akşam · (tok)"}));

    const QString late = formatDateShort(start.addDays(-5));
    const QString early = formatDateShort(start.addDays(-40));
    // The systolic value is in both visits and the newer 120 of 5 March wins over 140. Weight and
    // temperature exist only in the visit of 29 January, so they keep that date. The order is not
    // the alphabetical one of the QMap keys, and whole numbers lose their decimals: 72.0 becomes
    // 72.
    EXPECT_EQ(texts(d, "latest-chip"),
              QStringList({"Sistolik tansiyon: 120 mmHg · " + late, "Diyastolik tansiyon: 80 mmHg · " + late,
                           "INR: 2,5 · " + late, "Kilo: 72 kg · " + early, "Ateş: 36,6 °C · " + early}))
        << texts(d, "latest-chip").join("|").toStdString();
    // Still two, although the newer visit was saved twice: the second save replaced it by its id.
    EXPECT_EQ(textOf(findByKey(d, "visits-card"), "card-title"), "Takip kayıtları (2)");
    QWidget* entry = findByKey(d, "visit-" + newest.id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(findByKey(entry, "visit-subtitle")->toolTip(),
              "Sist. 120 · Diyast. 80 · INR 2,5 · Hekime yönlendirildi");
}

// The counterpart of the filled file: the health, medication and visit sections stay and say that
// they are empty, while the card of latest values is left out.
TEST_F(PatientFileTest, AnEmptyHealthRecordSaysConsentWasNotTaken) {
    Patient p = addPatient("H-0001", "Ali");
    p.notes = "Kızı ile gelir";
    repo.update(p);
    PatientDetailScreen* d = open(p);
    EXPECT_EQ(allTexts(findByKey(d, "health-card")),
              QStringList({"Sağlık bilgileri", "KVKK rızası", "Alınmadı", "Kayıtlı bilgi yok."}));
    EXPECT_EQ(textOf(d, "notes-text"), "Kızı ile gelir");
    EXPECT_EQ(texts(d, "med-line"), QStringList{"İlaç kaydı yok."});
    EXPECT_FALSE(findByKey(d, "latest-card"));
    EXPECT_EQ(textOf(d, "visits-none"), "Henüz takip kaydı yok.");
}

// The patient's next follow-up comes from the visits. Deleting the newest one, which asked for 9
// April, must bring back 20 March from the visit before it.
TEST_F(PatientFileTest, DeletingAVisitAsksAndMovesTheNextFollowUp) {
    Patient p = addPatient("H-0001", "Ali");
    addVisit(p, start.addDays(-20), start.addDays(10));
    PatientVisit newest = addVisit(p, start.addDays(-2), start.addDays(30));
    PatientDetailScreen* d = open(*repo.byId(p.id));
    QString asked;
    {
        DialogScript script;
        // Answers are used in the order they are queued: the first dialog is dismissed, the second
        // confirmed.
        script.dismiss();
        script.then([&](QDialog& dialog) {
            asked = DialogScript::textOf(dialog, "dialog-text");
            DialogScript::pressButton(dialog, "dialog-confirm");
        });
        action(d, "visit-delete-" + newest.id)->trigger();  // dismissed: kept
        EXPECT_EQ(repo.visitsOf(p.id).size(), 2);
        action(d, "visit-delete-" + newest.id)->trigger();
    }
    EXPECT_EQ(asked, formatDateShort(newest.date) + " tarihli kayıt silinecek.");
    EXPECT_EQ(repo.visitsOf(p.id).size(), 1);
    // Both the stored patient and the screen that was already open must follow; the screen is not
    // pushed again.
    EXPECT_EQ(*repo.byId(p.id)->nextFollowUp, start.addDays(10));
    EXPECT_EQ(textOf(d, "detail-next"), "Sonraki takip: " + formatDateLong(start.addDays(10)));
}

// Starts from the list, so that after the deletion there is a screen to return to, whose tiles
// must have followed as well.
TEST_F(PatientFileTest, PassiveAndBackAgainThenDeletingThePatientAsksOnceAndRemovesItsVisits) {
    Patient p = addPatient("H-0001", "Ali", "Kaya");
    addVisit(p, start.addDays(-2), std::nullopt);
    addPatient("H-0002", "Veli");
    PatientListScreen* list = harness->push(new PatientListScreen);
    QTest::mouseClick(list->findChildren<QWidget*>("patient-tile").first(), Qt::LeftButton);
    ScreenHarness::settle();
    PatientDetailScreen* d = detail();
    ASSERT_TRUE(d);
    // The action names what it will do, so its text is the opposite of the current state and flips
    // with each trigger.
    EXPECT_EQ(d->activeAction()->text(), "Pasife al (takip bitti)");
    d->activeAction()->trigger();
    EXPECT_FALSE(repo.byId(p.id)->active);
    // This patient has no birth date or gender, so those parts drop out of the line.
    EXPECT_EQ(textOf(d, "detail-line"), "H-0001 · Pasif");
    EXPECT_EQ(d->activeAction()->text(), "Yeniden aktif yap");
    d->activeAction()->trigger();
    EXPECT_TRUE(repo.byId(p.id)->active);

    QString asked;
    {
        DialogScript script;
        script.then([&](QDialog& dialog) {
            for (auto* l : dialog.findChildren<QLabel*>()) asked += l->text() + "|";
            DialogScript::pressButton(dialog, "dialog-confirm");
        });
        d->deleteAction()->trigger();
        // Exactly one dialog: the visits are covered by the same question and bring up no second
        // one.
        EXPECT_EQ(script.answered(), 1);
        EXPECT_EQ(script.unexpected(), 0);
    }
    EXPECT_TRUE(asked.contains("H-0001 · Ali Kaya"));
    EXPECT_TRUE(asked.contains("Tüm takip kayıtları da kalıcı olarak silinir. Bu işlem geri alınamaz."));
    ScreenHarness::settle();
    EXPECT_FALSE(repo.byId(p.id));
    // The other patient has no visits, so an empty box means that those of the deleted patient are
    // gone.
    EXPECT_EQ(visitBox().length(), 0);
    EXPECT_EQ(nav()->top(), list);
    EXPECT_EQ(list->findChildren<QWidget*>("patient-tile").size(), 1);
}

// Goes through the print dialog three times: cancelled, printed for one visit, and shared for the
// whole file. The names typed into the dialog become the defaults of the next print only when it
// is confirmed.
TEST_F(PatientFileTest, PrintingAsksForTheNamesStoresThemTrimmedAndHandsTheCardOn) {
    Patient p = addPatient("H-0001", "Ayşe");
    PatientVisit v = addVisit(p, start.addDays(-3), std::nullopt);
    lock.setPrintDefaults("Şifa", "Ecz. Ali");
    PatientDetailScreen* d = open(p);
    {
        DialogScript script;
        script.then([](QDialog& dialog) {
            EXPECT_EQ(DialogScript::textOf(dialog, "print-pharmacy"), "Şifa");
            DialogScript::fill(dialog, "print-pharmacy", "Vazgeçilen");
            DialogScript::pressButton(dialog, "dialog-cancel");
        });
        click(d, "print-patient");
    }
    EXPECT_EQ(lock.pharmacyName(), "Şifa");  // a cancelled print stores nothing
    EXPECT_TRUE(output->printed.isEmpty() && output->shared.isEmpty());

    QString title;
    {
        DialogScript script;
        script.then([&](QDialog& dialog) {
            title = dialog.windowTitle();
            DialogScript::fill(dialog, "print-pharmacy", "  Deva Eczanesi ");
            DialogScript::fill(dialog, "print-pharmacist", " Ecz. Ayşe Kaya  ");
            DialogScript::pressButton(dialog, "print-print");
        });
        // This action belongs to a single visit, unlike the "print-patient" button used before and
        // after it.
        action(d, "visit-print-" + v.id)->trigger();
    }
    EXPECT_EQ(lock.pharmacyName(), "Deva Eczanesi");
    EXPECT_EQ(lock.pharmacistName(), "Ecz. Ayşe Kaya");
    ASSERT_EQ(output->printed.size(), 1);
    EXPECT_EQ(output->printed[0].name, "Hasta Kartı H-0001.pdf");
    // The text is read back out of the PDF, which proves that the typed pharmacy name reached the
    // card and not only the stored defaults.
    const QString text = extractPdfPages(output->printed[0].pdf).join("\n");
    EXPECT_TRUE(text.contains("Deva Eczanesi"));
    EXPECT_TRUE(text.contains(formatDateLong(v.date)));  // the one-visit card

    // A code that would change the path is made harmless in the offered name.
    p.code = "../H:1/2";
    repo.update(p);
    // The patient was changed through the repository and not through this screen, so the screen is
    // rebuilt before it prints again.
    d->rebuild();
    {
        DialogScript script;
        script.press("print-share");
        click(d, "print-patient");
    }
    ASSERT_EQ(output->shared.size(), 1);
    // The leading "../" comes out as two underscores, the colon and the slash as one each.
    EXPECT_EQ(output->shared[0].name, "Hasta Kartı __H_1_2.pdf");
}

// Two failures at different stages share one message prefix: first the card cannot be made because
// its font is not found, then the card is made but the output refuses it.
TEST_F(PatientFileTest, AFailingCardOrOutputIsReported) {
    Patient p = addPatient("H-0001", "Ayşe");
    PatientDetailScreen* d = open(p);
    QTemporaryDir empty;
    AssetBundle::setRoot(empty.path());
    {
        DialogScript script;
        script.press("print-print");
        click(d, "print-patient");
    }
    // The root is static and outlives this test. It is put back before the ASSERT, which would
    // leave the function at once on failure, and before the second print, which must get as far as
    // the output.
    AssetBundle::setRoot(QString());
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Çıktı hazırlanamadı: "));
    EXPECT_TRUE(harness->snackTexts().last().contains("NotoSans-Regular.ttf"));
    output->failWith = "Yazıcı yok.";
    {
        DialogScript script;
        script.press("print-share");
        click(d, "print-patient");
    }
    EXPECT_EQ(harness->snackTexts().last(), "Çıktı hazırlanamadı: Yazıcı yok.");
    EXPECT_TRUE(output->printed.isEmpty());
}

// The form returns to the very same file screen, which has to show the new name by itself. The
// last name was not touched and stays as addPatient() set it.
TEST_F(PatientFileTest, TheEditButtonOpensThePatientFormAndTheFileFollowsItsSave) {
    Patient p = addPatient("H-0001", "Ali");
    PatientDetailScreen* d = open(p);
    click(d, "edit-patient");
    auto* form = qobject_cast<PatientFormScreen*>(nav()->top());
    ASSERT_TRUE(form);
    typeInto(form, "f-first", "  Veli ");
    click(form, "save-patient");
    ScreenHarness::settle();
    ASSERT_EQ(detail(), d);
    EXPECT_EQ(repo.byId(p.id)->firstName, "Veli");
    EXPECT_EQ(textOf(d, "detail-name"), "Veli Yılmaz");
}

// ---- the visit form ----

TEST_F(PatientFileTest, ANewVisitStartsWithTheOnlyFollowTypeAndOffersOwnAndOldTypes) {
    // One patient's follow types with what the drop-down should then hold. An empty expectedType
    // means that nothing is preselected.
    struct Case {
        QStringList types;
        QString other;
        QString expectedType;
        QStringList options;  // empty: no drop-down
    };
    // A single type is preselected; with two the choice stays open. "Diğer" gives way to the
    // patient's own text, trimmed to "Gut", but stays itself when that text is blank. With no
    // types there is no drop-down.
    const QList<Case> cases{
        {{"Diyabet"}, "", "Diyabet", {"Diyabet"}},
        {{"Diyabet", "Diğer"}, "  Gut ", "", {"Diyabet", "Gut"}},
        {{"Diğer"}, " ", "Diğer", {"Diğer"}},
        {{}, "", "", {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        Patient p = addPatient(QStringLiteral("H-%1").arg(++n), "Ali");
        p.followTypes = c.types;
        p.followTypeOther = c.other;
        // The changed patient is never written to the repository: the form works from the object
        // it is given.
        auto* f = harness->push(new PatientVisitFormScreen(p, std::nullopt));
        auto* type = findByKey<QComboBox>(f, "v-type");
        ASSERT_EQ(type != nullptr, !c.options.isEmpty()) << n;
        if (type) {
            QStringList options;
            for (int i = 0; i < type->count(); ++i) options << type->itemText(i);
            EXPECT_EQ(options, c.options) << n;
            EXPECT_EQ(type->currentText(), c.expectedType) << n;
        }
        nav()->pop();
        ScreenHarness::settle();
    }
    // A stored type the patient no longer has is still offered and shown.
    Patient p = addPatient("H-0009", "Ali");
    p.followTypes = {"Astım / KOAH"};
    // The visit is only built, not saved. Its type joins the patient's single one, which makes two
    // options.
    PatientVisit old = repo.newVisit(p.id, "Tiroid");
    auto* f = harness->push(new PatientVisitFormScreen(p, old));
    auto* type = findByKey<QComboBox>(f, "v-type");
    EXPECT_EQ(type->count(), 2);
    EXPECT_EQ(type->currentText(), "Tiroid");
}

// Rejected input must leave the form open and the stored visit unchanged. Later, emptying a field
// must remove its measurement while the fields left alone keep theirs.
TEST_F(PatientFileTest, MeasurementsAreReadWithACommaCheckedAndAClearedOneIsRemoved) {
    Patient p = addPatient("H-0001", "Ali");
    PatientVisit v = visitOn(p, start.addDays(-1), {{"weight", 7.5}, {"sys", 130}});
    auto* f = harness->push(new PatientVisitFormScreen(p, v));
    EXPECT_EQ(findByKey<QLineEdit>(f, "m-weight")->text(), "7,5");
    for (const auto& [text, error] : QList<std::pair<QString, QString>>{
             {"-1", "Geçerli sayı girin"}, {"abc", "Geçerli sayı girin"}, {"0", ""}, {" 2,5 ", ""}}) {
        typeInto(f, "m-inr", text);
        f->save();
        // An error label that exists but is hidden counts as no error. It is read before settle(),
        // while the form can still be asked even if the save has closed it.
        EXPECT_EQ(findByKey<QLabel>(f, "m-inr-hata")->isVisible() ? textOf(f, "m-inr-hata") : QString(),
                  error)
            << text.toStdString();
        if (error.isEmpty()) break;  // saved and closed
        EXPECT_FALSE(repo.visitsOf(p.id).first().measurements.contains("inr"));
    }
    ScreenHarness::settle();
    PatientVisit stored = repo.visitsOf(p.id).first();
    EXPECT_EQ(stored.measurements.value("inr"), 0.0);

    // Starts again from the stored visit, so that the form opens with the values of the first
    // save.
    f = harness->push(new PatientVisitFormScreen(p, stored));
    typeInto(f, "m-inr", "");
    typeInto(f, "m-pulse", "7,5");
    click(f, "save-visit");
    ScreenHarness::settle();
    stored = repo.visitsOf(p.id).first();
    EXPECT_FALSE(stored.measurements.contains("inr"));
    EXPECT_EQ(stored.measurements.value("pulse"), 7.5);
    EXPECT_EQ(stored.measurements.value("weight"), 7.5);
    EXPECT_EQ(stored.measurements.value("sys"), 130);
}

// The days count from the visit and not from the clock: 1 March plus 30 is 31 March, whereas
// counting from today would give 9 April.
TEST_F(PatientFileTest, QuickFollowUpsCountCalendarDaysFromTheVisitAndCanBeCleared) {
    Patient p = addPatient("H-0001", "Ali");
    PatientVisit v = visitOn(p, QDateTime(QDate(2026, 3, 1), QTime(15, 30)));
    auto* f = harness->push(new PatientVisitFormScreen(p, v));
    // isVisibleTo() asks whether the widget would show if the form did, so the answer depends on
    // the form's own hiding and not on the window.
    EXPECT_FALSE(findByKey(f, "fu-clear")->isVisibleTo(f));
    EXPECT_FALSE(findByKey(f, "fu-text")->isVisibleTo(f));
    click(f, "fu-30");
    EXPECT_EQ(textOf(f, "fu-text"), "Takip: 31 Mart 2026");
    EXPECT_TRUE(findByKey(f, "fu-clear")->isVisibleTo(f));
    click(f, "fu-clear");
    EXPECT_FALSE(findByKey(f, "fu-clear")->isVisibleTo(f));
    click(f, "fu-7");
    click(f, "save-visit");
    ScreenHarness::settle();
    // Seven days after 1 March 15:30 is 8 March at midnight: the visit's time of day is dropped.
    // That day already lies before the pinned clock and is accepted all the same.
    EXPECT_EQ(*repo.visitsOf(p.id).first().nextFollowUp, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
    // Saving the visit carries its follow-up over to the patient.
    EXPECT_EQ(*repo.byId(p.id)->nextFollowUp, QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
}

// Switching the referral off hides the reason without the test clearing it, so the save itself
// must leave the typed text out.
TEST_F(PatientFileTest, TextsAreStoredTrimmedAndASwitchedOffReferralDropsItsReason) {
    Patient p = addPatient("H-0001", "Ali");
    PatientDetailScreen* d = open(p);
    click(d, "add-visit");
    auto* f = visitForm();
    ASSERT_TRUE(f);
    EXPECT_FALSE(findByKey(f, "v-referralReason")->isVisibleTo(f));
    click(f, "v-referral");
    typeInto(f, "v-referralReason", "Nefroloji");
    click(f, "v-referral");
    EXPECT_FALSE(findByKey(f, "v-referralReason")->isVisibleTo(f));
    findByKey<QPlainTextEdit>(f, "v-patientNote")->setPlainText("  Tuzu azaltın. ");
    findByKey<QPlainTextEdit>(f, "v-internal")->setPlainText(" iç ");
    click(f, "save-visit");
    ScreenHarness::settle();
    ASSERT_EQ(detail(), d);
    const PatientVisit stored = repo.visitsOf(p.id).first();
    EXPECT_FALSE(stored.referral);
    EXPECT_EQ(stored.referralReason, "");
    EXPECT_EQ(stored.patientNote, "Tuzu azaltın.");
    EXPECT_EQ(stored.internalNote, "iç");
    // The date was not touched in the form, so a new visit takes the pinned clock's time.
    EXPECT_EQ(stored.date, start);
    EXPECT_EQ(textOf(findByKey(d, "visits-card"), "card-title"), "Takip kayıtları (1)");
}

// Leaving with a changed field must not write, and a save that fails must keep the form, and with
// it the user's input, on the screen.
TEST_F(PatientFileTest, GoingBackStoresNothingAndAFailedSaveCanBeTriedAgain) {
    Patient p = addPatient("H-0001", "Ali");
    PatientVisit v = visitOn(p, start.addDays(-1), {{"sys", 130}});
    auto* f = harness->push(new PatientVisitFormScreen(p, v));
    typeInto(f, "m-sys", "150");
    nav()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(repo.visitsOf(p.id).first().measurements.value("sys"), 130);

    f = harness->push(new PatientVisitFormScreen(p, v));
    typeInto(f, "m-sys", "150");
    // Closing the box after the form has opened makes just the save fail. From here on the test
    // looks only at the form and the message, not at stored visits.
    visitBox().close();
    click(f, "save-visit");
    ASSERT_FALSE(harness->snackTexts().isEmpty());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Kaydedilemedi: "));
    EXPECT_TRUE(findByKey<QPushButton>(f, "save-visit")->isEnabled());
    EXPECT_EQ(visitForm(), f);
}

// The pulse field shows the wrap: with three columns it shares the first row with the systolic
// one, with two it moves to a lower row.
TEST_F(PatientFileTest, TheMeasurementGridHasThreeColumnsOnAWideForm) {
    Patient p = addPatient("H-0001", "Ali");
    auto* f = harness->push(new PatientVisitFormScreen(p, std::nullopt));
    EXPECT_EQ(f->gridColumns(), 3);
    const QWidget* first = findByKey(f, "m-sys");
    // Both positions are mapped to the form, since a widget's own y is relative to its parent and
    // may not be comparable.
    EXPECT_EQ(first->mapTo(f, QPoint()).y(), findByKey(f, "m-pulse")->mapTo(f, QPoint()).y());
    harness->window()->resize(420, 720);
    ScreenHarness::settle();
    EXPECT_EQ(f->gridColumns(), 2);
    EXPECT_LT(first->mapTo(f, QPoint()).y(), findByKey(f, "m-pulse")->mapTo(f, QPoint()).y());
}

// Makes pictures for looking at and checks nothing, so it is skipped unless pictures are asked
// for.
TEST_F(PatientFileTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    Patient p = addPatient("H-0001", "Ayşe", "Kaya");
    p.birthDate = QDate(1956, 5, 1);
    p.gender = "Kadın";
    p.followTypes = {"Hipertansiyon", "Diyabet"};
    p.allergies = "Penisilin";
    p.conditions = "Tip 2 diyabet, hipertansiyon";
    p.phone = "0532 123 45 67";
    p.notes = "Kızı ile gelir; işitme güçlüğü var.";
    p.consentAt = start.addDays(-100);
    p.medications = {{"Beloc Zok", "50 mg", "sabah", ""},
                     {"Glifor", "1000 mg", "akşam yemekten sonra", "tok"}};
    repo.update(p);
    PatientVisit older =
        visitOn(p, start.addDays(-35), {{"sys", 145}, {"dia", 92}, {"weight", 81.5}, {"fbg", 132}});
    older.type = "Hipertansiyon";
    older.patientNote = "Tuz kısıtlamasına dikkat edin; her sabah tansiyonunuzu ölçüp not alın.";
    repo.saveVisit(older);
    PatientVisit newer = visitOn(p, start.addDays(-4), {{"sys", 132}, {"dia", 84}, {"hba1c", 7.1}});
    newer.type = "Diyabet";
    newer.referral = true;
    // Due on the pinned day itself, so the picture shows the flagged form of the next follow-up.
    newer.nextFollowUp = start;
    newer.patientNote =
        "Kan şekeri ölçümlerinizi bir deftere yazın ve bir sonraki gelişinizde getirin lütfen.";
    repo.saveVisit(newer);
    PatientDetailScreen* d = open(*repo.byId(p.id));
    saveScreenshots(harness->window(), "patient-detail", 1100);
    harness->push(new PatientVisitFormScreen(p, newer));
    saveScreenshots(harness->window(), "patient-visit-form", 1400);
    nav()->pop();
    ScreenHarness::settle();
    {
        DialogScript script;
        // The dialog exists only while the click below is running, so its picture has to be taken
        // from inside the script.
        script.then([](QDialog& dialog) {
            dialog.resize(520, dialog.sizeHint().height());
            saveScreenshots(&dialog, "patient-print-dialog", dialog.sizeHint().height());
        });
        click(d, "print-patient");
    }
}
