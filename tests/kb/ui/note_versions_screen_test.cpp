/*
 * Tests the screens that show how a note's text changed over time: the version list with its diff,
 * the diff view alone and the list of recent changes. The fixture stores one note and records
 * three replacements of its text at set times before a fixed "now". The tests push a screen and
 * compare the summaries, keys and diff text that follow from those times and lengths. The picture
 * test draws the same screens to files.
 */
#include "kb/ui/note_versions_screen.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "kb/recent_changes.h"
#include "kb/ui/list_card.h"
#include "kb/ui/recent_changes_screen.h"
#include "kb/ui/text_diff_view.h"
#include "support/knowledge_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

using namespace davo;
using namespace davo::test;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0));

// Looks for a label first, then for a text browser, whose content is read as plain text. An absent
// key gives an empty string, so the comparison fails instead of the test crashing.
QString textOf(const QWidget* root, const QString& key) {
    if (auto* label = findByKey<QLabel>(root, key)) return label->text();
    if (auto* browser = findByKey<QTextBrowser>(root, key)) return browser->toPlainText();
    return QString();
}

// A note "n1" under "Mevzuat › SUT" whose text was replaced three times.
struct VersionsScreenTest : davo::testing::KnowledgeFixture {
    // The shared run of 400 letters is longer than the context a diff shows, so the cut at its
    // start can be checked. The character counts come from the endings alone.
    QString v1 = QString(400, 'a');
    QString v2 = QString(400, 'a') + "ikinci";
    QString v3 = QString(400, 'a') + "üçüncü";
    QString current = QString(400, 'a') + "üçüncü ve güncel";

    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        DataBox& versions = BoxStore::openBox("content_versions");
        MenuNode root = node("root", std::nullopt, 0, "Mevzuat");
        putNode(root);
        putNode(node("sut", QString("root"), 0, "SUT"));
        putItem(note("n1", "sut", 0, current));
        {
            // Each record takes its time from the clock of its own block, and the new text is
            // passed before the one it replaces. The records are made oldest first: 40 days, two
            // hours and one minute before kNow.
            ScopedClock clock(kNow.addDays(-40));
            NoteVersions::recordIfChanged(versions, "n1", v2, v1);
        }
        {
            ScopedClock clock(kNow.addSecs(-7200));
            NoteVersions::recordIfChanged(versions, "n1", v3, v2);
        }
        {
            ScopedClock clock(kNow.addSecs(-60));
            NoteVersions::recordIfChanged(versions, "n1", current, v3);
        }
    }
    ContentItem item() const { return note("n1", "sut", 0, current); }
};

}  // namespace

TEST_F(VersionsScreenTest, NewestFirstAndTheOldestComparedWithTheNextNewer) {
    ScreenHarness harness;
    auto* screen = harness.push(new NoteVersionsScreen(item()));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(findByKey<QPushButton>(screen, QStringLiteral("version-%1").arg(i)));
    EXPECT_EQ(findByKey<QPushButton>(screen, "version-0")->text(), formatDateTimeShort(kNow.addSecs(-60)));
    EXPECT_EQ(findByKey<QPushButton>(screen, "version-2")->text(), formatDateTimeShort(kNow.addDays(-40)));
    ASSERT_TRUE(findByKey(screen, "diff-0"));
    // The newest entry compares v3 with the current text: " ve güncel" adds 10 characters and
    // nothing goes. The unchanged start is cut to its last 140 characters, here 134 times "a" and
    // the six letters of "üçüncü".
    EXPECT_EQ(textOf(screen, "diff-summary"), QStringLiteral("+10 karakter eklendi · −0 karakter çıkarıldı"));
    EXPECT_EQ(textOf(screen, "diff-text"), QStringLiteral("…") + v3.right(140) + " ve güncel");

    click(screen, "version-2");
    ASSERT_TRUE(findByKey(screen, "diff-2"));
    EXPECT_FALSE(findByKey(screen, "diff-0"));
    // From v1 to v2 "ikinci" is added, 6 characters. A comparison of v1 with the current text
    // would give 16.
    EXPECT_EQ(textOf(screen, "diff-summary"), QStringLiteral("+6 karakter eklendi · −0 karakter çıkarıldı"));
    EXPECT_TRUE(textOf(screen, "diff-text").endsWith("ikinci"));
}

TEST_F(VersionsScreenTest, WithoutVersionsAndWithAFailedDiff) {
    ScreenHarness harness;
    auto* none = harness.push(new NoteVersionsScreen(note("n2", "sut", 0, current)));
    EXPECT_EQ(textOf(none, "no-versions"), "Bu not için kayıtlı bir değişiklik yok.");

    auto* view = new TextDiffView("aynı", "aynı");
    harness.push(view);
    EXPECT_EQ(textOf(view, "diff-summary"), "Bu sürümde metinsel bir değişiklik yok.");
    // A failure takes the summary away, so an earlier result can't stay beside the error.
    view->showFailure();
    EXPECT_EQ(textOf(view, "diff-error"), "Fark hesaplanamadı.");
    EXPECT_FALSE(findByKey(view, "diff-summary"));
}

TEST_F(VersionsScreenTest, RecentChangesByDayOpeningTheVersions) {
    // The range is measured from now, so the clock has to stand at kNow. The changes of two hours
    // and one minute ago both fall on 10 March; the one of 40 days ago, on 29 January, is outside
    // the first range shown.
    ScopedClock clock(kNow);
    ScreenHarness harness;
    auto* screen = harness.push(new RecentChangesScreen);
    EXPECT_EQ(textOf(screen, "changes-summary"), "2 değişiklik · 1 gün");
    const QString key = QStringLiteral("change-n1-%1").arg(kNow.addSecs(-60).toMSecsSinceEpoch());
    ASSERT_TRUE(findByKey(screen, key));

    auto* range = findByKey<QComboBox>(screen, "changes-range");
    range->setCurrentIndex(3);  // "Tümü"
    EXPECT_EQ(textOf(screen, "changes-summary"), "3 değişiklik · 2 gün");

    // Tapping a change opens the note's versions.
    auto* card = findByKey<ListCard>(screen, key);
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<NoteVersionsScreen*>(harness.navigator()->top()); }));
}

TEST_F(VersionsScreenTest, RecentChangesWithoutAny) {
    // The whole history of a note lies under its id, so one removal drops all three records.
    BoxStore::box("content_versions").remove("n1");
    ScreenHarness harness;
    auto* screen = harness.push(new RecentChangesScreen);
    EXPECT_EQ(textOf(screen, "changes-summary"), "Bu aralıkta değişiklik yok");
    EXPECT_TRUE(textOf(screen, "changes-empty").startsWith("Henüz kayıtlı bir içerik değişikliği yok.\n\n"));
}

// Pictures for a look by eye: runs only with DAVO_SCREENSHOTS set to a folder.
TEST_F(VersionsScreenTest, Shots) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    ScopedClock clock(kNow);
    ContentItem rich = note("n1", "sut", 0,
                            QString(400, 'a') +
                                "\nMadde 4.2: Reçete en geç 5 gün içinde karşılanır; raporlu ilaçlarda "
                                "süre 10 gündür.\nGüncel metin.");
    rich.title = "SUT 4.2 Reçete karşılama süreleri";
    putItem(rich);
    // The note was replaced under the same id; a cached list could still give its old title and
    // text.
    ContentRepository::invalidateCache();
    forEachPictureLook(
        [&](const QString& tag, QSize size) {
            {
                // Each picture has its own harness, gone before the next is made, and the look's
                // tag keeps the file names apart.
                ScreenHarness h(size);
                h.window()->show();
                h.push(new NoteVersionsScreen(rich));
                h.window()->grab().save(folder + "/versions-" + tag + ".png");
            }
            {
                ScreenHarness h(size);
                h.window()->show();
                h.push(new RecentChangesScreen);
                h.window()->grab().save(folder + "/recent-changes-" + tag + ".png");
            }
        },
        {.height = 800});
}
