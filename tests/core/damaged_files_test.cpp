// Box files damaged on disk, a second copy of the program and a key that belongs to other data:
// every intact record stays, nothing is written where it could not be read back, and the user
// hears about it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <chrono>

#include "accounts/user_access.h"
#include "app/app_database.h"
#include "core/box_catalogue.h"
#include "core/damaged_boxes.h"
#include "core/data_health.h"
#include "core/instance_lock.h"
#include "core/personal_boxes.h"
#include "core/secure_box_key_store.h"
#include "murv/crypto/crc32.h"
#include "support/temp_documents.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

// Fixture for starts on damaged data. The keychain lives in memory in place of the system's, so a
// test can empty it or swap the key between two starts; it is taken out again before the base
// fixture tears down.
struct DamagedFilesTest : TempDocumentsTest {
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        SecureStorage::setInstance(keychain);
    }
    void TearDown() override {
        SecureStorage::setInstance(nullptr);
        TempDocumentsTest::TearDown();
    }
    // Replaces the whole file. A failed ASSERT ends only this helper, and the test that called it
    // goes on.
    void writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList copiesOf(const QString& box) const {
        return QDir(documents).entryList({box + ".murv.bad-*"}, QDir::Files);
    }
    static QStringList keysOf(const QString& box) {
        QStringList out;
        for (const QVariant& k : BoxStore::box(box).keys()) out << k.toString();
        return out;
    }
    static HealthCheck integrity() { return corruptRecordCheck({}, DamagedBoxes::all()); }
    // The file of 21 canned replies, r00 to r20, with a byte flipped in the 11th; the boxes closed.
    QByteArray cannedRepliesWithAFlippedByte() const {
        AppDatabase::openBoxes();
        DataBox& notes = BoxStore::box("canned_replies");
        for (int i = 0; i < 21; ++i)
            notes.put(QStringLiteral("r%1").arg(i, 2, 10, QChar('0')), QVariantMap{{"n", i}});
        // The records have equal size (three-character keys, one small number), so a 21st of the
        // file is one frame. That holds only if the box was empty before.
        const qint64 frame = QFileInfo(file("canned_replies.murv")).size() / 21;
        BoxStore::closeAll();
        QByteArray bytes = bytesOf("canned_replies.murv");
        // Start of the 11th frame, r10, plus 7. By the layout built in frameOfUnknownType, bytes 0
        // to 3 are the length, 4 and 5 describe the key and 6 to 8 are its text, so the '1' is
        // changed: the length stays right and only the checksum fails.
        bytes[10 * frame + 7] = static_cast<char>(bytes[10 * frame + 7] ^ 0x20);
        return bytes;
    }
};

// Takes the array by value, so the caller's bytes stay as they were. XOR with 0x20 turns over one
// bit, so the byte is certain to change.
QByteArray flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

// One checksummed plain frame under a text key whose value is of a type no version of the
// program knows yet (as a newer one could write it).
QByteArray frameOfUnknownType(const QByteArray& key) {
    QByteArray body;
    body.append(char(1)).append(char(key.size())).append(key);
    body.append(char(99)).append("\x01\x02\x03", 3);
    QByteArray frame;
    // The length counts the whole frame, its own 4 bytes and the 4 of the checksum included. For
    // the key "yeni" the body is 1 + 1 + 4 + 1 + 3 = 10 bytes, so the length is 18, stored low
    // byte first as 12 00 00 00 in hex.
    const quint32 length = static_cast<quint32>(body.size() + 8);
    for (int i = 0; i < 4; ++i) frame.append(static_cast<char>(length >> (8 * i)));
    frame.append(body);
    // Covers the length and the body, so it has to be computed before its own bytes are appended.
    // It must be right: the frame is to fail on its type, not on its checksum.
    const quint32 crc = murv::Crc32::compute(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                             static_cast<std::size_t>(frame.size()), 0);
    for (int i = 0; i < 4; ++i) frame.append(static_cast<char>(crc >> (8 * i)));
    return frame;
}

}  // namespace

TEST_F(DamagedFilesTest, ADamagedEncryptedBoxKeepsItsIntactRecordsAndSaysSo) {
    struct Case {
        const char* name;
        std::function<QByteArray(const QByteArray&)> damage;
        QStringList kept;
    };
    // The cut and the flipped byte both hit the last frame, so u3 is lost and u1 and u2 stay. The
    // appended bytes, read as a frame, announce a length of 7, less than the 8 bytes that length
    // and checksum take; the three records before them stay. That array needs its explicit size 5,
    // or it would end at the first zero byte.
    const Case cases[] = {
        {"a torn append: 44 bytes cut off",
         [](const QByteArray& b) { return b.left(b.size() - 44); },
         {"u1", "u2"}},
        {"one flipped byte in the last frame",
         [](const QByteArray& b) { return flipped(b, b.size() - 10); },
         {"u1", "u2"}},
        {"bytes appended",
         [](const QByteArray& b) { return b + QByteArray("\x07\x00\x00\x00\x01", 5); },
         {"u1", "u2", "u3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts like a new installation: own folder, empty keychain, no noted damage.
        // The folder is redirected first, since documents is read from it, and all of this comes
        // before restart().
        QTemporaryDir caseRoot;
        AppFolders::redirect(caseRoot.path());
        documents = AppFolders::documents();
        keychain->entries.clear();
        DamagedBoxes::resetForTests();
        restart();
        for (const char* id : {"u1", "u2", "u3"})
            BoxStore::box("app_users").put(id, QVariantMap{{"username", QString("eczaci_") + id}});
        BoxStore::box("be_loans").put("l1", 1);
        BoxStore::closeAll();
        const QByteArray damaged = c.damage(bytesOf("app_users.murv"));
        writeBytes("app_users.murv", damaged);

        restart();
        const PersonalBoxesReport& report = PersonalBoxes::last();
        EXPECT_TRUE(report.allEncrypted()) << report.error.value_or("").toStdString();
        EXPECT_FALSE(PersonalBoxes::accountStoreNeedsRestore());
        EXPECT_EQ(keysOf("app_users"), c.kept);
        EXPECT_EQ(BoxStore::box("be_loans").get("l1"), QVariant(1));
        // The whole damaged file lies beside the box, and the report names both.
        const QStringList copies = copiesOf("app_users");
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(bytesOf(copies.first()), damaged);
        EXPECT_EQ(QFile::permissions(file(copies.first())) & (QFile::ReadOther | QFile::ReadGroup), 0);
        const HealthCheck check = integrity();
        EXPECT_EQ(check.level, HealthLevel::bad);
        EXPECT_EQ(check.summary, "1 kutu dosyası hasarlı");
        EXPECT_TRUE(check.detail.startsWith("app_users: dosyada 1 hasarlı bölüm bulundu"))
            << check.detail.toStdString();
        EXPECT_TRUE(check.detail.contains(copies.first()));

        // Writes go on behind the intact front, under the same key.
        BoxStore::box("app_users").put("u4", QVariantMap{{"username", "yeni"}});
        // Forgets the first repair, so an entry after the next start could only mean new damage.
        // None is expected, and no second copy either, because the repair left a sound file.
        DamagedBoxes::resetForTests();
        restart();
        EXPECT_EQ(keysOf("app_users"), c.kept + QStringList{"u4"});
        EXPECT_TRUE(DamagedBoxes::all().isEmpty());
        EXPECT_EQ(copiesOf("app_users").size(), 1);
        // Must come before caseRoot goes out of scope and its folder is deleted.
        BoxStore::closeAll();
    }
}

TEST_F(DamagedFilesTest, AnEncryptedBoxCutAtEveryByteKeepsTheWholeFramesBeforeTheCut) {
    AppDatabase::openBoxes();
    std::vector<qint64> ends;
    DataBox& banks = BoxStore::box("be_banks");
    for (const char* id : {"b1", "b2", "b3"}) {
        banks.put(id, QVariantMap{{"name", id}});
        // ends[i] is the file size after i + 1 records, which relies on each put having reached
        // the file when it returns.
        ends.push_back(QFileInfo(file("be_banks.murv")).size());
    }
    BoxStore::closeAll();
    const QByteArray full = bytesOf("be_banks.murv");
    const QStringList all{"b1", "b2", "b3"};
    for (qsizetype cut = 0; cut <= full.size(); ++cut) {
        writeBytes("be_banks.murv", full.left(cut));
        BoxStore::closeAll();
        PersonalBoxes::open(documents);
        // Counts the frames that end at or before the cut. With ends at 50, 100 and 150, for
        // example, a cut at 120 gives 2, and a cut at exactly 100 gives 2 as well.
        qsizetype whole = 0;
        while (whole < qsizetype(ends.size()) && ends[whole] <= cut) ++whole;
        ASSERT_FALSE(PersonalBoxes::isFailed("be_banks")) << "cut at " << cut;
        ASSERT_EQ(keysOf("be_banks"), all.mid(0, whole)) << "cut at " << cut;
        // The torn remainder must be gone from the file, which now ends where its last whole frame
        // does. With no whole frame it is empty, and ends[-1] must not be read.
        ASSERT_EQ(QFileInfo(file("be_banks.murv")).size(), whole == 0 ? 0 : ends[whole - 1])
            << "cut at " << cut;
        // A record written after the repair has to survive another open; behind a leftover piece
        // of a frame it could be lost.
        BoxStore::box("be_banks").put("new", true);
        BoxStore::closeAll();
        PersonalBoxes::open(documents);
        ASSERT_EQ(BoxStore::box("be_banks").get("new"), QVariant(true)) << "cut at " << cut;
    }
}

TEST_F(DamagedFilesTest, AFlippedByteInAPlainBoxKeepsTheRecordsAroundItAndTheNoticeUntilDismissed) {
    const QByteArray damaged = cannedRepliesWithAFlippedByte();
    writeBytes("canned_replies.murv", damaged);

    restart();
    QStringList expected;
    for (int i = 0; i < 21; ++i)
        if (i != 10) expected << QStringLiteral("r%1").arg(i, 2, 10, QChar('0'));
    EXPECT_EQ(keysOf("canned_replies"), expected);
    EXPECT_EQ(BoxStore::box("canned_replies").get("r20").toMap().value("n"), QVariant(20));
    const QStringList copies = copiesOf("canned_replies");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(bytesOf(copies.first()), damaged);
    QList<BoxDamage> damage = DamagedBoxes::all();
    ASSERT_EQ(damage.size(), 1);
    EXPECT_EQ(damage.first().damagedStretches, 1);
    // Counts only the records behind the damage, r11 to r20; the ten before it are not included.
    EXPECT_EQ(damage.first().intactKept, 10);
    const QString detail =
        QStringLiteral(
            "canned_replies: dosyada 1 hasarlı bölüm bulundu (%1) ve çıkarıldı; arkasındaki 10 sağlam kayıt "
            "değişikliği korundu. Özgün dosya aynı klasörde \"%2\" adıyla saklandı.\n\n"
            "Kayıp veri için son sağlam yedeğinizden geri yükleme yapmayı değerlendirin.")
            .arg(damage.first().foundAt.toString("dd.MM.yyyy HH:mm"), copies.first());
    EXPECT_EQ(integrity().detail, detail);

    // The next start finds a sound file, but the notice stays until the user dismisses it.
    restart();
    EXPECT_TRUE(copiesOf("canned_replies").size() == 1);
    EXPECT_EQ(keysOf("canned_replies"), expected);
    EXPECT_EQ(integrity().detail, detail);
    EXPECT_TRUE(DamagedBoxes::hasRepairs());
    DamagedBoxes::dismissRepairs();
    EXPECT_EQ(integrity().summary, QStringLiteral("sorun yok"));
    restart();
    EXPECT_EQ(integrity().summary, QStringLiteral("sorun yok"));
}

TEST_F(DamagedFilesTest, PlainSettingsWithAValueOfAnUnknownTypeLoadWhatTheyCanAndStart) {
    restart();
    BoxStore::box("be_settings").put("tema", "koyu");
    BoxStore::box("be_settings").put("dil", "tr");
    BoxStore::closeAll();
    const QByteArray before = bytesOf("be_settings.murv");
    // The appended frame has a right checksum, so it is not broken, just unreadable here. For the
    // settings the start drops it, keeps the whole file as a copy and leaves the box writable,
    // unlike the boxes of the next test.
    writeBytes("be_settings.murv", before + frameOfUnknownType("yeni"));

    ASSERT_NO_THROW(restart());
    DataBox& settings = BoxStore::box("be_settings");
    EXPECT_FALSE(DamagedBoxes::isStandBy("be_settings"));
    EXPECT_EQ(settings.get("tema"), QVariant("koyu"));
    EXPECT_EQ(settings.get("dil"), QVariant("tr"));
    EXPECT_NO_THROW(settings.put("x", 1));
    ASSERT_EQ(copiesOf("be_settings").size(), 1);
    EXPECT_EQ(bytesOf(copiesOf("be_settings").first()), before + frameOfUnknownType("yeni"));
    EXPECT_TRUE(integrity().detail.startsWith("be_settings: dosyada 1 hasarlı bölüm bulundu"))
        << integrity().detail.toStdString();
    restart();
    EXPECT_EQ(BoxStore::box("be_settings").get("x"), QVariant(1));
}

TEST_F(DamagedFilesTest, APlainBoxWithAValueOfAnUnknownTypeStandsByAndTheProgramStarts) {
    for (const char* name : {"usage_stats", "app_schema", "be_secure_meta"}) {
        SCOPED_TRACE(name);
        QTemporaryDir caseRoot;
        AppFolders::redirect(caseRoot.path());
        documents = AppFolders::documents();
        keychain->entries.clear();
        restart();
        BoxStore::box("be_loans").put("l1", 1);
        BoxStore::closeAll();
        const QByteArray before = bytesOf(QString(name) + ".murv") + frameOfUnknownType("yeni");
        writeBytes(QString(name) + ".murv", before);

        ASSERT_NO_THROW(restart());
        DataBox& box = BoxStore::box(name);
        EXPECT_TRUE(box.isEmpty());
        // The open box is an empty one in a temporary folder, not the file in documents. It
        // refuses writes, because what it took would never reach the real file.
        EXPECT_TRUE(QFileInfo(box.path()).path().contains("davo_locked_"));
        EXPECT_THROW(box.put("x", 1), ReadOnlyBoxError);
        EXPECT_TRUE(DamagedBoxes::isStandBy(name));
        const HealthCheck check = integrity();
        EXPECT_TRUE(check.detail.startsWith(QString(name) + ": dosya okunamadı ("))
            << check.detail.toStdString();
        // Without the encryption markers no personal box can be told from a plain one.
        EXPECT_EQ(PersonalBoxes::isFailed("be_loans"), QString(name) == "be_secure_meta");
        // Unlike a repair, standing by changes nothing: the file is the same byte for byte, and no
        // copy is set aside.
        BoxStore::closeAll();
        EXPECT_EQ(bytesOf(QString(name) + ".murv"), before);
        EXPECT_TRUE(copiesOf(name).isEmpty());
    }
}

TEST_F(DamagedFilesTest, AKeyOfOtherDataLeavesEveryPersonalBoxStandingBy) {
    AppDatabase::openBoxes();
    BoxStore::box("be_loans").put("l1", 1);
    BoxStore::closeAll();
    const QByteArray loans = bytesOf("be_loans.murv");
    // A well-formed key, but not the one the data was written with. The first start used the same
    // keychain, so its own key is overwritten here.
    keychain->entries.insert(SecureBoxKeyStore::kEntryName, BoxStore::generateSecureKey().toBase64());

    restart();
    const PersonalBoxesReport& report = PersonalBoxes::last();
    EXPECT_TRUE(report.keyRefused);
    EXPECT_EQ(report.failed, encryptedBoxNames());
    EXPECT_TRUE(report.error->startsWith("Şifreleme anahtarı bu verilere ait değil: "))
        << report.error->toStdString();
    // Empty boxes too: a write under this key could never be read with the right one.
    EXPECT_THROW(BoxStore::box("be_staff").put("s1", 1), ReadOnlyBoxError);
    EXPECT_FALSE(PersonalBoxes::accountStoreNeedsRestore());
    BoxStore::closeAll();
    EXPECT_EQ(bytesOf("be_loans.murv"), loans);
    EXPECT_EQ(QFileInfo(file("be_staff.murv")).size(), 0);
}

TEST_F(DamagedFilesTest, SwitchesAppendedToThePlainSettingsAreNeverMovedInAgain) {
    AppDatabase::openBoxes();
    // The first start has already been through, so the next one must not carry these switches over
    // to be_access, even though it finds them in the plain box.
    BoxStore::box("be_settings").put("access_feature_personal", true);
    BoxStore::box("be_settings").put("access_feature_patienttracking", true);
    restart();
    EXPECT_FALSE(BoxStore::box("be_access").containsKey("access_feature_personal"));
    EXPECT_FALSE(BoxStore::box("be_access").containsKey("access_feature_patienttracking"));
}

TEST_F(DamagedFilesTest, ASecondCopyStopsBeforeAnyBoxAndTouchesNothing) {
    QDir().mkpath(documents);
    QLockFile other(file(InstanceLock::kFileName));
    // This second lock object plays the other copy from within the same process; tryLock(0) takes
    // the lock at once or fails without waiting.
    ASSERT_TRUE(other.tryLock(0));
    try {
        AppDatabase::openBoxes();
        FAIL() << "a second copy opened the boxes";
    } catch (const AlreadyRunningError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("DAVO bu bilgisayarda zaten açık: veri klasörü"));
    }
    EXPECT_FALSE(BoxStore::isBoxOpen("menu_nodes"));
    EXPECT_TRUE(QDir(documents).entryList({"*.murv", "*.lock"}, QDir::Files).filter(".murv").isEmpty());
    other.unlock();
    EXPECT_NO_THROW(AppDatabase::openBoxes());
}

TEST_F(DamagedFilesTest, StartsWithoutTheKeyLeaveNoStandByFoldersBehind) {
    AppDatabase::openBoxes();
    keychain->entries.clear();  // every box is marked by now
    const QDir temporary(AppFolders::temporary());
    for (int run = 0; run < 3; ++run) {
        restart();
        EXPECT_EQ(PersonalBoxes::last().failed, encryptedBoxNames());
        // One folder, not none, since the boxes of the running start stand by in it. It must still
        // be one on the third run, so each start has to clear away what the earlier one left.
        EXPECT_EQ(temporary.entryList({"davo_locked_*"}, QDir::Dirs).size(), 1) << "run " << run;
    }
}

#ifdef Q_OS_UNIX
TEST_F(DamagedFilesTest, BoxLockAndKeyFilesAreTheOwnersAlone) {
    AppDatabase::openBoxes();
    const QStringList files = QDir(documents).entryList({"*.murv", "*.lock"}, QDir::Files);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(files.size(), 40);
    for (const QString& name : files)
        EXPECT_EQ(QFile::permissions(file(name)) &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  0)
            << name.toStdString();
}
#endif

TEST_F(DamagedFilesTest, AFullDiskAtStartIsSaidAsSuchAndAnEmptyLockFileIsNoOtherCopy) {
    InstanceLock::release();
    QDir().mkpath(documents);
    writeBytes(InstanceLock::kFileName, {});  // what a lock written on a full disk leaves
    // Reports 4096 free bytes instead of filling a real disk. The probe is shared by the process,
    // so it has to be reset before the test ends.
    InstanceLock::setFreeSpaceProbeForTests([](const QString&) { return qint64(4096); });
    try {
        AppDatabase::openBoxes();
        // ADD_FAILURE carries on where FAIL would return, so the probe is reset below even if the
        // start wrongly succeeds.
        ADD_FAILURE() << "started on a full disk";
    } catch (const DiskFullError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Diskte yer kalmadı: DAVO veri klasörüne"))
            << e.what();
    }
    EXPECT_FALSE(BoxStore::isBoxOpen("menu_nodes"));
    InstanceLock::setFreeSpaceProbeForTests({});
    EXPECT_NO_THROW(AppDatabase::openBoxes());
}

// A repair at start that takes longer than a moment is shown, with how far it has come, up to its
// end; a quick one shows nothing.
TEST_F(DamagedFilesTest, ALongRepairAtStartIsShownWithItsProgress) {
    const QByteArray damaged = cannedRepliesWithAFlippedByte();
    struct Case {
        std::chrono::milliseconds after;
        bool shown;
    };
    // The first field is the time a repair may take before it is shown. 0 ms shows it at once and
    // an hour never comes, so neither case depends on how fast the machine is.
    for (const Case& c : {Case{std::chrono::milliseconds(0), true}, Case{std::chrono::hours(1), false}}) {
        SCOPED_TRACE(c.shown ? "long" : "quick");
        BoxStore::closeAll();
        // The start in the previous case repaired the file, so the damage is written anew, with
        // the boxes closed beforehand.
        writeBytes("canned_replies.murv", damaged);
        QList<std::pair<QString, int>> shown;
        RepairProgress::install(
            [&](const QString& text, int percent) {
                shown.append({text, percent});
            },
            c.after);
        restart();
        // The callback holds a reference to shown, so it must be gone before that list goes out of
        // scope.
        RepairProgress::uninstall();
        EXPECT_EQ(keysOf("canned_replies").size(), 20);
        if (!c.shown) {
            EXPECT_TRUE(shown.isEmpty());
            continue;
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(
            shown.last(),
            std::pair(QStringLiteral("Hasarlı bir veri dosyası onarılıyor: canned_replies · %100"), 100));
        // The percentage has to rise with each report, so no figure is shown twice.
        for (qsizetype i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i - 1].second, shown[i].second);
    }
}
