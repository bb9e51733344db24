#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_repository.h"
#include "patients/patient_session.h"
#include "support/davo_test.h"
#include "utils/clock.h"

namespace davo {

// The three patient boxes, encrypted as at start-up, in a throw-away folder; the vault locked and
// the clock pinned to 10 March 2026, 09:00.
struct PatientFixture : DavoTest {
    QTemporaryDir dir;
    QByteArray boxKey = QByteArray(32, 'b');
    const QDateTime start{QDate(2026, 3, 10), QTime(9, 0)};
    PatientLockRepository lock;
    PatientRepository repo;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        openBoxes();
        Clock::setNow(start);
    }
    void TearDown() override {
        PatientSession::lock();
        PatientRepository::clearCache();
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
    void openBoxes() {
        BoxOpenOptions options;
        options.encryptionKey = boxKey;
        for (const char* name : {PatientLockRepository::kBoxName, PatientRepository::kPatientsBox,
                                 PatientRepository::kVisitsBox})
            BoxStore::openBox(QString::fromLatin1(name), options);
    }
    // As a restart does: the boxes read again from their files, the vault locked.
    void restart() {
        PatientSession::lock();
        PatientRepository::clearCache();
        BoxStore::closeAll();
        openBoxes();
    }
    // Opens the vault with a key of its own, without the slow derivation.
    void openWith(char fill = 'k') { PatientSession::open(QByteArray(32, fill)); }
    DataBox& lockBox() { return BoxStore::box(PatientLockRepository::kBoxName); }
    DataBox& patientBox() { return BoxStore::box(PatientRepository::kPatientsBox); }
    DataBox& visitBox() { return BoxStore::box(PatientRepository::kVisitsBox); }

    Patient addPatient(const QString& code, const QString& first,
                       const QString& last = QStringLiteral("Yılmaz")) {
        Patient p = repo.newPatient();
        p.code = code;
        p.firstName = first;
        p.lastName = last;
        return repo.add(p);
    }
    PatientVisit addVisit(const Patient& p, const QDateTime& date, std::optional<QDateTime> next) {
        PatientVisit v = repo.newVisit(p.id, QStringLiteral("Hipertansiyon"));
        v.date = date;
        v.nextFollowUp = next;
        repo.saveVisit(v);
        return v;
    }
};

}  // namespace davo
