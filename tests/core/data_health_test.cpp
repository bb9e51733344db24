/*
 * Exercises the data-health report from single check functions up to the assembled result. Most
 * tests hand plain figures to a check and compare its HealthLevel with the exact Turkish wording,
 * so a change of text has to be made here as well. Others start from real input: a box with an
 * undecodable record, files in a temporary folder, or menus and notes in the repositories. Where a
 * result depends on the current day, a ScopedClock holds the time at kNow. The last step,
 * computeDataHealth, gets its figures through replaceable functions, which lets a test make single
 * reads throw.
 */
#include "core/data_health.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/standard_health_sources.h"
#include "core/box_store.h"
#include "core/data_health_sources.h"
#include "core/safe_decode.h"
#include "kb/provenance.h"
#include "support/knowledge_fixture.h"
#include "utils/clock.h"

using namespace davo;

namespace {

// Backup times below are computed from this moment, but source dates are written as literals such
// as 2026-11-01. Moving it therefore changes the age of the sources and may turn a fresh one
// stale.
const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0));

// The text is filler, as the length is what the provenance count looks at. An absent optional and
// an empty string are different inputs, and the registry test uses both.
ContentItem note(int length, std::optional<QString> source = std::nullopt,
                 std::optional<QString> review = std::nullopt, std::optional<QString> date = std::nullopt) {
    ContentItem item;
    item.noteText = QString(length, QChar('a'));
    item.source = std::move(source);
    item.reviewStatus = std::move(review);
    item.sourceDate = std::move(date);
    return item;
}

}  // namespace

TEST(DataHealth, SkippedRecordsShowInTheIntegrityCheckUntilGone) {
    QTemporaryDir dir;
    BoxStore::init(dir.path());
    // The counts are static and outlive a test, so whatever an earlier one left behind has to go
    // first.
    CorruptRecords::reset();
    DataBox& box = BoxStore::openBox("be_hastalar");
    for (int i = 0; i < 9; ++i)
        box.put(QStringLiteral("k%1").arg(i), QVariantMap{{"ad", QString::number(i)}});
    // A plain string where the decoder needs a map. It makes the tenth value in the box and is the
    // one that gets skipped.
    box.put("bozuk", QStringLiteral("harita değil"));
    const std::function<QString(const QVariantMap&)> decode = [](const QVariantMap& m) {
        return m.value("ad").toString();
    };
    // The last argument is the label under which skipped records are counted; it comes back in the
    // detail text as "be_hastalar: 1".
    EXPECT_EQ(decodeAll<QString>(box.values(), decode, "be_hastalar").size(), 9);
    HealthCheck check = corruptRecordCheck(CorruptRecords::counts());
    EXPECT_EQ(check.level, HealthLevel::bad);
    EXPECT_EQ(check.summary, "1 kayıt okunamadı");
    EXPECT_EQ(check.detail,
              "Bozuk kayıtlar atlandı, liste yine de açılıyor (be_hastalar: 1). Bu kayıtlardaki veri "
              "görünmüyor; son "
              "sağlam yedeğinizden geri yükleme yapmayı değerlendirin.");

    box.remove("bozuk");
    // Run for its effect on the counts, not for its result. A new pass over the box replaces the
    // earlier count instead of adding to it, so once the bad record is gone the warning goes too.
    decodeAll<QString>(box.values(), decode, "be_hastalar");
    check = corruptRecordCheck(CorruptRecords::counts());
    EXPECT_EQ(check.level, HealthLevel::ok);
    EXPECT_EQ(check.summary, "sorun yok");
    EXPECT_EQ(check.detail, "Bütün kayıtlar okunabiliyor.");
    // The boxes live under dir, whose destructor removes the folder at the end of the test, so
    // they are closed before that.
    BoxStore::closeAll();
}

TEST(DataHealth, BackupScheduleByDays) {
    ScopedClock clock(kNow);
    // An empty daysAgo stands for a device that has no backup yet.
    struct Case {
        int destinations;
        std::optional<int> daysAgo;
        HealthLevel level;
        QString summary;
        QString detail;
    };
    // The first row shows that a missing destination outranks a recent backup. The last two mark
    // the edge of the 7-day schedule: a backup 7 days old is still on time, one 8 days old is
    // late.
    const QList<Case> cases = {
        {0, 1, HealthLevel::warn, "konum yok",
         "Hiç yedekleme konumu tanımlı değil. Ayarlar > Yedekleme konumları bölümünden bir klasör ekleyin."},
        {1, std::nullopt, HealthLevel::bad, "hiç alınmadı",
         "Bu cihazda henüz hiç yedek alınmamış. Ayarlar > Şimdi yedekle ile ilk yedeğinizi alın."},
        {2, 0, HealthLevel::ok, "bugün", "Otomatik yedek her 7 günde bir alınıyor, 2 konuma yazılıyor."},
        {2, 7, HealthLevel::ok, "7 gün önce", "Otomatik yedek her 7 günde bir alınıyor, 2 konuma yazılıyor."},
        {2, 8, HealthLevel::warn, "8 gün önce",
         "Son yedek beklenenden eski (her 7 günde bir alınmalı). Yedekleme konumuna erişilemiyor olabilir."},
    };
    for (const Case& c : cases) {
        std::optional<QDateTime> last;
        // With daysAgo 7 the backup is 7 days and 3 hours old and must still read as 7, so the
        // extra hours may not push it over the limit.
        if (c.daysAgo) last = kNow.addDays(-*c.daysAgo).addSecs(-3 * 3600);  // late the evening before, too
        const HealthCheck h = backupScheduleCheck(c.destinations, 7, last, std::nullopt, std::nullopt);
        EXPECT_EQ(h.title, "Yedekleme");
        EXPECT_EQ(h.level, c.level) << c.summary.toStdString();
        EXPECT_EQ(h.summary, c.summary);
        EXPECT_EQ(h.detail, c.detail);
    }
}

TEST(DataHealth, FailedAutomaticBackupRaisesTheLevel) {
    ScopedClock clock(kNow);
    // A recorded error lifts ok to warn even though today's backup is newer than the failed
    // attempt. The summary keeps the age of the backup; the failure is appended to the detail
    // after a blank line.
    const HealthCheck fine = backupScheduleCheck(1, 7, kNow, QString("Hedef klasör yok"), kNow.addDays(-2));
    EXPECT_EQ(fine.level, HealthLevel::warn);
    EXPECT_EQ(fine.summary, "bugün");
    EXPECT_EQ(fine.detail,
              "Otomatik yedek her 7 günde bir alınıyor, 1 konuma yazılıyor.\n\nSon otomatik yedek denemesi "
              "başarısız "
              "(2 gün önce): Hedef klasör yok");
    // Without any backup the level is already bad, and the error must not lower it to warn. As no
    // time is given for the attempt, the part in brackets is left out.
    const HealthCheck never = backupScheduleCheck(1, 7, std::nullopt, QString("x"), std::nullopt);
    EXPECT_EQ(never.level, HealthLevel::bad);
    EXPECT_TRUE(never.detail.endsWith("\n\nSon otomatik yedek denemesi başarısız: x"));
    // An error text made of blanks counts as no error.
    EXPECT_EQ(backupScheduleCheck(1, 7, kNow, QString("   "), std::nullopt).level, HealthLevel::ok);
}

TEST(DataHealth, BoxListsAndBoxChecks) {
    // Up to three names are written out; from the fourth on the rest becomes a number, so four
    // boxes give three names and "1 tane daha".
    EXPECT_EQ(healthBoxList({"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(healthBoxList({"a", "b", "c", "d"}), "a, b, c ve 1 tane daha");

    // Boxes that failed to open outrank warnings: the warning passed here does not appear in the
    // result.
    const HealthCheck failedBackup = backupContentCheck({"uyarı"}, {"be_a", "be_b", "be_c", "be_d"});
    EXPECT_EQ(failedBackup.level, HealthLevel::bad);
    EXPECT_EQ(failedBackup.summary, "yedek alınamıyor");
    EXPECT_EQ(
        failedBackup.detail,
        "Kişisel veriler açılamadığı için yedekleme durduruldu (4 kutu: be_a, be_b, be_c ve 1 tane daha). "
        "Boş "
        "yedek, sağlam yedeklerinizin yerine geçmesin diye bu bilinçli bir durdurmadır. Anahtar zincirine "
        "erişimi düzeltin.");
    // With no failed box the summary counts the warnings and the detail puts them on separate
    // lines.
    const HealthCheck warned = backupContentCheck({"be_x atlandı", "be_y atlandı"}, {});
    EXPECT_EQ(warned.summary, "2 uyarı");
    EXPECT_EQ(warned.detail, "be_x atlandı\nbe_y atlandı");
    EXPECT_EQ(backupContentCheck({}, {}).summary, "eksiksiz");

    struct Case {
        QStringList encrypted, failed, plain;
        HealthLevel level;
        QString summary;
    };
    // The rows follow the order of precedence. In the first all three lists have entries and the
    // failed boxes decide, with their own count of 2; plain boxes come next, and encrypted ones
    // give ok when the other two lists are empty. Three empty lists mean unknown, not ok.
    const QList<Case> cases = {
        {{"a"}, {"b", "c"}, {"d"}, HealthLevel::bad, "2 kutu açılamadı"},
        {{"a"}, {}, {"d"}, HealthLevel::warn, "1 kutu şifresiz"},
        {{}, {}, {}, HealthLevel::unknown, "kullanılmıyor"},
        {{"a", "b", "c"}, {}, {}, HealthLevel::ok, "3 kutu şifreli"},
    };
    for (const Case& c : cases) {
        const HealthCheck h = encryptionCheck(c.encrypted, c.failed, c.plain);
        EXPECT_EQ(h.title, "Şifreleme");
        EXPECT_EQ(h.level, c.level);
        EXPECT_EQ(h.summary, c.summary);
    }
}

TEST(DataHealth, ContentTreeAndCitations) {
    EXPECT_EQ(emptyBranchCheck(0, {}, 0).detail, "Henüz menü kurulmamış.");
    // The arguments are the empty menus, their titles and the total. One empty menu of three
    // leaves two filled, and 2 / 3 gives %66.7.
    const HealthCheck empty = emptyBranchCheck(1, {"Dermatoloji"}, 3);
    EXPECT_EQ(empty.level, HealthLevel::warn);
    EXPECT_EQ(empty.summary, "doluluk %66.7");
    EXPECT_EQ(empty.detail, "1 boş menü var: Dermatoloji. Ya içerik ekleyin ya da dalı kaldırın.");
    // When no titles are given, the count stands alone without the colon and the list of names.
    EXPECT_EQ(emptyBranchCheck(2, {}, 8).detail, "2 boş menü var. Ya içerik ekleyin ya da dalı kaldırın.");
    EXPECT_EQ(emptyBranchCheck(0, {}, 12).summary, "doluluk %100.0");
    EXPECT_EQ(emptyBranchCheck(0, {}, 12).detail, "12 menünün tamamında içerik var.");

    // 200 characters make a long note, 199 a short one; a review status counts as a citation.
    const ProvenanceCounts counts =
        countProvenance({note(199), note(200), note(300, std::nullopt, QString("resmi")),
                         note(250, QString("KÜB")), note(0)});
    // The notes of 199 and 0 characters are the short ones, so an empty note is counted as well.
    // Of the long ones, 300 has a review status and 250 a source, which leaves the note of 200 as
    // the one missing a citation.
    EXPECT_EQ(counts.shortNotes, 2);
    EXPECT_EQ(counts.longNotes, 3);
    EXPECT_EQ(counts.missing, 1);
    // One of three long notes gives the %33.3 in the text; the two short ones stay out of that
    // share and are mentioned at the end.
    const HealthCheck cited = provenanceCheck(counts.shortNotes, counts.longNotes, counts.missing);
    EXPECT_EQ(cited.summary, "1 eksik");
    EXPECT_EQ(cited.detail,
              "3 uzun notun %33.3 kadarında kaynak bilgisi yok. Meslektaşa dağıtılan bir referansta bilginin "
              "nereden "
              "geldiği görünmelidir. 2 kısa/liste kaydı künye gerektirmediği için sayılmadı.");
    EXPECT_EQ(provenanceCheck(0, 4, 0).detail, "4 uzun notun tamamında kaynak bilgisi var.");
    // With no long note there is nothing to judge, so the level is unknown instead of ok, while
    // the short notes are still reported.
    EXPECT_EQ(provenanceCheck(5, 0, 0).level, HealthLevel::unknown);
    EXPECT_EQ(
        provenanceCheck(5, 0, 0).detail,
        "Künye denetlenecek uzun not bulunmuyor. 5 kısa/liste kaydı künye gerektirmediği için sayılmadı.");
}

TEST(DataHealth, OverallLevelAndStorage) {
    // Builds checks that differ in nothing but their level, since titles and texts play no part in
    // the overall result.
    auto with = [](std::initializer_list<HealthLevel> levels) {
        QList<HealthCheck> checks;
        for (HealthLevel l : levels) checks.append(HealthCheck{"", l, "", ""});
        return overallLevel(checks);
    };
    // The worst level wins wherever it stands in the list. Unknown ranks below ok, so it shows
    // through only when no other level is present.
    EXPECT_EQ(with({HealthLevel::ok, HealthLevel::bad, HealthLevel::warn}), HealthLevel::bad);
    EXPECT_EQ(with({HealthLevel::unknown, HealthLevel::warn, HealthLevel::ok}), HealthLevel::warn);
    EXPECT_EQ(with({HealthLevel::unknown, HealthLevel::ok}), HealthLevel::ok);
    EXPECT_EQ(with({HealthLevel::unknown}), HealthLevel::unknown);

    // The 1000 bytes beyond 3 MB vanish in the summary, which shows whole megabytes.
    const HealthCheck size = storageCheck(3 * 1048576 + 1000, 120, 45);
    EXPECT_EQ(size.title, "Veritabanı boyutu");
    EXPECT_EQ(size.summary, "3 MB");
    EXPECT_TRUE(size.detail.startsWith("120 içerik, 45 menü. "));
    EXPECT_TRUE(size.detail.contains("atık oranı %10'u geçince"));

    // 50000 / 1024 is 48.8, rounded to 49. Megabytes keep one decimal, as in 2097152 / 1048576 =
    // 2.0.
    EXPECT_EQ(formatSavedSize(50000), "49 KB");
    EXPECT_EQ(formatSavedSize(2097152), "2.0 MB");
    EXPECT_EQ(compactionMessage(2097152), "Sıkıştırıldı: 2.0 MB yer kazanıldı.");
    EXPECT_EQ(compactionMessage(0), "Sıkıştırıldı; kazanılacak yer yoktu.");
}

TEST(DataHealth, RecordFilesSizeCountsBoxFilesAndDocuments) {
    QTemporaryDir dir;
    // Returns nothing because ASSERT_TRUE leaves the enclosing function with a plain return; on
    // failure it ends this lambda, not the test.
    auto write = [](const QString& path, int bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    write(dir.filePath("menu_nodes.murv"), 100);
    write(dir.filePath("be_notlar.murv"), 20);
    write(dir.filePath("menu_nodes.lock"), 7);
    QDir(dir.path()).mkdir("davo_belgeler");
    write(dir.filePath("davo_belgeler/ek.pdf"), 5);
    // 100 + 20 from the two box files and 5 from the document make 125; the 7 bytes of the .lock
    // file are left out.
    EXPECT_EQ(recordFilesSize(dir.path()), 125);
}

TEST(DataHealth, SourceDatesAndRegistry) {
    ScopedClock clock(kNow);
    // A missing month or day is taken as 1.
    EXPECT_EQ(parseSourceDate(QString("2019-05")), QDate(2019, 5, 1));
    // Blanks in front and words after the year are ignored; the next case shows that a no-break
    // space is trimmed too and that a month may have one digit.
    EXPECT_EQ(parseSourceDate(QString(" 2023 güncel")), QDate(2023, 1, 1));
    EXPECT_EQ(parseSourceDate(QStringLiteral("\u00a02021-6")), QDate(2021, 6, 1));
    // A day past the end of its month runs on into the next: February 2023 has 28 days, so the
    // 30th becomes 2 March. Month 13 below is refused instead.
    EXPECT_EQ(parseSourceDate(QString("2023-02-30")), QDate(2023, 3, 2));
    EXPECT_EQ(parseSourceDate(QString("15.03.2022")), std::nullopt);
    // There is a lower bound on the year: 1989 is refused, while the registry below accepts 2001.
    EXPECT_EQ(parseSourceDate(QString("1989-01-01")), std::nullopt);
    EXPECT_EQ(parseSourceDate(QString("2020-13")), std::nullopt);
    EXPECT_EQ(parseSourceDate(std::nullopt), std::nullopt);

    const QList<ContentItem> items = {
        note(10, QString(" KÜB "), QString("resmi"), QString("2019-05")),
        note(10, QString("KÜB"), QString(""), QString("2023")),
        note(10, QString("Prospektüs"), QString("resmi"), QString("2026-10-01")),
        note(10, QString("Prospektüs"), QString("derleme"), QString("2026-11-01")),
        note(10, QString("Prospektüs"), QString("resmi"), std::nullopt),
        note(10, QString("Ders notu"), std::nullopt, QString("15.03.2022")),
        note(10, QString(""), std::nullopt, QString("2020")),
        note(10, QString("Eski kitap"), std::nullopt, QString("2001")),
    };
    const QList<SourceEntry> registry = buildSourceRegistry(items);
    // Seven of the eight items name a source and fall into four groups; the one with an empty
    // source is left out. " KÜB " and "KÜB" become one group because names are trimmed.
    ASSERT_EQ(registry.size(), 4);
    // Undated groups come first, then stale ones, then the rest. This one has a date, but
    // "15.03.2022" cannot be parsed, which amounts to having none.
    EXPECT_EQ(registry[0].source, "Ders notu");
    EXPECT_TRUE(registry[0].isUndated);
    // Stale: the larger group first.
    EXPECT_EQ(registry[1].source, "KÜB");
    EXPECT_EQ(registry[1].itemCount, 2);
    // The group's date is its newest, here 2023 and not 2019-05, and staleness is judged by that.
    EXPECT_EQ(registry[1].newestDate, QDate(2023, 1, 1));
    EXPECT_TRUE(registry[1].isStale);
    // An empty review status is counted under its own label, so the counts add up to the two
    // items.
    EXPECT_EQ(registry[1].statusCounts, (QList<QPair<QString, int>>{{"resmi", 1}, {"(belirtilmemiş)", 1}}));
    EXPECT_EQ(registry[2].source, "Eski kitap");
    EXPECT_EQ(registry[3].source, "Prospektüs");
    EXPECT_FALSE(registry[3].isStale);
    // One of the three items has no date, yet the group is not undated, as the other two supply
    // one. The newest lies 43 days before kNow.
    EXPECT_EQ(registry[3].newestDate, QDate(2026, 11, 1));
    EXPECT_EQ(registry[3].statusCounts, (QList<QPair<QString, int>>{{"resmi", 2}, {"derleme", 1}}));
}

TEST(DataHealth, FailedReadsFallBack) {
    ScopedClock clock(kNow);
    DataHealthSources s;
    s.personalBoxes = [] {
        PersonalBoxesReport r;
        r.encrypted = {"be_notlar"};
        return r;
    };
    s.lastBackupAt = [] { return std::optional<QDateTime>(kNow.addDays(-1)); };
    // This exception ends the reading of the backup settings, so the destination count of 3 below
    // never gets used.
    s.frequencyDays = []() -> int { throw std::runtime_error("okunamadı"); };
    s.destinationCount = [] { return 3; };  // not read: the read before failed
    s.lastAutoError = [] { return std::optional<QString>(); };
    s.lastAutoErrorAt = [] { return std::optional<QDateTime>(); };
    s.backupWarnings = [] { return QStringList(); };
    s.menuFill = []() -> MenuFillFigures { throw std::runtime_error("x"); };
    s.provenance = []() -> ProvenanceCounts { throw std::runtime_error("x"); };
    s.corruptCounts = [] { return QMap<QString, int>(); };
    const DataHealthReport r = computeDataHealth(s);
    // A source that throws costs the report its figures, not its check: all six entries are still
    // there and in the same order.
    ASSERT_EQ(r.checks.size(), 6);
    QStringList titles;
    for (const HealthCheck& c : r.checks) titles << c.title;
    EXPECT_EQ(titles, QStringList({"Yedekleme", "Yedek içeriği", "Şifreleme", "İçerik ağacı",
                                   "Kaynak künyesi", "Kayıt bütünlüğü"}));
    // The count falls back to 0 destinations, hence "konum yok". The time of the last backup is a
    // separate read and still reaches the report.
    EXPECT_EQ(r.checks[0].summary, "konum yok");
    EXPECT_EQ(r.lastBackupAt, kNow.addDays(-1));
    EXPECT_EQ(r.checks[3].summary, "menü yok");
    EXPECT_EQ(r.checks[4].summary, "içerik yok");
    // The missing destination gives warn, and neither of the two failed content reads makes the
    // result worse.
    EXPECT_EQ(r.overall, HealthLevel::warn);
}

class MenuFillTest : public davo::testing::KnowledgeFixture {};

TEST_F(MenuFillTest, EmptyBranchesAreNamedByTheirTopmostMenu) {
    openBoxes();
    const MenuNode kardiyo = MenuRepository::addNode(std::nullopt, "Kardiyoloji");
    const MenuNode antik = MenuRepository::addNode(kardiyo.id, "Antikoagülanlar");
    MenuRepository::addNode(kardiyo.id, "Boş alt");
    const MenuNode derma = MenuRepository::addNode(std::nullopt, "Dermatoloji");
    MenuRepository::addNode(derma.id, "Akne");
    // The single note fills Antikoagülanlar and, through it, the parent Kardiyoloji. That leaves
    // three of the five menus empty.
    ContentRepository::addNote(antik.id, "Varfarin", "metin");
    const MenuFillFigures fill = menuFillFromRepositories();
    EXPECT_EQ(fill.expected, 5);
    // Akne counts as empty but is not named, because its parent Dermatoloji is empty too and
    // already stands for the branch. Boş alt is named itself, as its parent has content.
    EXPECT_EQ(fill.empty, 3);  // Boş alt, Dermatoloji, Akne
    // Roots sort before branches with a path.
    EXPECT_EQ(fill.emptyBranchTitles, QStringList({"Dermatoloji", "Boş alt"}));
}
