/*
 * Checks the parts of the home page one by one: life-day banner, notices, update list, quick
 * entries, version footer, password dialog and relative fonts. A test sets up data through the
 * repositories or plain structs, builds the widget, finds its children by object name and compares
 * texts, visibility or colours. Where a click opens a screen, a ScreenHarness supplies the
 * navigator whose depth and top screen are read afterwards; dialogs are answered by a DialogScript
 * prepared before the call that opens them. The login, settings, theme and program font are shared
 * by the whole program, so their state matters to the order of steps, and the tests that change
 * the theme or the font put it back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "agenda/ui/home_agenda_panels.h"
#include "agenda/ui/home_cases_panel.h"
#include "app/ui/shell/app_update_band.h"
#include "app/ui/shell/home_header.h"
#include "app/ui/shell/home_notice_panel.h"
#include "app/ui/shell/home_quick_row.h"
#include "app/ui/shell/home_stats_panel.h"
#include "app/ui/shell/life_day_banner.h"
#include "app/ui/shell/updates_panel.h"
#include "app/ui/shell/version_footer.h"
#include "core/release_notes.h"
#include "kb/nav_history.h"
#include "kb/quick_entries.h"
#include "reminders/ui/reminders_info_panel.h"
#include "support/shell_fixture.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// The label's text is read as HTML and returned without its tags, so an expectation compares the
// words a reader sees and stays valid when only the emphasis changes.
QString plain(const QLabel* label) {
    return QTextDocumentFragment::fromHtml(label->text()).toPlainText();
}

// The dates go in as strings, the way fromMap takes them, so a test can also pass one that can't
// be read, such as the empty birth date of the banner test.
MemberProfile profile(const QString& birth, const QString& graduation) {
    return MemberProfile::fromMap({{"firstName", "Ayşe"},
                                   {"lastName", "Yılmaz"},
                                   {"birthDate", birth},
                                   {"graduationDate", graduation}});
}

using HomePanelsTest = ShellFixture;

}  // namespace

// The day count includes the first day, the span in years, months and days does not. From 1
// January 1990 to 13 December 2026 lie 13,495 days, so it is day 13,496, while 1 to 13 December
// gives 12 days over the 36 years and 11 months. The current day is passed in, so no clock is
// needed here.
TEST(LifeDayBanner, LinesOfTheExamples) {
    LifeDayBanner banner(QDate(1990, 1, 1), std::nullopt, QDate(2026, 12, 13));
    EXPECT_EQ(plain(findByKey<QLabel>(&banner, "life-day-birth")),
              "Bugün hayatınızın 13.496. günü yani 36 yıl 11 ay 12 gündür yaşıyorsunuz.");
    // Without a graduation date there is no career line, and 13 December is no anniversary of 1
    // January, so the birthday wish is absent too.
    EXPECT_EQ(findByKey<QWidget>(&banner, "life-day-career"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(&banner, "life-day-birthday"), nullptr);

    // On the anniversary itself the months and days are zero: 26 years hold 9,496 days including
    // six leap days, and counting the first day makes 9,497. The same date also brings the
    // congratulation with the number of years.
    LifeDayBanner graduation(std::nullopt, QDate(2000, 6, 15), QDate(2026, 6, 15));
    EXPECT_EQ(
        plain(findByKey<QLabel>(&graduation, "life-day-career")),
        "Bugün mesleğinizin 9.497. günü yani 26 yıl 0 ay 0 gündür eczacılık mesleğini icra ediyorsunuz.");
    EXPECT_EQ(findByKey<QLabel>(&graduation, "life-day-graduation-text")->text(),
              "Mezuniyetinizin 26. yıl dönümü kutlu olsun!");

    // Someone born on 29 February is congratulated on 28 February of a common year such as 2025.
    // In 2028 the 29th exists, so the 28th must stay without the wish.
    LifeDayBanner leap(QDate(2000, 2, 29), std::nullopt, QDate(2025, 2, 28));
    EXPECT_EQ(findByKey<QLabel>(&leap, "life-day-birthday-text")->text(), "Doğum gününüz kutlu olsun!");
    LifeDayBanner leapYear(QDate(2000, 2, 29), std::nullopt, QDate(2028, 2, 28));
    EXPECT_EQ(findByKey<QWidget>(&leapYear, "life-day-birthday"), nullptr);

    // Dates in the future give no line; with none left the banner takes no space.
    LifeDayBanner future(QDate(2030, 1, 1), QDate(2031, 1, 1), QDate(2026, 1, 1));
    EXPECT_TRUE(future.isEmpty());
    EXPECT_TRUE(future.isHidden());
}

TEST_F(HomePanelsTest, HomeBannerFollowsTheSwitchAndTheProfile) {
    // The clock stands on the anniversary of the graduation date below, 26 years later; on another
    // day the banner would have no graduation part to find.
    ScopedClock clock(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    addUser("ayse@example.com", profile("", "2000-06-15"));
    addUser("eczaci");
    // One object lives through the whole test. No step below asks it to refresh, so login, logout
    // and the switch must each reach it by themselves.
    HomeLifeDayBanner home;
    EXPECT_EQ(home.banner(), nullptr);  // nobody logged in

    login("eczaci");
    EXPECT_EQ(home.banner(), nullptr);  // no member profile
    AuthController::instance().logout();

    login("ayse@example.com");
    ASSERT_NE(home.banner(), nullptr);
    EXPECT_EQ(findByKey<QWidget>(home.banner(), "life-day-birth"), nullptr);  // unreadable birth date
    EXPECT_NE(findByKey<QWidget>(home.banner(), "life-day-career"), nullptr);
    EXPECT_NE(findByKey<QWidget>(home.banner(), "life-day-graduation"), nullptr);

    // Switched off, the banner is gone and not merely invisible: banner() returns null and the
    // widget around it hides. Switching on brings it back for the same login.
    AppSettings::instance().setShowLifeDayBanner(false);
    EXPECT_EQ(home.banner(), nullptr);
    EXPECT_TRUE(home.isHidden());
    AppSettings::instance().setShowLifeDayBanner(true);
    EXPECT_NE(home.banner(), nullptr);
    // An ISO date followed by a time is accepted and its time dropped; day, month and year
    // separated by dots give no date.
    EXPECT_EQ(HomeLifeDayBanner::readDate("1990-01-01T00:00:00"), QDate(1990, 1, 1));
    EXPECT_FALSE(HomeLifeDayBanner::readDate("01.01.1990"));
}

TEST_F(HomePanelsTest, NoticesRemindersAndUpdates) {
    // Nothing to announce: the notice panel, the update band and the reminders take no space.
    HomeNoticePanel notices(true);
    EXPECT_TRUE(notices.isHidden());
    AppUpdateBand band;
    EXPECT_TRUE(band.isHidden());
    // The login comes before the reminders panel is built, so the panel is hidden for a user who
    // has no reminders, not for want of a user.
    addUser("eczaci");
    login("eczaci");
    RemindersInfoPanel reminders;
    EXPECT_TRUE(reminders.isHidden());

    UpdatesPanel updates;
    const QString text = findByKey<QLabel>(&updates, "updates-panel-notes")->text();
    // The label holds the whole list in one text, so the bullet with its two spaces is counted as
    // the mark of an entry. The number is exact: one more or one fewer bulleted line fails here
    // and must be matched.
    EXPECT_EQ(text.count("•  "), 253);
}

TEST_F(HomePanelsTest, DataPackCardsSayWhatTheyOfferAndTheOfferOpensTheDataPackScreen) {
    ScreenHarness harness;
    // The host is itself a screen on the harness's navigator; the last part relies on this,
    // because the offer's button opens its screen there.
    auto* host = harness.push(new QWidget);
    // Collects each label that has a text, joined by a bar. An extra or missing text on a card
    // therefore changes the result, which a lookup of one label would not notice.
    auto textOf = [](QWidget* card) {
        QStringList texts;
        for (auto* l : card->findChildren<QLabel*>())
            if (!l->text().isEmpty()) texts << l->text();
        return texts.join(" | ");
    };
    // The size is given in bytes: 1,048,576 is 1024 × 1024 and is written as 1,0 MB, with the
    // decimal comma of Turkish.
    QFrame* ask =
        dataPackNoticeCard(DataPackCard::ask, "2026.10", PendingDataPackUpdate{1048576, "2026.10"}, host);
    EXPECT_EQ(ask->objectName(), "notice-auto-ask");
    EXPECT_EQ(textOf(ask), "Yeni veri paketi var (1,0 MB). Mobil veri kullanıyorsunuz; şimdi indirilsin mi?");
    QFrame* busy = dataPackNoticeCard(DataPackCard::busy, "2026.10", std::nullopt, host);
    EXPECT_EQ(busy->objectName(), "notice-auto-busy");
    EXPECT_EQ(textOf(busy), "Veri paketi güncelleniyor…");

    QFrame* offer = dataPackNoticeCard(DataPackCard::update, "2026.10", std::nullopt, host);
    EXPECT_EQ(offer->objectName(), "notice-update");
    EXPECT_EQ(textOf(offer), "Yeni veri paketi var (sürüm 2026.10).");
    // The depth is taken before the click, so the check asks for exactly one new screen whatever
    // the harness had already opened.
    const int depth = harness.navigator()->depth();
    click(offer, "notice-update-open");
    ScreenHarness::settle();
    ASSERT_EQ(harness.navigator()->depth(), depth + 1);
    EXPECT_EQ(harness.navigator()->top()->objectName(), "data-pack-screen");
}

TEST_F(HomePanelsTest, QuickEntriesOfVisitedPlaces) {
    QWidget host;                                            // a child is hidden only when it hides itself
    EXPECT_TRUE((new HomeQuickRow({}, &host))->isHidden());  // nothing visited yet

    const MenuNode law = addMenu("Mevzuat");
    const MenuNode hidden = addMenu("Taslaklar");
    MenuRepository::setPublished(hidden.id, false);
    // Three visits of which one can become an entry: a published menu, an unpublished one, and an
    // id that belongs to no menu.
    appNavHistory().recordVisit(NavRef::menu(law.id));
    appNavHistory().recordVisit(NavRef::menu(hidden.id));
    appNavHistory().recordVisit(NavRef::menu("silinmis"));
    const QStringList recents = appNavHistory().recents();
    const QList<QuickEntry> entries = resolveQuickEntries(recents);
    ASSERT_EQ(entries.size(), 1);  // the unpublished and the missing menu are left out
    EXPECT_EQ(entries.first().title, "Mevzuat");
    // The second argument limits the number of entries; zero gives an empty list although one
    // entry could be resolved.
    EXPECT_EQ(resolveQuickEntries(recents, 0).size(), 0);
    EXPECT_EQ(quickEntryIcon(entries.first()), "balance");  // the menu visuals of its title

    // A second row is built because the first was made before the visits.
    auto* row = new HomeQuickRow({}, &host);
    EXPECT_FALSE(row->isHidden());
    EXPECT_NE(findByKey(row, "quick-access-card"), nullptr);

    // Items by their kind; a menu through the node opener, an item on the navigator.
    QuickEntry item{"i:1", "Reçete kuralları", "", ContentItem{}, std::nullopt};
    const QList<std::pair<ContentType, QString>> kinds{
        {ContentType::link, "link"}, {ContentType::note, "notes"}, {ContentType::document, "description"}};
    for (const auto& [type, icon] : kinds) {
        // The optional inside the entry was filled with an empty ContentItem above, so its type
        // can be set directly.
        item.item->type = type;
        EXPECT_EQ(quickEntryIcon(item), icon);
    }
    ScreenHarness harness;
    QWidget* top = harness.navigator()->top();
    // An optional tells an opener that was not called from one called with an empty id.
    std::optional<QString> opened;
    openQuickEntry(top, entries.first(), [&](const MenuNode& n) { opened = n.id; });
    EXPECT_EQ(opened, law.id);
    const int depth = harness.navigator()->depth();
    item.item->type = ContentType::note;
    // A content item must not pass through the menu opener. FAIL() leaves only the lambda, so the
    // checks of depth and screen below still run.
    openQuickEntry(top, item, [&](const MenuNode&) { FAIL(); });
    ScreenHarness::settle();
    EXPECT_EQ(harness.navigator()->depth(), depth + 1);
    EXPECT_EQ(harness.navigator()->top()->objectName(), "note-view-screen");
}

TEST_F(HomePanelsTest, NoticeCardsByLevelWithTheirDateAndClose) {
    QWidget host;
    int closed = 0;
    DataPackAnnouncement warning{"n1",
                                 "SUT değişikliği",
                                 "Yeni tebliğ yayımlandı.",
                                 "warning",
                                 QDateTime(QDate(2026, 3, 5), QTime(0, 0)),
                                 std::nullopt};
    // The callback only counts, which shows that one click on the close button reports once. The
    // button's name ends in the notice's id, so the buttons of several cards can be told apart.
    QFrame* card = noticeCard(warning, &host, [&] { ++closed; });
    EXPECT_EQ(card->objectName(), "notice-n1");
    EXPECT_NE(findByKey<QWidget>(card, "notice-icon-warning"), nullptr);
    // Day and month are padded to two digits, so 5 March 2026 reads 05.03.2026, and the time is
    // not shown.
    EXPECT_EQ(findByKey<QLabel>(card, "notice-date")->text(), "05.03.2026");
    auto* close = findByKey<QToolButton>(card, "notice-close-n1");
    EXPECT_EQ(close->toolTip(), "Kapat");
    close->click();
    EXPECT_EQ(closed, 1);

    // Another level, without a date; in the dark theme the card takes the dark colours.
    applyAppTheme(Brightness::Dark);
    DataPackAnnouncement info{"n2", "Duyuru", "Metin", "info", std::nullopt, std::nullopt};
    // No close callback is passed this time. Inside this test the variable hides the helper
    // plain().
    QFrame* plain = noticeCard(info, &host);
    EXPECT_NE(findByKey<QWidget>(plain, "notice-icon"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(plain, "notice-date"), nullptr);
    // The colour is looked up while the dark theme is still on, since currentTheme() follows the
    // last switch. Case is ignored because the two may write the hex digits differently.
    EXPECT_TRUE(
        plain->styleSheet().contains(currentTheme().scheme.secondaryContainer.name(), Qt::CaseInsensitive));
    // The theme belongs to the program and not to this host, so later tests would otherwise start
    // in the dark.
    applyAppTheme(Brightness::Light);
}

// A notice's id is free text from the notice feed: whatever it holds, a warning keeps its tinted
// panel, in both themes.
TEST_F(HomePanelsTest, ANoticeWithAnyIdKeepsItsTint) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(brightness);
        const ColorScheme& s = currentTheme().scheme;
        // Besides plain letters, the ids hold characters that have a meaning in style sheets:
        // space, dot, colon, hash and braces. An id put unescaped into a selector would break the
        // rule that colours the card.
        for (const QString id : {"n1", "iki kelime", "sürüm.2", "saat:10", "ĞÜŞİÖÇ-ığüşöç", "a#b {x}"}) {
            SCOPED_TRACE(id.toStdString());
            QWidget host;
            host.resize(480, 200);
            QFrame* card = noticeCard({id, "Uyarı", "Metin", "warning", std::nullopt, std::nullopt}, &host);
            // The card gets a fixed size instead of a layout, which settles where the pixel below
            // is taken: x is 240 and y is 3. No border or text may reach that point, as it must
            // show the bare panel colour.
            card->setGeometry(0, 0, 480, 120);
            EXPECT_EQ(card->objectName(), "notice-" + id);
            const QImage image = card->grab().toImage();
            EXPECT_EQ(image.pixelColor(card->width() / 2, 3), s.errorContainer);
        }
    }
    applyAppTheme(Brightness::Light);
}

TEST_F(HomePanelsTest, VersionFooterOpensTheLatestTwelveNotes) {
    ScreenHarness harness;
    auto* footer = harness.push(new VersionFooter);
    // The pill's text is read as a property, so its class need not be known here; a widget without
    // that property would give an empty string.
    EXPECT_EQ(findByKey<QWidget>(footer, "version-footer-pill")->property("text").toString(),
              "sürüm v1.51.0");
    // The expectations stand in a handler that runs only if a dialog opens. The count after the
    // click is needed, or a footer that opens nothing would pass.
    DialogScript script;
    script.then([](QDialog& dialog) {
        EXPECT_EQ(DialogScript::textOf(dialog, "dialog-title"), "Sürüm 1.51.0  ·  8 Ekim 2026");
        const auto rows = dialog.findChildren<QLabel*>("release-note");
        ASSERT_EQ(rows.size(), 12);
        EXPECT_EQ(rows.first()->text(), "•  " + surumNotlari().first());
        DialogScript::pressButton(dialog, "dialog-confirm");
    });
    click(footer, "version-footer-pill");
    EXPECT_EQ(script.answered(), 1);
}

TEST_F(HomePanelsTest, OwnPasswordChange) {
    const AppUser user = addUser("eczaci");
    login("eczaci");
    ScreenHarness harness;
    // Answers the first of the two dialogs, which asks for the current password before a new one
    // may be chosen.
    auto confirmCurrent = [](QDialog& d) {
        DialogScript::fill(d, "dialog-password", kPassword);
        DialogScript::pressButton(d, "dialog-confirm");
    };
    {
        DialogScript script;
        script.then(confirmCurrent).then([](QDialog& d) {
            // A dialog without a focused widget yields an empty name, so the check fails instead
            // of reading a null pointer.
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), "new-password");
            // Both acceptable but different: nothing is saved and the dialog stays.
            DialogScript::fill(d, "new-password", "Yeni2026sifre");
            DialogScript::fill(d, "new-password-repeat", "Yeni2027sifre");
            DialogScript::pressButton(d, "dialog-confirm");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(DialogScript::textOf(d, "new-password-error"), "Şifreler aynı değil.");
            // A rejected password shows its own message even when the repetition differs.
            DialogScript::fill(d, "new-password", "kisa");
            // The repetition still holds Yeni2027sifre from the try before, so the two fields
            // differ as well and the message about the password itself must win.
            DialogScript::pressButton(d, "dialog-confirm");
            EXPECT_NE(DialogScript::textOf(d, "new-password-error"), "Şifreler aynı değil.");
            DialogScript::fill(d, "new-password", "Yeni2026sifre");
            DialogScript::fill(d, "new-password-repeat", "Yeni2026sifre");
            DialogScript::pressButton(d, "dialog-confirm");
        });
        showChangeOwnPasswordDialog(harness.navigator()->top());
        // Dialogs are counted, not presses: the second one was confirmed three times and still
        // counts once.
        EXPECT_EQ(script.answered(), 2);
    }
    // The new password is checked against the user store, so a dialog that only reported success
    // would fail.
    EXPECT_TRUE(UserRepository().verify("eczaci", "Yeni2026sifre"));
    EXPECT_EQ(harness.snackTexts().last(), "Şifreniz değiştirildi.");

    // Nobody logged in: nothing is asked.
    AuthController::instance().logout();
    DialogScript none;
    showChangeOwnPasswordDialog(harness.navigator()->top());
    EXPECT_TRUE(none.seen().isEmpty());
}

TEST(RelativeFont, FollowsTheProgramFontAndTheScaleAbove) {
    // This test runs without the fixture and so resets the settings itself, at its start and at
    // its end.
    AppSettings::resetForTests();
    const QFont before = QApplication::font();
    QWidget parent;
    auto* label = new QLabel("Başlık", &parent);
    setRelativeFont(label, {2.0, QFont::Bold});
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before.pointSizeF() * 2.0);
    EXPECT_TRUE(label->font().bold());
    // As the main window does on a new text scale.
    QFont bigger = before;
    bigger.setPointSizeF(before.pointSizeF() * 1.5);
    QApplication::setFont(bigger);
    AppSettings::instance().setTextScale(1.5);
    ScreenHarness::settle();
    // The label's factor applies to the program font, which is already 1.5 times larger: 1.5 × 2.0
    // = 3.0. The text scale in the settings must not be multiplied in again, which would give 4.5.
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before.pointSizeF() * 3.0);
    // A factor set on a parent applies to the labels inside it: 1.5 × 2.0 × 0.5 = 1.5. The refresh
    // is called by hand after the property is set.
    parent.setProperty("fontScale", 0.5);
    refreshRelativeFonts(&parent);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), before.pointSizeF() * 1.5);
    QApplication::setFont(before);
    AppSettings::resetForTests();
}
