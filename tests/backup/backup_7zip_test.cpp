// What we write must open in other tools: Debian's 7-Zip tests and unpacks every backup, with and
// without a password. Without 7z this test fails (./test.sh installs p7zip-full).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "backup/backup_file.h"
#include "core/document_store.h"
#include "support/backup_fixture.h"

namespace davo {
namespace {

using testing::BackupFixture;

// An exit code of -1 stands for a run that gave no result: 7z is not installed, did not finish in
// time or crashed. The output then holds the reason, so that a failing assertion can print it.
struct SevenZipResult {
    int exitCode = -1;
    QString output;
};

SevenZipResult sevenZip(const QStringList& args) {
    const QString exe = QStandardPaths::findExecutable("7z");
    if (exe.isEmpty()) return {-1, "7z bulunamadı: p7zip-full paketini kurun."};
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");  // entry names are UTF-8
    env.insert("LANG", "C.UTF-8");
    p.setProcessEnvironment(env);
    // With errors and normal output in one stream, the text printed by a failing assertion is
    // complete and in order.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(exe, args);
    p.closeWriteChannel();  // never waits for a typed password
    // After two minutes the run is given up. The QProcess destructor then kills the process if it
    // is still running, so none outlives the test.
    if (!p.waitForFinished(120000)) return {-1, "7z zamanında bitmedi"};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The password is joined to "-p" as one argument. No shell is involved, so the space in
// "Gizli-Şifre 1" needs no quoting. Without a password the list is empty and no option is passed.
QStringList passwordArgs(const std::optional<QString>& password) {
    return password ? QStringList{"-p" + *password} : QStringList();
}

// The fixed seed gives the same bytes on every run, so a failure can be repeated. Calls of
// different lengths share their beginning: the 70000 bytes of one file are the first 70000 of the
// 300000 of another. Such data hardly compresses, which complements the 5000 equal letters used
// elsewhere.
QByteArray randomBytes(qsizetype n) {
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (qsizetype i = 0; i < n; ++i) b[i] = static_cast<char>(gen.bounded(256));
    return b;
}

// A file that can't be read yields a marker text instead of empty bytes, so it can't be mistaken
// for a correctly unpacked empty file.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<okunamadı>");
}

// Fields of the first local header's WinZip AES extra field (0x9901), if any.
struct AesField {
    int method = -1;         // compression method of the header
    int vendorVersion = -1;  // 1 = AE-1, 2 = AE-2
    QByteArray vendor;
    int strength = -1;
    int realMethod = -1;
};

// Reads the first entry's header directly from the bytes, since 7z's listing does not show all
// these fields. The name starts at offset 30 and the extra fields follow it. If the signature or
// the AES field is missing, the members concerned keep their -1 and the assertions fail.
AesField firstAesField(const QByteArray& zip) {
    // ZIP numbers are little-endian: the bytes 01 99 give 0x01 | (0x99 << 8) = 0x9901. The casts
    // to quint8 keep bytes above 127 from being extended as negative numbers.
    auto u16 = [&](qsizetype at) {
        return static_cast<int>(static_cast<quint8>(zip[at]) | (static_cast<quint8>(zip[at + 1]) << 8));
    };
    AesField f;
    if (!zip.startsWith("PK\x03\x04")) return f;
    f.method = u16(8);
    const int nameLength = u16(26);
    const int extraLength = u16(28);
    qsizetype at = 30 + nameLength;
    const qsizetype end = at + extraLength;
    while (at + 4 <= end) {
        const int id = u16(at);
        const int size = u16(at + 2);
        // The AES data takes seven bytes: two for the version, two for the vendor, one for the
        // strength and two for the real method. A shorter field is passed over rather than read
        // beyond its end.
        if (id == 0x9901 && size >= 7) {
            f.vendorVersion = u16(at + 4);
            f.vendor = zip.mid(at + 6, 2);
            f.strength = static_cast<quint8>(zip[at + 8]);
            f.realMethod = u16(at + 9);
        }
        // The size does not include the four bytes of id and size, so a field with 7 bytes of data
        // moves the position on by 11.
        at += 4 + size;
    }
    return f;
}

struct BackupSevenZipTest : BackupFixture {
    QMap<QString, QByteArray> expected;  // entry name -> bytes, besides data.json

    // Fills boxes, documents and attachments, and notes under which entry name each file's bytes
    // must come back. The set mixes large incompressible data, highly compressible data, an empty
    // file and names with spaces and Turkish letters.
    void seed() {
        open("be_settings").put("tema", "koyu");
        open("be_staff")
            .put("s1", QVariantMap{{"name", QString::fromUtf8("Ayşe Öztürk")}, {"maas", 41250.5}});
        const QByteArray pdf = randomBytes(300000);
        putDocument("belge-1", pdf, QString::fromUtf8("reçete.pdf"));
        putDocument("belge-2", QByteArray(5000, 'a'), "not.txt");
        expected.insert("docdb/belge-1", pdf);
        expected.insert("docdb/belge-2", QByteArray(5000, 'a'));
        const QList<std::pair<QString, QByteArray>> files{
            {QString::fromUtf8("ekler/İlaç Ğüşıöç/fatura.pdf"), randomBytes(70000)},
            {"ekler/bos.txt", QByteArray()},
            {QString::fromUtf8("çizelge.csv"), QString::fromUtf8("ad;tutar\nçay;1,5\n").toUtf8()},
        };
        for (const auto& [rel, bytes] : files) {
            putAttachment(rel, bytes);
            expected.insert("files/" + rel, bytes);
        }
        // An attachment record's bytes are an entry of their own.
        const QByteArray scan = randomBytes(120000);
        open("be_attachments").put("ek-1", documentRecord(scan, QString::fromUtf8("tarama.pdf")));
        // The entry is named by a running number, not by the record's key "ek-1".
        expected.insert("attachments/0", scan);
    }

    // Lets 7z test the archive first and then unpack it, and compares the unpacked files with the
    // entry names and the seeded bytes. The expected map must match what the chosen password mode
    // allows into the backup.
    void checkRoundTrip(const std::optional<QString>& password) {
        const QString zip = build(password, BackupScope::full);
        const SevenZipResult tested =
            sevenZip(QStringList{"t", "-y"} + passwordArgs(password) + QStringList{zip});
        ASSERT_EQ(tested.exitCode, 0) << tested.output.toStdString();

        // Each mode unpacks into a folder of its own; otherwise files left by the first pass would
        // show up among those found in the second.
        const QString out = QDir(root.path()).filePath(password ? "acik_parolali" : "acik_parolasiz");
        const SevenZipResult unpacked =
            sevenZip(QStringList{"x", "-y", "-o" + out} + passwordArgs(password) + QStringList{zip});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output.toStdString();

        QStringList found;
        QDirIterator it(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) found << QDir(out).relativeFilePath(it.next());
        // The directory walk and the archive list their names in different orders, so both are
        // sorted before they are compared.
        found.sort();
        QStringList names = entryNames(zip);
        names.sort();
        EXPECT_EQ(found, names);
        for (const QString& name : names) {
            const QByteArray got = fileBytes(QDir(out).filePath(name));
            if (name == "data.json") {
                EXPECT_EQ(got, entry(zip, name, password).value_or("<yok>"));
                // Attachment bytes stored as separate entries raise the format version to 3;
                // without them the file stays at version 2.
                EXPECT_EQ(QJsonDocument::fromJson(got).object().value("formatVersion"),
                          expected.contains("attachments/0") ? 3 : 2);
            } else {
                ASSERT_TRUE(expected.contains(name)) << name.toStdString();
                EXPECT_EQ(got, expected.value(name)) << name.toStdString();
            }
        }
        // The loop only proves that each entry was expected. The count proves the reverse, that
        // nothing expected is missing: six seeded files and data.json make seven with a password,
        // and one less after the attachment record is removed.
        EXPECT_EQ(names.size(), expected.size() + 1);
    }
};

TEST_F(BackupSevenZipTest, SevenZipTestsAndUnpacksABackupWithAndWithoutAPassword) {
    seed();
    checkRoundTrip(QString::fromUtf8("Gizli-Şifre 1"));
    BoxStore::box("be_staff").clear();  // without a password only records that need none
    BoxStore::box("be_attachments").clear();
    expected.remove("attachments/0");
    checkRoundTrip(std::nullopt);
}

TEST_F(BackupSevenZipTest, EveryEntryIsAesEncryptedAndAWrongPasswordFails) {
    seed();
    const QString zip = build(QString("dogru-parola"));
    const SevenZipResult wrong = sevenZip({"t", "-y", "-pyanlis", zip});
    EXPECT_NE(wrong.exitCode, 0) << wrong.output.toStdString();

    const SevenZipResult listing = sevenZip({"l", "-slt", "-pdogru-parola", zip});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    // The detailed listing prints one such line per encrypted entry, so the count also covers
    // data.json and the empty file.
    EXPECT_EQ(listing.output.count("Encrypted = +"), expected.size() + 1) << listing.output.toStdString();
    EXPECT_EQ(listing.output.count("Method = AES-256 Deflate"), listing.output.count("Encrypted = +"));

    const AesField aes = firstAesField(fileBytes(zip));
    // In WinZip's AES format, method 99 only says that the entry is encrypted. The real method, 8
    // for Deflate, stands in the extra field, and strength 3 means a 256-bit key.
    EXPECT_EQ(aes.method, 99);
    EXPECT_EQ(aes.vendor, "AE");
    EXPECT_EQ(aes.strength, 3);
    EXPECT_EQ(aes.realMethod, 8);
    EXPECT_EQ(aes.vendorVersion, 2);  // libzip writes AE-2 (no CRC; the HMAC guards the data)
}

TEST_F(BackupSevenZipTest, EntriesCarryTheTimeAndModeOfTheirFiles) {
    putAttachment("a.txt", "a");
    const QString source = QDir(attachmentsDir()).filePath("a.txt");
    // Sets a mode of 0640, which differs from the usual defaults, so the check below can't succeed
    // by chance.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QString zip = build();
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(z);
    const zip_int64_t i = zip_name_locate(z, "files/a.txt", 0);
    ASSERT_GE(i, 0);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st), 0);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    ASSERT_EQ(zip_file_get_external_attributes(z, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes), 0);
    zip_close(z);
    // ZIP's classic time field counts in steps of two seconds, so the stored time may be off by
    // that much.
    EXPECT_LE(std::abs(static_cast<qint64>(st.mtime) - QFileInfo(source).lastModified().toSecsSinceEpoch()),
              2);
    EXPECT_EQ(opsys, ZIP_OPSYS_UNIX);
    // The upper 16 bits hold the Unix mode together with the file type. For a regular file that is
    // 0100640, and the mask 07777 leaves 0640.
    EXPECT_EQ((attributes >> 16) & 07777, 0640u);
}

}  // namespace
}  // namespace davo
