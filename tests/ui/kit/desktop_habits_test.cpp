/*
 * Checks what a desktop user expects of the kit: the wheel scrolls the page and not a value in
 * passing, typed dates are judged when the field is left, Qt's own menus speak Turkish, the fonts
 * cover the texts, and the keyboard goes back. The widget tests drive real widgets with events
 * sent by hand, so the outcome can be read on the next line. The font test reads the program's
 * sources instead and collects the characters that lack a glyph.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_fonts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/navigator.h"
#include "ui/kit/qt_translations.h"
#include "ui/kit/wheel_guard.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

using namespace davo;
using namespace davo::test;

namespace {

// Sends one wheel notch to the middle of the widget. Delivery is synchronous, so values and scroll
// position can be checked as soon as it returns.
void wheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // Angles are in eighths of a degree: 120 is one notch of 15 degrees, and the minus sign turns
    // it down.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

}  // namespace

// Takes set-up and tear-down from DavoTest as they are; the plain TEST cases below run without
// them.
struct DesktopHabitsTest : DavoTest {};

TEST_F(DesktopHabitsTest, WheelOverUnfocusedComboScrollsThePage) {
    installWheelGuard();
    QScrollArea area;
    area.resize(300, 200);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    auto* name = new QLineEdit;  // the field being typed in; the value widgets below have no focus
    col->addWidget(name);
    auto* combo = new QComboBox;
    // The first of three entries is current, so a notch the combo box took would show as index 1.
    combo->addItems({"Seçiniz", "Kadın", "Erkek"});
    auto* spin = new QSpinBox;
    spin->setValue(5);
    col->addWidget(combo);
    col->addWidget(spin);
    // Makes the page far taller than the 200 pixel view; without it the bar would have no range
    // and nothing could scroll.
    col->addSpacing(2000);
    area.setWidget(page);
    area.setWidgetResizable(true);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    name->setFocus();
    // The usual policy of a combo box lets the wheel give it focus. With StrongFocus only Tab or a
    // click does, so passing over it cannot make it the focused widget.
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);

    // The page scrolls on, and the values stay, wherever the pointer passes.
    wheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    const int afterCombo = bar->value();
    EXPECT_GT(afterCombo, 0);
    wheelDown(spin);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_GT(bar->value(), afterCombo);

    // A combo box the user went into takes the wheel itself, and the page stays.
    combo->setFocus();
    const int before = bar->value();
    wheelDown(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(bar->value(), before);
}

TEST_F(DesktopHabitsTest, TypedDatesAreCheckedOnLeavingTheField) {
    ScopedClock clock(QDateTime(QDate(2025, 3, 10), QTime(10, 0)));
    std::optional<QDate> changed;
    DateField field("İşe giriş tarihi", QDate(2020, 5, 1), [&](const QDate& d) { changed = d; });
    QLineEdit* text = field.textField();
    // The focus event is sent straight to the text field, so the check on leaving runs without a
    // shown or active window.
    const auto typeAndLeave = [&](const QString& typed) {
        text->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(text, &out);
    };
    // In turn: no leap year, no 31st in April, a two-digit year, no date at all, month 13, and a
    // real day that lies outside the allowed range. The range case must stay last, since the error
    // text read after the loop is the one it leaves.
    for (const char* bad : {"29.02.2023", "31.04.2024", "1.1.99", "abc", "15.13.2024", "01.01.1900"}) {
        SCOPED_TRACE(bad);
        typeAndLeave(QString::fromUtf8(bad));
        EXPECT_FALSE(changed);
        EXPECT_EQ(field.value(), QDate(2020, 5, 1));
        EXPECT_FALSE(field.typingError().isEmpty());
    }
    EXPECT_EQ(field.typingError(), "Tarih 01.01.2010 ile 01.01.2045 arasında olmalı.");
    typeAndLeave("abc");
    EXPECT_EQ(field.typingError(), "Tarihi gg.aa.yyyy biçiminde girin (ör. 05.03.2025).");

    typeAndLeave("29.02.2024");
    EXPECT_EQ(changed, QDate(2024, 2, 29));
    EXPECT_EQ(field.value(), QDate(2024, 2, 29));
    EXPECT_TRUE(field.typingError().isEmpty());
    EXPECT_EQ(field.shownText(), "29 Şubat 2024");
    // An accepted date is written back in its long form, so the field no longer holds what was
    // typed.
    EXPECT_EQ(text->text(), "29 Şubat 2024");

    // Enter reads the field too; an emptied field keeps the date.
    changed.reset();
    // setText does not emit returnPressed, so the signal is raised by hand. Clearing the optional
    // first keeps the earlier date from passing for a new one.
    text->setText("3.4.2025");
    Q_EMIT text->returnPressed();
    EXPECT_EQ(changed, QDate(2025, 4, 3));
    changed.reset();
    typeAndLeave("");
    EXPECT_FALSE(changed);
    EXPECT_EQ(field.value(), QDate(2025, 4, 3));
}

TEST(ParseDateShort, ReadsOnlyWholeDates) {
    EXPECT_EQ(parseDateShort("05.03.2025"), QDate(2025, 3, 5));
    EXPECT_EQ(parseDateShort(" 5.3.2025 "), QDate(2025, 3, 5));
    EXPECT_EQ(parseDateShort("29.02.2024"), QDate(2024, 2, 29));
    // Besides impossible days, this refuses a two-digit year, slashes, a five-digit year and day
    // 0. Spaces around a date and single digits are accepted above.
    for (const char* bad :
         {"", "29.02.2023", "31.04.2024", "1.1.99", "abc", "05/03/2025", "5.3.20255", "0.1.2025"})
        EXPECT_EQ(parseDateShort(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(QtTranslations, StandardTextMenuSpeaksTurkish) {
    ASSERT_TRUE(installQtTranslations());
    QLineEdit edit("metin");
    // Qt leaves the menu to the caller, hence the unique_ptr. It is built after the translations
    // are installed, because its texts are translated when it is created.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // Drops the mnemonic mark and the shortcut after the tab: "&Copy\tCtrl+C" becomes "Copy".
    for (QAction* action : menu->actions()) texts << action->text().remove('&').section('\t', 0, 0);
    EXPECT_TRUE(texts.contains("Kopyala")) << texts.join(", ").toStdString();
    EXPECT_FALSE(texts.contains("Copy"));
}

TEST(AppFonts, EveryCharacterTheScreensShowHasAGlyph) {
    installAppFonts();
    const QFontMetrics metrics(QFont(QStringLiteral("Noto Sans"), 10));
    const QFontMetrics bold(QFont(QStringLiteral("Noto Sans"), 10, QFont::Bold));
    // Matches a quoted literal within one line and steps over escaped characters, so an escaped
    // quote does not end it. Escapes are not decoded: only characters written directly in the
    // source are checked.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    QStringList missing;
    QDirIterator files(QStringLiteral(DAVO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    // Shared by all the files, so a missing character is reported once however often it is used.
    QSet<char32_t> seen;
    int files_read = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QStringLiteral("/src/murv/"))) continue;  // the engine prints, it never draws
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        ++files_read;
        const QString source = QString::fromUtf8(file.readAll());
        for (auto it = literal.globalMatch(source); it.hasNext();) {
            for (char32_t c : it.next().captured(1).toUcs4()) {
                if (c < 0x80 || seen.contains(c)) continue;
                seen.insert(c);
                const QChar::Category category = QChar::category(c);
                // Format characters such as U+200D and combining marks are not required to have a
                // glyph of their own.
                if (category == QChar::Other_Format || category == QChar::Mark_NonSpacing) continue;
                // Both weights must have the character; one without it in either is listed as, for
                // example, "U+015f ş".
                if (!metrics.inFontUcs4(c) || !bold.inFontUcs4(c))
                    missing << QStringLiteral("U+%1 %2")
                                   .arg(uint(c), 4, 16, QLatin1Char('0'))
                                   .arg(QString::fromUcs4(&c, 1));
            }
        }
    }
    // Guards against an empty pass: with a wrong source folder no file is read and the missing
    // list stays empty too.
    EXPECT_GT(files_read, 100);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST_F(DesktopHabitsTest, EscAndAltLeftGoBackWhereTheArrowShows) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* nav = new Navigator(&window);
    col->addWidget(nav);
    const auto screen = [](const QString& title) {
        auto* w = new QWidget;
        auto* c = new QVBoxLayout(w);
        c->addWidget(new AppBar(title, w));
        c->addWidget(new QLineEdit(w));
        return w;
    };
    nav->push(screen("Ana"), "ana");
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    nav->push(screen("Bir"), "bir");
    nav->push(screen("İki"), "iki");
    QApplication::processEvents();

    // The stack is ana, bir, iki. Escape takes off iki and Alt+Left takes off bir, both sent to
    // the window and not to a field inside it.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(nav->currentRouteName(), "bir");
    QTest::keyClick(&window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(nav->currentRouteName(), "ana");
    // The first screen has no arrow: nothing more is popped.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(nav->currentRouteName(), "ana");
}
