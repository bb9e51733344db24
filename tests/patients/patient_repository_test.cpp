/*
 * Tests how patients and visits are stored, found and kept in step. A record is a small map whose
 * "d" member holds the encrypted JSON, while "nf" stays readable so that due follow-ups can be
 * counted with the vault locked. Saving or deleting a visit also updates the follow-up date on its
 * patient. The session must be open for the repository calls that read or write records, and tests
 * that change the boxes or the key directly clear the repository's cache first.
 */
#include <QJsonDocument>
#include <QRegularExpression>

#include "accounts/vault_crypto.h"
#include "core/safe_decode.h"
#include "patients/patient_test_fixture.h"

using namespace davo;

namespace {

// Opens the session for each test, since the repository refuses to work on a locked vault.
struct PatientRepositoryTest : PatientFixture {
    void SetUp() override {
        PatientFixture::SetUp();
        openWith();
    }
    // The entry as it lies in the box, past the repository, to check what is really written.
    QVariantMap stored(const QString& id) { return patientBox().get(id).toMap(); }
    // The decrypted JSON text of a stored patient.
    QString storedJson(const QString& id) {
        // Dereferences the session key, so it may be called only while the session is open.
        return vaultDecrypt(*PatientSession::key(), stored(id).value("d").toString());
    }
    QStringList codes(const QList<Patient>& patients) {
        QStringList out;
        for (const Patient& p : patients) out << p.code;
        return out;
    }
};

}  // namespace

TEST_F(PatientRepositoryTest, RecordsAreEncryptedWithTheirMembersInFieldOrder) {
    Patient p = repo.newPatient();
    p.firstName = QStringLiteral("Ayşe");
    p.lastName = QStringLiteral("Kaya");
    p.birthDate = QDate(1950, 4, 2);
    p.medications = {{QStringLiteral("Beloc"), QStringLiteral("50 mg"), QStringLiteral("sabah"), QString()}};
    repo.add(p);

    const QVariantMap entry = stored(p.id);
    EXPECT_EQ(entry.value("id").toString(), p.id);
    EXPECT_TRUE(entry.contains("nf"));
    // A patient without a follow-up still has the "nf" member, with a null value.
    EXPECT_TRUE(entry.value("nf").isNull());
    EXPECT_TRUE(entry.value("d").toString().startsWith("enc1:"));
    EXPECT_FALSE(entry.value("d").toString().contains("Ayşe"));

    const QString json = storedJson(p.id);
    QStringList keys;
    // Collects member names in the order they are written. Nested ones count too, so name, dose,
    // schedule and note of the one medication appear between "medications" and "notes".
    const QRegularExpression key(QStringLiteral("\"(\\w+)\":"));
    for (auto it = key.globalMatch(json); it.hasNext();) keys << it.next().captured(1);
    EXPECT_EQ(keys, QStringList({"id",          "code",        "firstName",
                                 "lastName",    "birthDate",   "gender",
                                 "phone",       "followTypes", "followTypeOther",
                                 "allergies",   "conditions",  "pregnancy",
                                 "medications", "name",        "dose",
                                 "schedule",    "note",        "notes",
                                 "consentAt",   "active",      "createdAt",
                                 "updatedAt"}));

    // Reads the patient again after a restart, with the session opened anew.
    restart();
    openWith();
    const Patient back = *repo.byId(p.id);
    EXPECT_EQ(back.fullName(), "Ayşe Kaya");
    EXPECT_EQ(*back.birthDate, QDate(1950, 4, 2));
    EXPECT_EQ(back.medications, p.medications);
    EXPECT_EQ(back.createdAt, start);
    // Born on 2 April 1950: still 75 the day before the birthday in 2026, 76 on the day itself.
    EXPECT_EQ(*back.ageOn(QDate(2026, 4, 1)), 75);
    EXPECT_EQ(*back.ageOn(QDate(2026, 4, 2)), 76);
}

TEST_F(PatientRepositoryTest, NextCodeCountsOnlyUpperCaseHCodesAndNeverOverflows) {
    EXPECT_EQ(repo.nextCode(), "H-0001");
    // The highest number wins, not the last or the count: 12345 and 2 give 12346. Lower-case and
    // foreign prefixes are ignored, outer blanks are not held against a code, and malformed codes
    // leave the start at H-0001. The long run of nines is beyond a 64-bit integer, so the sum must
    // be made without one.
    const QList<std::pair<QStringList, QString>> cases{
        {{"H-0009"}, "H-0010"},
        {{"H-12345", "H-0002"}, "H-12346"},
        {{"h-0005", "X-3", " H-0003 "}, "H-0004"},
        {{"H-9999999999999999999999999"}, "H-10000000000000000000000000"},
        {{"H-", "H-12a", "AH-0007"}, "H-0001"},
    };
    for (const auto& [existing, expected] : cases) {
        for (const QVariant& id : patientBox().keys()) patientBox().remove(id);
        // The box was emptied past the repository, so its cache has to go as well, or codes of the
        // previous case could still count.
        PatientRepository::clearCache();
        int n = 0;
        for (const QString& code : existing) addPatient(code, QStringLiteral("Hasta %1").arg(++n));
        EXPECT_EQ(repo.nextCode(), expected) << existing.join(",").toStdString();
    }
}

TEST_F(PatientRepositoryTest, CodesAreUniqueRegardlessOfCaseAndBlanks) {
    const Patient a = addPatient("H-0001", "Ali");
    EXPECT_TRUE(repo.codeExists(" h-0001 "));
    // With the patient's own id given, its code is not a conflict. An edit that keeps the code
    // depends on this.
    EXPECT_FALSE(repo.codeExists("H-0001", a.id));
    EXPECT_FALSE(repo.codeExists("H-0002"));
    Patient dup = repo.newPatient();
    dup.code = "h-0001 ";
    try {
        repo.add(dup);
        FAIL() << "a duplicate code was stored";
    } catch (const DuplicatePatientCodeError& e) {
        // The message quotes the code as typed, trailing blank included, though the comparison
        // ignores case and blanks.
        EXPECT_STREQ(e.what(), "Bu Hasta ID zaten kullanılıyor: h-0001 ");
    }
    EXPECT_EQ(repo.all().size(), 1);

    Patient same = a;
    same.firstName = "Ali Rıza";
    // Moves the clock by one minute to tell the two stamps apart: the update renews updatedAt and
    // leaves createdAt alone.
    Clock::advance(60000);
    repo.update(same);  // its own code is no conflict
    const Patient back = *repo.byId(a.id);
    EXPECT_EQ(back.firstName, "Ali Rıza");
    EXPECT_EQ(back.createdAt, start);
    EXPECT_EQ(back.updatedAt, start.addSecs(60));
}

TEST_F(PatientRepositoryTest, SearchFoldsTurkishLettersAndMatchesEveryWordAnywhere) {
    Patient a = repo.newPatient();
    a.code = "H-0002";
    a.firstName = "Şükrü";
    a.lastName = "Öztürk";
    a.followTypes = {"Astım / KOAH"};
    a.medications = {{"Ventolin inhaler", "", "", ""}};
    repo.add(a);
    Patient b = repo.newPatient();
    b.code = "H-0001";
    b.firstName = "İlknur";
    b.lastName = "Çelik";
    b.followTypes = {"Diyabet", "Diğer"};
    b.followTypeOther = "Gut";
    // A passive patient is found only when the last argument of search() is true.
    b.active = false;
    repo.add(b);

    // Upper-case "ASTIM" has to meet "Astım" in the follow types, so both sides are folded,
    // dotless ı included.
    EXPECT_EQ(codes(repo.search("ASTIM", std::nullopt, false)), QStringList{"H-0002"});
    // The words match in either order and may come from different fields.
    EXPECT_EQ(codes(repo.search("ozturk sukru", std::nullopt, false)), QStringList{"H-0002"});
    // A piece from the middle of a medication's name is enough.
    EXPECT_EQ(codes(repo.search("ntoli", std::nullopt, false)), QStringList{"H-0002"});
    EXPECT_EQ(codes(repo.search("celik", std::nullopt, false)), QStringList{});
    EXPECT_EQ(codes(repo.search("gut", std::nullopt, true)), QStringList{"H-0001"});
    // A query of blanks filters nothing. H-0002 was added first but comes second, so the result is
    // sorted.
    EXPECT_EQ(codes(repo.search("   ", std::nullopt, true)), QStringList({"H-0001", "H-0002"}));
    EXPECT_EQ(codes(repo.search("", QStringLiteral("Diyabet"), true)), QStringList{"H-0001"});
    EXPECT_EQ(codes(repo.search("", QStringLiteral("Diyabet"), false)), QStringList{});
    // The free text takes the place of the entry "Diğer" instead of standing beside it.
    EXPECT_EQ(b.followTypeText(), "Diyabet, Gut");
}

TEST_F(PatientRepositoryTest, DueListAndLockedCountAgreeExceptForRecordsUnderAnotherKey) {
    const Patient today = addPatient("H-0001", "Bugün");
    const Patient lastWeek = addPatient("H-0002", "Geçen");
    const Patient tomorrow = addPatient("H-0003", "Yarın");
    Patient passive = addPatient("H-0004", "Pasif");
    // Five hours ahead counts as due already, while the visit with a follow-up a full day ahead
    // does not.
    addVisit(today, start, start.addSecs(3600 * 5));
    addVisit(lastWeek, start.addDays(-20), start.addDays(-7));
    addVisit(tomorrow, start, start.addDays(1));
    addVisit(passive, start.addDays(-30), start.addDays(-2));
    // addVisit() has written the follow-up date into the stored patient, so the copy is read again
    // before it is edited and saved.
    passive = *repo.byId(passive.id);
    passive.active = false;
    repo.update(passive);
    // A passive patient gets a null "nf", which keeps it out of the count that reads no encrypted
    // data.
    EXPECT_TRUE(stored(passive.id).value("nf").isNull());

    // Ordered by follow-up date: a week overdue comes before today.
    EXPECT_EQ(codes(repo.due()), QStringList({"H-0002", "H-0001"}));
    EXPECT_EQ(PatientRepository::dueFollowUpCount(), 2);

    // A record written under another key: skipped and counted by the list, still counted as due.
    PatientRepository::clearCache();
    openWith('x');
    addVisit(addPatient("H-0009", "Eski"), start.addDays(-3), start.addDays(-1));
    PatientRepository::clearCache();
    openWith('k');
    // Five patients are stored, but the one under the other key can't be decrypted, which leaves
    // four.
    EXPECT_EQ(repo.all().size(), 4);
    EXPECT_EQ(repo.visitsOf(today.id).size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value("be_patients"), 1);
    EXPECT_EQ(CorruptRecords::counts().value("be_patient_visits"), 1);
    EXPECT_EQ(repo.due().size(), 2);

    PatientSession::lock();
    PatientRepository::clearCache();
    // The two due patients plus the one under the other key: its "nf" is readable even though its
    // record is not.
    EXPECT_EQ(PatientRepository::dueFollowUpCount(), 3);  // works while locked
    passive.active = true;
    openWith('k');
    repo.update(passive);
    // The copy kept its follow-up date while passive, so making it active again brings "nf" back.
    EXPECT_FALSE(stored(passive.id).value("nf").isNull());
}

TEST_F(PatientRepositoryTest, TheNextFollowUpMirrorsTheNewestVisit) {
    const Patient p = addPatient("H-0001", "Ali");
    // The older visit keeps its own date, day 5, to fall back on once the newest visit is deleted.
    const PatientVisit old = addVisit(p, start.addDays(-10), start.addDays(5));
    const PatientVisit newest = addVisit(p, start.addDays(-1), start.addDays(20));
    EXPECT_EQ(*repo.byId(p.id)->nextFollowUp, start.addDays(20));
    EXPECT_EQ(repo.visitsOf(p.id).first().id, newest.id);

    PatientVisit edited = newest;
    edited.nextFollowUp.reset();  // a newest visit without a date clears the patient's
    repo.saveVisit(edited);
    EXPECT_FALSE(repo.byId(p.id)->nextFollowUp);
    EXPECT_TRUE(stored(p.id).value("nf").isNull());

    repo.deleteVisit(edited);
    // With the newest visit gone, the older one becomes the newest and its date moves to the
    // patient. Once that is deleted too, no date remains.
    EXPECT_EQ(*repo.byId(p.id)->nextFollowUp, start.addDays(5));
    repo.deleteVisit(old);
    EXPECT_FALSE(repo.byId(p.id)->nextFollowUp);
    EXPECT_EQ(repo.byId(p.id)->updatedAt, start);  // syncing is no edit
}

TEST_F(PatientRepositoryTest, DeletingAPatientTakesItsVisitsAlong) {
    const Patient p = addPatient("H-0001", "Ali");
    const Patient other = addPatient("H-0002", "Veli");
    addVisit(p, start.addDays(-2), std::nullopt);
    addVisit(p, start.addDays(-1), std::nullopt);
    addVisit(other, start, std::nullopt);
    repo.remove(p.id);
    EXPECT_FALSE(repo.byId(p.id));
    // Three visits were stored and two belonged to the removed patient. Counting the box itself
    // shows they are gone from storage, not just from the list.
    EXPECT_EQ(visitBox().length(), 1);
    EXPECT_TRUE(repo.visitsOf(p.id).isEmpty());
    EXPECT_EQ(repo.visitsOf(other.id).size(), 1);
}

TEST_F(PatientRepositoryTest, ALockedVaultRefusesEveryReadAndWrite) {
    const Patient p = addPatient("H-0001", "Ali");
    PatientSession::lock();
    // Drops what is held in memory, so a read can't be answered without the vault.
    PatientRepository::clearCache();
    for (const auto& call :
         QList<std::function<void()>>{[&] { repo.all(); }, [&] { repo.visitsOf(p.id); },
                                      [&] { repo.add(repo.newPatient()); }, [&] { repo.remove(p.id); }}) {
        try {
            call();
            ADD_FAILURE() << "served while locked";
        } catch (const PatientVaultLockedError& e) {
            EXPECT_STREQ(e.what(), "Hasta kayıtları kilitli.");
        }
    }
    // Still exactly one patient: the refused add() stored nothing and the refused remove() deleted
    // nothing.
    EXPECT_EQ(patientBox().length(), 1);
}

TEST_F(PatientRepositoryTest, RecordsOfTheWrongShapeAreSkippedAndCounted) {
    addPatient("H-0001", "Ali");
    const QByteArray key = *PatientSession::key();
    // Encrypted with the right key and valid JSON, but the first name is a number, so it fails
    // only when the fields are read.
    patientBox().put("bad-type", QVariantMap{{"id", "bad-type"},
                                             {"nf", QVariant()},
                                             {"d", vaultEncrypt(key, R"({"id":"bad-type","firstName":5})")}});
    // Readable JSON where encrypted text belongs; it must not be accepted as a patient.
    patientBox().put("plain", QVariantMap{{"id", "plain"}, {"d", R"({"id":"plain"})"}});
    patientBox().put("no-d", QVariantMap{{"id", "no-d"}});
    PatientRepository::clearCache();
    EXPECT_EQ(repo.all().size(), 1);
    // Of four records in the box one is returned, and the counter takes in two of the three left
    // out.
    EXPECT_EQ(CorruptRecords::counts().value("be_patients"), 2);
}

TEST(PatientMeasurement, FormatsAndParsesWithADecimalComma) {
    EXPECT_EQ(formatMeasurement(120.0), "120");
    EXPECT_EQ(formatMeasurement(36.6), "36,6");
    EXPECT_EQ(formatMeasurement(7.5), "7,5");
    // Shows as many digits as the double needs to be told from its neighbours; rounding for
    // display would change the stored value on the next edit.
    EXPECT_EQ(formatMeasurement(0.1 + 0.2), "0,30000000000000004");
    EXPECT_EQ(formatMeasurement(0), "0");
    // Outer blanks are dropped, an empty field means no value and not zero, and a second comma
    // makes the text invalid. A minus sign is accepted; no range is applied here.
    const QList<std::pair<QString, std::optional<double>>> typed{
        {" 7,5 ", 7.5},        {"120", 120.0},          {"", std::nullopt}, {"  ", std::nullopt},
        {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"-4", -4.0}};
    for (const auto& [text, value] : typed) EXPECT_EQ(parseMeasurement(text), value) << text.toStdString();
    EXPECT_EQ(parseMeasurement(std::nullopt), std::nullopt);
    EXPECT_EQ(patientMeasurementTypes().size(), 11);
    EXPECT_EQ(patientMeasurementTypes()[6].unit, "");
}
