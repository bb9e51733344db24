#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>

#include "business/financial_document.h"
#include "business/supplier.h"
#include "business/ui/financial_document_form_screen.h"
#include "business/ui/financial_documents_screen.h"
#include "core/box_store.h"
#include "reminders/notification_follower.h"
#include "reminders/notification_service.h"
#include "reminders/ui/appointment_form_screen.h"
#include "support/pinned_clock.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/date_time_field.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"

using namespace davo;
using namespace davo::test;

namespace {

// After 09:00, so a cheque due today is announced five seconds after it is planned.
const QDateTime kNow(QDate(2025, 6, 23), QTime(10, 0));

// The running program's own plan (no desktop helper): what fires is what the user sees.
struct CountingNotifier : DesktopNotifier {
    QStringList shown;
    void show(int, const QString&, const QString& body) override { shown << body; }
};

struct NoticeRepeatTest : TempDocumentsTest {
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<CountingNotifier> notifier = std::make_shared<CountingNotifier>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        restart();
        Clock::setNow(kNow);
        DesktopNotifier::setInstance(notifier);
        BoxStore::box("be_settings").put("push_notifications_enabled", true);
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
    }
    void TearDown() override {
        harness.reset();
        NotificationFollower::stop();
        TempDocumentsTest::TearDown();
    }
    // The follower's wait, then long enough for a notice planned at once to fire.
    static void afterTheWrite() {
        passTime(NotificationFollower::kGatherMsecs);
        passTime(6000);
    }
    int times(const QString& body) const { return int(notifier->shown.count(body)); }
    void confirmPickers(QWidget* opener) {
        DialogScript dialogs;
        dialogs.press("dialog-confirm").press("dialog-confirm");
        click(opener, "date-field-value");
    }
};

}  // namespace

// A cheque due today is announced once when it is saved; saving an unrelated appointment (and any
// other write that leaves it as it was) does not announce it again. A start-up still does.
TEST_F(NoticeRepeatTest, AWriteDoesNotRepeatANoticeAlreadyShown) {
    const QString cheque = "Depo A firmasına ait çekin ödeme tarihi bugündür.";
    // Start-up, with nothing to announce yet.
    NotificationService::resync();
    NotificationFollower::start();

    // The cheque, entered in its form.
    const Supplier depot = SupplierRepository().add("Depo A", std::nullopt, std::nullopt, std::nullopt);
    auto* list = harness->push(new FinancialDocumentsScreen);
    click(list, "cek-ekle");
    ScreenHarness::settle();
    auto* form = qobject_cast<FinancialDocumentFormScreen*>(harness->navigator()->top());
    ASSERT_NE(form, nullptr);
    form->loadSuppliers(depot.id);
    confirmPickers(findByKey<QWidget>(form, "cek-verilme"));
    confirmPickers(findByKey<QWidget>(form, "cek-vade"));
    typeInto(form, "f-cek-tutar", "150000");
    click(form, "form-kaydet");
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() == list; }));
    afterTheWrite();
    EXPECT_EQ(times(cheque), 1) << notifier->shown.join(" | ").toStdString();
    const QStringList shown = notifier->shown;

    // An appointment ten days ahead, entered in its form: planned, and nothing shown again.
    auto* appointment = harness->push(new AppointmentFormScreen(std::nullopt));
    typeInto(appointment, "f-randevu-baslik", "Vergi dairesi");
    findByKey<DateTimeField>(appointment, "randevu-tarih")->setValue(kNow.addDays(10));
    {
        DialogScript dialogs;
        dialogs.press("dialog-confirm").press("dialog-confirm");
        findByKey<DateTimeField>(appointment, "randevu-tarih")->field()->click();
    }
    click(appointment, "form-kaydet");
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() == list; }));
    afterTheWrite();
    EXPECT_EQ(notifier->shown, shown);
    // Nor by a write that plans nothing new.
    BoxStore::box("be_settings").put("unrelated", 1);
    afterTheWrite();
    EXPECT_EQ(notifier->shown, shown);

    // What a write changes is announced: a second cheque due today, once; the first stays quiet.
    const FinancialDocumentRepository cheques;
    cheques.add(cheques.newDraft(FinancialDocType::cek, std::nullopt, "Depo B", kNow.addDays(-20),
                                 QDateTime(kNow.date(), QTime(0, 0)), 10.0, {}));
    afterTheWrite();
    EXPECT_EQ(times(cheque), 1);
    EXPECT_EQ(times("Depo B firmasına ait çekin ödeme tarihi bugündür."), 1);

    // A start-up (and each opening of the reminder list) announces what is due again.
    NotificationService::resync();
    passTime(6000);
    EXPECT_EQ(times(cheque), 2);
}
