/*
 * Checks how appointments are stored, read back and listed, for the general and the doctor kind
 * alone and for both combined. The boxes hold all the state: tests fill them through a repository
 * or with raw maps, and a freshly made repository reads them again, so no object has to be kept
 * between steps. The boxes must be open before any of this, and the clock must be set, since
 * upcoming and past are split at its time. The last test covers the ids hidden from the home
 * panel, which have a box of their own.
 */
#include "reminders/appointment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "reminders/appointment_repository.h"
#include "reminders/dashboard_visibility.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

// Upcoming, past and the fallback for unreadable dates are all measured against this moment.
const QDateTime kNow(QDate(2025, 6, 15), QTime(14, 30));

struct AppointmentTest : DavoTest {
    QTemporaryDir dir;
    // Each test gets its own folder, so records do not carry over. The store needs its folder
    // before a box can be opened in it.
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        for (const QString& box : {AppointmentRepository::kBox, DoctorAppointmentRepository::kBox,
                                   DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(kNow);
    }
};

}  // namespace

TEST_F(AppointmentTest, AnAppointmentAtExactlyNowIsUpcoming) {
    AppointmentRepository general;
    DoctorAppointmentRepository doctor;
    // The spaces around the title are there to be trimmed; the reads below expect the bare word.
    general.add("  Muhasebeci  ", kNow);
    general.add("Dün", kNow.addSecs(-60));
    doctor.add(kNow.addSecs(3600), "Şehir Hastanesi");
    ASSERT_EQ(general.upcoming().size(), 1);
    EXPECT_EQ(general.upcoming()[0].title, "Muhasebeci");
    const QList<RandevuKaydi> upcoming = CombinedAppointments().upcoming();
    // The combined list runs across both kinds by time: the general one at 14:30 comes before the
    // doctor's at 15:30. The entry a minute before now is left for past().
    ASSERT_EQ(upcoming.size(), 2);
    EXPECT_EQ(upcoming[0].baslik(), "Muhasebeci");
    EXPECT_EQ(upcoming[1].kind(), RandevuTuru::doktor);
    const QList<RandevuKaydi> past = CombinedAppointments().past();
    ASSERT_EQ(past.size(), 1);
    EXPECT_EQ(past[0].baslik(), "Dün");
}

TEST_F(AppointmentTest, UnreadableDateReadsAsNowAndListsAsUpcoming) {
    BoxStore::box(AppointmentRepository::kBox)
        .put("a", QVariantMap{{"id", "a"}, {"appointmentDateTime", "yarın"}});
    const QList<Appointment> all = AppointmentRepository().all();
    ASSERT_EQ(all.size(), 1);
    // A date that cannot be read falls back to the clock. As exactly now still counts as upcoming,
    // the damaged record stays in view and does not sink into the past.
    EXPECT_EQ(all[0].appointmentDateTime, kNow);
    EXPECT_EQ(all[0].title, "");
    EXPECT_EQ(AppointmentRepository().upcoming().size(), 1);
}

TEST_F(AppointmentTest, BadRecordsAreSkippedAndCountedEachTime) {
    DataBox& box = BoxStore::box(DoctorAppointmentRepository::kBox);
    // Three ways to be unreadable: an id that is a number, no id at all, and a name that is a
    // number. Only "d" passes, which gives one record and a count of 3.
    box.put("a", QVariantMap{{"id", 12}, {"hospitalName", "X"}});
    box.put("b", QVariantMap{{"hospitalName", "Kimliksiz"}});
    box.put("c", QVariantMap{{"id", "c"}, {"personName", 3}});
    box.put("d", QVariantMap{{"id", "d"}, {"hospitalName", "Doğru"}});
    EXPECT_EQ(DoctorAppointmentRepository().all().size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value(DoctorAppointmentRepository::kBox), 3);
    // Cleared so that the second 3 must come from the combined read; otherwise the first read's
    // count could stand in for it.
    CorruptRecords::reset();
    EXPECT_EQ(CombinedAppointments().hepsi().size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value(DoctorAppointmentRepository::kBox), 3);
}

TEST_F(AppointmentTest, BadSnoozeReadsAsNoneAndIsWrittenBackNull) {
    DataBox& box = BoxStore::box(AppointmentRepository::kBox);
    box.put("a", QVariantMap{{"id", "a"},
                             {"title", "Banka"},
                             {"appointmentDateTime", "2025-06-16T10:00:00.000"},
                             {"snoozedUntil", "sonra"},
                             {"createdAt", "2025-06-01T08:00:00.000"}});
    // value(0) gives an empty appointment when nothing was read, so a skipped record would fail
    // the checks below without an out-of-range access.
    Appointment a = AppointmentRepository().all().value(0);
    EXPECT_EQ(a.snoozedUntil, std::nullopt);
    a.note = "kimlik";
    AppointmentRepository().update(a);
    const QVariantMap stored = box.get("a").toMap();
    // Both checks are needed: value() on an absent key is null as well, and the key has to stay in
    // the record.
    EXPECT_TRUE(stored.contains("snoozedUntil"));
    EXPECT_TRUE(stored.value("snoozedUntil").isNull());
    EXPECT_EQ(stored.value("createdAt"), "2025-06-01T08:00:00.000");
    EXPECT_EQ(stored.value("note"), "kimlik");

    AppointmentRepository().snoozeUntil(a, kNow.addSecs(86400));
    // 86400 seconds is one day, so 15 June 14:30 becomes 16 June 14:30, stored as text with
    // milliseconds.
    EXPECT_EQ(box.get("a").toMap().value("snoozedUntil"), "2025-06-16T14:30:00.000");
    AppointmentRepository().clearSnooze(a);
    EXPECT_TRUE(box.get("a").toMap().value("snoozedUntil").isNull());
}

TEST_F(AppointmentTest, HeadingsSearchTextsAndKeyOrder) {
    DoctorAppointment d;
    d.id = "x";
    d.hospitalName = "Devlet Hastanesi";
    // Empty parts are left out of the heading together with their separator, so it grows as the
    // fields below are filled.
    EXPECT_EQ(RandevuKaydi{d}.baslik(), "Devlet Hastanesi");
    d.personName = "Eşim";
    EXPECT_EQ(RandevuKaydi{d}.baslik(), "Eşim · Devlet Hastanesi");
    d.department = "Kardiyoloji";
    d.doctorName = "Dr. Ak";
    EXPECT_EQ(RandevuKaydi{d}.baslik(), "Eşim · Devlet Hastanesi · Kardiyoloji");
    // The doctor's name is searchable but not in the heading. The search text, unlike the heading,
    // keeps a place for an empty field, which gives the double spaces.
    EXPECT_EQ(RandevuKaydi{d}.aramaMetni(), "Eşim · Devlet Hastanesi · Kardiyoloji Dr. Ak  Doktor muayenesi");
    EXPECT_EQ(RandevuKaydi{d}.reminderId(), "doktor_x");
    Appointment a;
    a.id = "x";
    a.title = "Noter";
    a.address = "Merkez";
    EXPECT_EQ(RandevuKaydi{a}.aramaMetni(), "Noter  Merkez  Randevu");
    // Both records have the id "x"; the prefix keeps their reminder ids apart.
    EXPECT_EQ(RandevuKaydi{a}.reminderId(), "randevu_x");
    QStringList keys;
    // The order is read from the record's members, because a QVariantMap sorts its keys and would
    // hide it.
    for (const auto& [k, v] : a.toRecord().members) keys << k;
    EXPECT_EQ(keys, QStringList({"id", "title", "personOrInstitution", "address", "note",
                                 "appointmentDateTime", "snoozedUntil", "createdAt"}));
}

TEST_F(AppointmentTest, DeletingAnEntryRemovesOnlyItsOwnKind) {
    const QVariantMap same{{"id", "ayni"}, {"appointmentDateTime", "2025-06-20T10:00:00.000"}};
    BoxStore::box(AppointmentRepository::kBox).put("ayni", same);
    BoxStore::box(DoctorAppointmentRepository::kBox).put("ayni", same);
    const QList<RandevuKaydi> all = CombinedAppointments().hepsi();
    ASSERT_EQ(all.size(), 2);
    // With equal ids and times the doctor's entry comes second. Removal has to go by kind, since
    // the id alone fits a record in both boxes.
    CombinedAppointments().remove(all[1]);
    EXPECT_EQ(AppointmentRepository().all().size(), 1);
    EXPECT_TRUE(DoctorAppointmentRepository().all().isEmpty());
}

TEST_F(AppointmentTest, ShowingAgainDeletesTheHiddenKey) {
    DashboardVisibilityRepository repo;
    repo.setHiddenForIds({"randevu_a", "randevu_b"}, true);
    EXPECT_TRUE(repo.isHidden("randevu_a"));
    // One hidden id is enough to make the answer false, though "randevu_c" was never hidden.
    EXPECT_FALSE(repo.allShown({"randevu_c", "randevu_b"}));
    applyDashboardVisibility({"randevu_a"}, true);
    DataBox& box = BoxStore::box(DashboardVisibilityRepository::kBox);
    EXPECT_FALSE(box.containsKey("randevu_a"));
    // Being shown is the absence of a key, so only "randevu_b" is left.
    EXPECT_EQ(box.length(), 1);
    repo.setHidden("randevu_yok", false);  // deleting a missing key changes nothing
    EXPECT_EQ(box.length(), 1);
    EXPECT_TRUE(repo.allShown({}));
}
