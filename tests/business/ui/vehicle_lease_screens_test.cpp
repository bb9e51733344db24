/*
 * Exercises the vehicle, vehicle type and lease screens from typed input to stored record,
 * including which dashboard reminders are hidden and the PDF of the lease list. The fixture builds
 * one harness per test, and opened screens stack up in its navigator. Date pickers and dialogs are
 * answered by steps queued beforehand, and results are read after the event loop has settled. The
 * clock is pinned because deadlines, picked dates and the mark for the rent increase month follow
 * from today.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "business/attachment_store.h"
#include "business/lease_contract_repository.h"
#include "business/ui/business_ui.h"
#include "business/ui/expense_list_screen.h"
#include "business/ui/lease_contract_form_screen.h"
#include "business/ui/lease_contract_list_screen.h"
#include "business/ui/vehicle_form_screen.h"
#include "business/ui/vehicle_list_screen.h"
#include "business/ui/vehicle_type_list_screen.h"
#include "business/vehicle_repository.h"
#include "business/vehicle_type_repository.h"
#include "catalogue/arac_tanimi.h"
#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "support/recording_pdf_output.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"

using namespace davo;
using namespace davo::test;

namespace {

// Lies in March, so a lease with increase month 3 is marked, and six days before the inspection
// end that vehicle() sets.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0));

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Unlike a fixture that builds its harness per screen, this one keeps a single harness, so screens
// opened earlier in a test stay beneath the later ones.
struct VehicleLeaseScreensTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    VehicleRepository vehicles;
    VehicleTypeRepository types;
    LeaseContractRepository leases;
    DashboardVisibilityRepository hidden;

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // The boxes are opened before a test or screen can read them.
        for (const QString& box :
             {VehicleRepository::kBox, VehicleTypeRepository::kBox, LeaseContractRepository::kBox,
              AttachmentStore::kBox, DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
        harness = std::make_unique<ScreenHarness>(QSize(760, 900));
    }
    void TearDown() override {
        harness.reset();
        // Drops the recording output that the PDF test installs; the instance is not part of the
        // fixture and would otherwise stay in place for later tests.
        PdfOutput::setInstance(nullptr);
        TempDocumentsTest::TearDown();
    }
    template <typename T>
    T* open(T* screen) {
        return harness->push(screen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    static void settleAll() {
        for (int i = 0; i < 4; ++i) ScreenHarness::settle();
    }
    // The inspection ends on 20 March and the traffic insurance on 1 May; only the kasko end
    // varies. The type name "Eski" is an old text that a save from the form replaces with the name
    // of the selected type.
    Vehicle vehicle(const QString& plate, const std::optional<QString>& typeId,
                    std::optional<QDateTime> kasko) {
        return vehicles.add(plate, typeId, QStringLiteral("Eski"), day(2025, 3, 20), day(2025, 5, 1), kasko,
                            std::nullopt, std::nullopt, false, std::nullopt, false, std::nullopt);
    }
    // Answers the date pickers in turn with their starting day (today).
    static void pickDates(DialogScript& script, int count) {
        // Queues one answer per picker, so the count has to match the number of pickers the test
        // opens.
        for (int i = 0; i < count; ++i) script.press("dialog-confirm");
    }
    static void pickDate(QWidget* form, const QString& key) {
        click(findByKey<QWidget>(form, key), "date-field-value");
    }
};

}  // namespace

TEST_F(VehicleLeaseScreensTest, NewVehicleUpperCasesThePlateAndDropsWhatIsHidden) {
    const VehicleType courier = types.add("Kurye Aracı");
    types.add("Şahsi Araç");
    auto* form = open(new VehicleFormScreen(std::nullopt));
    EXPECT_EQ(form->form()->findChild<AppBar*>()->title(), "Yeni Araç Kaydı");
    EXPECT_EQ(form->selectedTypeId(), courier.id);  // the first type by name
    // Outer spaces and lower case are both put right on saving, giving "34 ABC 123".
    typeInto(form, "f-arac-plaka", "  34 abc 123  ");
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen muayene ve trafik sigortası bitiş tarihlerini seçin.");

    DialogScript script;
    // Two answers serve the inspection and traffic dates here; the third waits for the kasko date
    // further down.
    pickDates(script, 3);
    pickDate(form, "arac-muayene-bitis");
    pickDate(form, "arac-trafik-bitis");
    // A ticked include switch whose fee is emptied again disappears and saves as false.
    typeInto(form, "f-arac-muayene-ucret", "150000");
    auto* includeInspection = findByKey<QCheckBox>(form, "arac-muayene-dahil");
    ASSERT_TRUE(includeInspection->isVisibleTo(form));
    includeInspection->setChecked(true);
    typeInto(form, "f-arac-muayene-ucret", "");
    EXPECT_FALSE(includeInspection->isVisibleTo(form));
    // Kasko filled in, then switched off: nothing of it is kept.
    findByKey<QCheckBox>(form, "arac-kasko-var")->setChecked(true);
    // Ticking kasko makes its end date required, so this save is refused.
    form->form()->save();
    settleAll();
    EXPECT_EQ(harness->snackTexts().value(1), "Lütfen kasko bitiş tarihini seçin.");
    pickDate(form, "arac-kasko-bitis");
    typeInto(form, "f-arac-kasko-ucret", "1200000");
    findByKey<QCheckBox>(form, "arac-kasko-dahil")->setChecked(true);
    findByKey<QCheckBox>(form, "arac-kasko-var")->setChecked(false);
    // Money fields take the last two typed digits as the fraction: 50000000 becomes 500.000,00.
    typeInto(form, "f-arac-guncel-deger", "50000000");
    findByKey<QCheckBox>(form, "ana-sayfada-goster")->setChecked(false);
    form->form()->save();
    settleAll();

    const QList<Vehicle> all = vehicles.all();
    ASSERT_EQ(all.size(), 1);
    const Vehicle& v = all[0];
    EXPECT_EQ(v.plate, "34 ABC 123");
    EXPECT_EQ(v.vehicleTypeId, courier.id);
    EXPECT_EQ(v.vehicleType, "Kurye Aracı");
    // The picker was confirmed on its starting day, which is today.
    EXPECT_EQ(v.inspectionEnd, day(2025, 3, 14));
    EXPECT_EQ(v.inspectionAmount, std::nullopt);
    EXPECT_FALSE(v.includeInspectionInTotal);
    EXPECT_EQ(v.kaskoEnd, std::nullopt);
    EXPECT_EQ(v.kaskoAmount, std::nullopt);
    EXPECT_FALSE(v.includeKaskoInTotal);
    EXPECT_EQ(v.currentValue, 500000.0);
    EXPECT_EQ(v.hgsOgsInfo, std::nullopt);
    // Unticking the dashboard box applies to the vehicle's reminders as a group, not to one
    // deadline alone.
    for (const QString& id : v.reminderIds()) EXPECT_TRUE(hidden.isHidden(id)) << id.toStdString();
}

TEST_F(VehicleLeaseScreensTest, EditKeepsTheDashboardIdsTogetherAndFallsBackToTheFirstType) {
    const VehicleType courier = types.add("Kurye Aracı");
    // No type has this id, so the form falls back to the first type, and saving stores that type's
    // id and name.
    const Vehicle v = vehicle("06 BIK 42", QStringLiteral("silinmis"), day(2025, 9, 1));
    // Hides just one of the vehicle's reminders. That is enough for the box to start unticked, and
    // ticking it brings all of them back.
    hidden.setHidden("arac_" + v.id + "_kasko", true);
    auto* form = open(new VehicleFormScreen(v));
    EXPECT_EQ(form->form()->findChild<AppBar*>()->title(), "Aracı Düzenle");
    EXPECT_EQ(form->selectedTypeId(), courier.id);
    auto* toggle = findByKey<QCheckBox>(form, "ana-sayfada-goster");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_TRUE(findByKey<QCheckBox>(form, "arac-kasko-var")->isChecked());
    // The "i" must become a plain "I", as plates use it, and not the dotted Turkish capital.
    typeInto(form, "f-arac-plaka", "06 bik 42 ");
    toggle->setChecked(true);
    form->form()->save();
    settleAll();
    const Vehicle saved = vehicles.all().value(0);
    EXPECT_EQ(saved.plate, "06 BIK 42");
    EXPECT_EQ(saved.vehicleTypeId, courier.id);
    EXPECT_EQ(saved.vehicleType, "Kurye Aracı");
    EXPECT_EQ(saved.kaskoEnd, day(2025, 9, 1));
    for (const QString& id : saved.reminderIds()) EXPECT_FALSE(hidden.isHidden(id)) << id.toStdString();
}

TEST_F(VehicleLeaseScreensTest, TypePickerReturnsAnAddedTypeAndLeavesTheChoiceWhenLeft) {
    types.add("Kurye Aracı");
    auto* form = open(new VehicleFormScreen(std::nullopt));
    // Remembered so that leaving the picker without a choice can be shown to change nothing.
    const auto before = form->selectedTypeId();
    form->addType();
    settleAll();
    auto* pick = dynamic_cast<VehicleTypeListScreen*>(top());
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->scaffold()->appBar()->title(), "Araç Türü Seç");
    harness->navigator()->pop();
    settleAll();
    EXPECT_EQ(form->selectedTypeId(), before);

    form->addType();
    settleAll();
    // The first picker has been popped, so the new one must be fetched again.
    pick = dynamic_cast<VehicleTypeListScreen*>(top());
    ASSERT_NE(pick, nullptr);
    DialogScript dialogs;
    dialogs.then([](QDialog& d) {
        DialogScript::fill(d, "f-tur-adi", " Kamyonet ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(pick->scaffold(), "liste-ekle");
    settleAll();
    // Adding a type in the picker also chooses it and returns straight to the form, with the name
    // trimmed.
    EXPECT_EQ(top(), form);
    EXPECT_EQ(findByKey<QComboBox>(form, "arac-turu")->currentText(), "Kamyonet");
}

TEST_F(VehicleLeaseScreensTest, VehicleRowsShowTheirDeadlinesAndDeleteByPlate) {
    vehicle("34 AB 1", std::nullopt, std::nullopt);
    vehicle("35 CD 2", std::nullopt, day(2025, 6, 1));
    auto* screen = open(new VehicleListScreen);
    const QList<QWidget*> rows = screen->list()->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_NE(findByKey<QWidget>(rows[0], "arac-muayene"), nullptr);
    EXPECT_NE(findByKey<QWidget>(rows[0], "arac-trafik"), nullptr);
    // A deadline without a date gets no entry in the row; the second vehicle has a kasko end and
    // so does show one.
    EXPECT_EQ(findByKey<QWidget>(rows[0], "arac-kasko"), nullptr);
    EXPECT_NE(findByKey<QWidget>(rows[1], "arac-kasko"), nullptr);
    // From 14 to 20 March are six days.
    EXPECT_EQ(findByKey<QLabel>(findByKey<QWidget>(rows[0], "arac-muayene"), "deadline-chip")->text(),
              "6 gün kaldı");

    // Filled in by the step and read after the dialog has closed; it is declared first so that it
    // outlives the step holding the reference.
    QString asked;
    DialogScript dialogs;
    dialogs.then([&](QDialog& d) {
        asked = DialogScript::textOf(d, "dialog-message");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    rows[0]->findChild<EntityRowActions*>()->choose("Sil");
    settleAll();
    EXPECT_EQ(asked, "\"34 AB 1 plakalı araç\" kalıcı olarak silinecek.");
    EXPECT_EQ(vehicles.all().size(), 1);
    // The rows are read again, because the list taken earlier still includes the deleted vehicle's
    // row.
    EXPECT_EQ(screen->list()->rows().size(), 1);
}

TEST_F(VehicleLeaseScreensTest, LeaseRowsMarkTheIncreaseMonthAndThePdfIgnoresTheSearch) {
    // The half lira is deliberate for the checks below: the row rounds 25000.5 up to 25001, while
    // the PDF keeps 25.000,50.
    const LeaseContract march =
        leases.add("Mehmet Bey", "0555", 25000.5, day(2024, 3, 1), 3, std::nullopt, true, {});
    const LeaseContract june =
        leases.add("Ayşe Hanım", "Kadıköy", 9000, day(2023, 6, 1), 6, day(2026, 5, 31), false, {});
    // Takes the place of the real output and keeps what was shared, so its name and text can be
    // read back. It has to be set before the export is started.
    auto output = std::make_shared<davo::testing::RecordingPdfOutput>();
    PdfOutput::setInstance(output);
    auto* screen = open(new LeaseContractListScreen);
    QWidget* marchRow = findByKey<QWidget>(screen, "kira-" + march.id);
    QWidget* juneRow = findByKey<QWidget>(screen, "kira-" + june.id);
    EXPECT_EQ(findByKey<QLabel>(marchRow, "kira-alt")->text(), "Kira: 25001 TL\nArtış ayı: Mart");
    EXPECT_NE(findByKey<QLabel>(marchRow, "kira-artis"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(juneRow, "kira-artis"), nullptr);
    EXPECT_EQ(findByKey<QLabel>(juneRow, "kira-alt")->text(),
              "Kira: 9000 TL\nArtış ayı: Haziran\nSözleşme bitiş: 31.05.2026");

    // Matches only the second lease. The PDF must still name the landlord of the first.
    screen->list()->setQuery("kadıköy");
    EXPECT_EQ(screen->list()->shownIndexes().size(), 1);
    click(screen, "kira-pdf");
    // The export finishes later, so the test waits for it with a limit and stops if nothing
    // arrives, since the next lines read the first entry.
    ASSERT_TRUE(waitFor([&] { return !output->shared.isEmpty(); }, 10000));
    EXPECT_EQ(output->shared[0].name, "kira_sozlesmeleri.pdf");
    const QString text = extractPdfPages(output->shared[0].pdf).join('\n');
    for (const char* expected :
         {"Kira Sözleşmeleri Takibi", "Oluşturulma: 14 Mart 2025", "Mülk Sahibi", "Mehmet Bey",
          "25.000,50 TL", "Ayşe Hanım", "9.000,00 TL", "31.05.2026", "-"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Makes the next export fail with this text, which the message to the user must repeat.
    output->failWith = QStringLiteral("Kaydedilemedi.");
    click(screen, "kira-pdf");
    // The wait works only because the successful export left no message; an earlier one would end
    // it at once.
    ASSERT_TRUE(waitFor([&] { return !harness->snackTexts().isEmpty(); }, 10000));
    EXPECT_EQ(harness->snackTexts().last(), "PDF oluşturulamadı: Kaydedilemedi.");

    // In April nothing is marked.
    Clock::setNow(day(2025, 4, 1));
    // The mark follows the clock at the time of loading, so the list has to be reloaded after the
    // date changes.
    screen->reload();
    EXPECT_EQ(findByKey<QLabel>(screen, "kira-artis"), nullptr);
}

TEST_F(VehicleLeaseScreensTest, LeaseFormHidesAndShowsBothReminders) {
    auto* form = open(new LeaseContractFormScreen(std::nullopt));
    EXPECT_EQ(form->form()->findChild<AppBar*>()->title(), "Yeni Kira Sözleşmesi");
    typeInto(form, "f-kira-mulk-sahibi", "  Mehmet Bey ");
    form->form()->save();
    settleAll();
    // An empty rent is refused by the field itself.
    EXPECT_EQ(findByKey<QLabel>(form, "f-kira-tutar-hata")->text(), "Geçerli bir tutar girin");
    // The field's own check comes first and stops the save, so the message about date and month is
    // not shown yet.
    EXPECT_TRUE(harness->snackTexts().isEmpty());
    // Seven digits with the last two as the fraction: 25.000,50.
    typeInto(form, "f-kira-tutar", "2500050");
    form->form()->save();
    settleAll();
    EXPECT_TRUE(findByKey<QLabel>(form, "kira-artis-ayi-hata")->isVisibleTo(form));
    EXPECT_EQ(harness->snackTexts().value(0), "Lütfen başlangıç tarihini ve artış ayını seçin.");
    EXPECT_TRUE(leases.all().isEmpty());

    DialogScript script;
    script.press("dialog-confirm");
    pickDate(form, "kira-baslangic");
    auto* month = findByKey<QComboBox>(form, "kira-artis-ayi");
    ASSERT_EQ(month->count(), 12);
    EXPECT_EQ(month->itemText(11), "Aralık");
    // The list starts with January at index 0, so index 2 is March and is stored as month 3.
    month->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    Q_EMIT month->activated(2);
    findByKey<QCheckBox>(form, "ana-sayfada-goster")->setChecked(false);
    form->form()->save();
    settleAll();
    LeaseContract saved = leases.all().value(0);
    EXPECT_EQ(saved.landlordName, "Mehmet Bey");
    EXPECT_DOUBLE_EQ(saved.currentRentAmount, 25000.5);
    EXPECT_EQ(saved.rentIncreaseMonth, 3);
    EXPECT_EQ(saved.contractEndDate, std::nullopt);
    EXPECT_TRUE(hidden.isHidden("kira_" + saved.id));
    // The reminder for the contract end is hidden too, although this lease has no end date yet;
    // one added later would find the choice already made.
    EXPECT_TRUE(hidden.isHidden("kira_" + saved.id + "_bitis"));

    auto* edit = open(new LeaseContractFormScreen(saved));
    EXPECT_EQ(edit->form()->findChild<AppBar*>()->title(), "Kira Sözleşmesini Düzenle");
    // The stored 25000.5 comes back in the format the field itself uses.
    EXPECT_EQ(findByKey<QLineEdit>(edit, "f-kira-tutar")->text(), "25.000,50");
    auto* toggle = findByKey<QCheckBox>(edit, "ana-sayfada-goster");
    EXPECT_FALSE(toggle->isChecked());
    toggle->setChecked(true);
    edit->form()->save();
    settleAll();
    EXPECT_FALSE(hidden.isHidden("kira_" + saved.id));
    EXPECT_FALSE(hidden.isHidden("kira_" + saved.id + "_bitis"));
    // Still one lease: the second save updated the record and added none.
    EXPECT_EQ(leases.all().size(), 1);
}

TEST_F(VehicleLeaseScreensTest, ToolSearchOpensTheRegisters) {
    // Fills the registry of screens by title. It is cleared at the end so that it does not carry
    // over into other tests.
    registerBusinessUi();
    // The screens made here are pushed to no navigator, so the test deletes them itself.
    std::unique_ptr<QWidget> expenses(ToolScreens::titleScreen("Masraf İşlemleri")());
    EXPECT_NE(qobject_cast<ExpenseListScreen*>(expenses.get()), nullptr);
    std::unique_ptr<QWidget> cars(ToolScreens::titleScreen("Araç Muayene ve Sigorta Takibi")());
    EXPECT_NE(qobject_cast<VehicleListScreen*>(cars.get()), nullptr);
    std::unique_ptr<QWidget> rents(ToolScreens::titleScreen("Kira Sözleşmeleri Takibi")());
    EXPECT_NE(qobject_cast<LeaseContractListScreen*>(rents.get()), nullptr);
    ToolScreens::clear();
}

TEST_F(VehicleLeaseScreensTest, Pictures) {
    // Leaves before any record is added unless pictures are asked for.
    SKIP_UNLESS_PICTURES();
    const VehicleType courier = types.add("Kurye Aracı");
    vehicle("34 ABC 123", courier.id, day(2025, 9, 1));
    vehicle("06 BIK 42", courier.id, std::nullopt);
    // Has both an increase month equal to the current month and an end date 18 days away, so the
    // picture shows a row with the mark and with an end date.
    leases.add("Mehmet Yılmaz", "0532 000 00 00", 25000.5, day(2024, 3, 1), 3, day(2025, 4, 1), true, {});
    leases.add("Ayşe Demir", "Kadıköy", 9000, day(2023, 6, 1), 6, std::nullopt, false, {});
    open(new VehicleListScreen);
    saveScreenshots(harness->window(), "arac_listesi", 800);
    open(new VehicleFormScreen(vehicles.all().value(0)));
    saveScreenshots(harness->window(), "arac_formu", 1100);
    open(new LeaseContractListScreen);
    saveScreenshots(harness->window(), "kira_listesi", 800);
    open(new LeaseContractFormScreen(leases.all().value(0)));
    saveScreenshots(harness->window(), "kira_formu", 1100);
}
