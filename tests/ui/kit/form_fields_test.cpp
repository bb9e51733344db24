/*
 * Exercises form inputs and a list of named types through the dialogs and keys a user would meet:
 * a date and time field, the type list in its picking and managing modes, a two-way choice and
 * money fields. Callbacks queued in a DialogScript answer the dialogs in order, so a script must
 * be in place before the click that opens one. The type list works on a box store made afresh for
 * each test in a temporary folder. The money tests check which typed texts each rule accepts and
 * how amounts turn into Turkish notation and back.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "core/box_store.h"
#include "reminders/special_tracking_type_repository.h"
#include "reminders/ui/special_tracking_type_list_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/date_time_field.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/named_type_list_screen.h"
#include "ui/kit/segmented_choice.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

// A calendar answer: records what the picker offers, then picks `day` (or cancels without one).
struct CalendarSeen {
    QDate min, max, selected;
    QString title, cancel, confirm;
};

// The callback writes through the reference to `seen`, which must therefore outlive the script;
// `day` is copied.
std::function<void(QDialog&)> answerCalendar(CalendarSeen& seen, std::optional<QDate> day) {
    return [&seen, day](QDialog& d) {
        auto* cal = d.findChild<QCalendarWidget*>("date-picker-calendar");
        seen.min = cal->minimumDate();
        seen.max = cal->maximumDate();
        // Read before the answer changes the selection, so this is the day the picker opened on.
        seen.selected = cal->selectedDate();
        seen.title = DialogScript::textOf(d, "dialog-title");
        seen.cancel = d.findChild<QPushButton*>("dialog-cancel")->text();
        seen.confirm = d.findChild<QPushButton*>("dialog-confirm")->text();
        if (!day) return d.reject();
        cal->setSelectedDate(*day);
        DialogScript::pressButton(d, "dialog-confirm");
    };
}

// Same shape for the second step: notes the time offered, then sets `time`, or cancels without
// one. `seen` is written without a check, so it can't be null.
std::function<void(QDialog&)> answerTime(QTime* seen, std::optional<QTime> time) {
    return [seen, time](QDialog& d) {
        auto* edit = d.findChild<QTimeEdit*>("time-picker-edit");
        *seen = edit->time();
        if (!time) return d.reject();
        edit->setTime(*time);
        DialogScript::pressButton(d, "dialog-confirm");
    };
}

}  // namespace

struct FormFieldsTest : DavoTest {};

TEST_F(FormFieldsTest, DateTimeFieldTextsRangesAndBothSteps) {
    // The fixed clock decides what the pickers offer while there is no value: 10 March 2025 and
    // 16:45.
    ScopedClock clock(QDateTime(QDate(2025, 3, 10), QTime(16, 45)));
    std::optional<QDateTime> changed;
    DateTimeField field(std::nullopt, [&](const QDateTime& v) { changed = v; });
    EXPECT_EQ(findByKey<QLabel>(&field, "date-time-field-label")->text(), "Randevu Tarihi ve Saati");
    EXPECT_EQ(field.shownText(), "Seçiniz");

    CalendarSeen seen;
    QTime timeSeen;
    {
        DialogScript dialogs;
        dialogs.then(answerCalendar(seen, QDate(2025, 3, 14))).then(answerTime(&timeSeen, QTime(9, 30)));
        field.field()->click();
        // Checked straight after click(), with no waiting: by then both dialogs have been
        // answered.
        EXPECT_EQ(dialogs.seen(), QStringList({"date-picker", "time-picker"}));
    }
    EXPECT_EQ(seen.min, QDate(2020, 1, 1));
    EXPECT_EQ(seen.max, QDate(2035, 1, 1));
    EXPECT_EQ(seen.selected, QDate(2025, 3, 10));  // today without a value
    EXPECT_EQ(seen.title, "Randevu Tarihi ve Saati");
    EXPECT_EQ(seen.cancel, "Vazgeç");
    EXPECT_EQ(seen.confirm, "İleri");
    EXPECT_EQ(timeSeen, QTime(16, 45));  // the current time without a value
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
    EXPECT_EQ(field.shownText(), "14 Mart 2025 · 09:30");

    // A dropped time step changes nothing; the pickers start at the value.
    changed.reset();
    {
        DialogScript dialogs;
        // 1 April is accepted in the first step but the time is dropped, so the field must not
        // keep half an answer: the old date stays along with the old time.
        dialogs.then(answerCalendar(seen, QDate(2025, 4, 1))).then(answerTime(&timeSeen, std::nullopt));
        field.field()->click();
    }
    EXPECT_EQ(seen.selected, QDate(2025, 3, 14));
    EXPECT_EQ(timeSeen, QTime(9, 30));
    EXPECT_FALSE(changed);
    EXPECT_EQ(field.shownText(), "14 Mart 2025 · 09:30");
    {
        DialogScript dialogs;
        // One answer is queued, so a time picker opening after the cancelled calendar would count
        // as unexpected.
        dialogs.then(answerCalendar(seen, std::nullopt));
        field.field()->click();
        EXPECT_EQ(dialogs.unexpected(), 0);
    }
    EXPECT_FALSE(changed);
}

struct NamedTypeListTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        // Folder first, then the box, then its contents: seeding writes the two default types into
        // the box opened here.
        BoxStore::init(dir.path());
        BoxStore::openBox(SpecialTrackingTypeRepository::kBox);
        SpecialTrackingTypeRepository::seedDefaultsIfEmpty();
    }
};

TEST_F(NamedTypeListTest, PickModeTextsRowsAndAnAddedTypeReturnsAtOnce) {
    ScreenHarness h;
    auto* screen = new SpecialTrackingTypeListScreen(true);
    QFuture<QVariant> result = h.navigator()->push(screen);
    ScreenHarness::settle();
    auto* list = screen->scaffold();
    EXPECT_EQ(list->appBar()->title(), "Takip Türü Seç");
    EXPECT_EQ(list->searchField()->placeholderText(), "Türe göre ara");
    EXPECT_EQ(findByKey<QToolButton>(list, "liste-ekle")->toolTip(), "Yeni Takip Türü");
    ASSERT_EQ(list->rows().size(), 2);
    auto* menu = list->rows()[0]->findChild<EntityRowActions*>();
    EXPECT_TRUE(!menu || menu->isEmpty());

    QString title, label;
    DialogScript dialogs;
    // One callback does two rounds in the same dialog. The empty name is refused and leaves the
    // dialog open with its error; "  Tansiyon  " is then accepted and stored trimmed as
    // "Tansiyon".
    dialogs.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        label = DialogScript::textOf(d, "f-tur-adi-etiket");
        DialogScript::pressButton(d, "dialog-confirm");  // empty: stays open
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(DialogScript::textOf(d, "f-tur-adi-hata"), "Zorunlu alan");
        DialogScript::fill(d, "f-tur-adi", "  Tansiyon  ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    click(list, "liste-ekle");
    // Adding counts as picking, so the route ends without a tap on the new row. ASSERT matters
    // here, since result() on an unfinished QFuture would block.
    ASSERT_TRUE(waitFor([&] { return result.isFinished(); }));
    EXPECT_EQ(title, "Yeni Takip Türü");
    EXPECT_EQ(label, "Takip Türü Adı");
    EXPECT_EQ(result.result().value<SpecialTrackingType>().name, "Tansiyon");
    // Two seeded types and the new one, read through a fresh repository, so the type was stored
    // and not just handed back.
    EXPECT_EQ(SpecialTrackingTypeRepository().all().size(), 3);
}

TEST_F(NamedTypeListTest, ManageModeRenamesAndATapPicksNothing) {
    ScreenHarness h;
    auto* screen = h.push(new SpecialTrackingTypeListScreen(false));
    auto* list = screen->scaffold();
    EXPECT_EQ(list->appBar()->title(), "Takip Türü Listesi");
    auto* menu = list->rows()[0]->findChild<EntityRowActions*>();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->entries(), QStringList({"Düzenle", "Sil"}));
    QString title;
    DialogScript dialogs;
    dialogs.then([&](QDialog& d) {
        title = DialogScript::textOf(d, "dialog-title");
        EXPECT_EQ(DialogScript::textOf(d, "f-tur-adi"), "Genel");
        DialogScript::fill(d, "f-tur-adi", " Genel takip ");
        DialogScript::pressButton(d, "dialog-confirm");
    });
    menu->choose("Düzenle");
    ScreenHarness::settle();
    EXPECT_EQ(title, "Takip Türünü Düzenle");
    EXPECT_EQ(SpecialTrackingTypeRepository().all()[0].name, "Genel takip");
    // Unlike picking, managing leaves the screen open after a change.
    EXPECT_EQ(h.navigator()->top(), screen);
}

// The chosen segment's label is drawn bolder; at any text size it must fit its button, chosen or not.
TEST(SegmentedChoiceTest, EveryLabelFitsInBoldAtEveryFontSize) {
    for (const int pointSize : {9, 12, 16}) {
        SegmentedChoice choice(QStringLiteral("pick"),
                               {QStringLiteral("Botanik yedeği"), QStringLiteral("Excel raporları")}, 1);
        // The font changes after the choice is built, so the button widths must follow it and not
        // stay as first measured.
        QFont f = choice.font();
        f.setPointSize(pointSize);
        choice.setFont(f);
        choice.adjustSize();
        // Both labels are measured in the bolder weight, since either segment can become the
        // chosen one.
        QFont bold = f;
        bold.setWeight(QFont::DemiBold);
        for (int i = 0; i < 2; ++i) {
            auto* button = choice.findChild<QPushButton*>(QStringLiteral("pick-%1").arg(i));
            ASSERT_NE(button, nullptr);
            // For a label 100 pixels wide in bold, the button needs at least 124.
            EXPECT_GE(button->width(), QFontMetrics(bold).horizontalAdvance(button->text()) + 24)
                << pointSize << " pt, segment " << i;
        }
    }
}

TEST(MoneyFieldTest, EachRuleOnTypedAmounts) {
    struct Case {
        QString text;
        bool aboveZero, zeroOrMore;
    };
    const Case cases[] = {
        {"", false, false},    {"abc", false, false}, {"-5", false, false},     {"0", false, true},
        {"0,00", false, true}, {"12,50", true, true}, {"1.250,50", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // problem() yields a message or nothing, so `!` means the text is accepted. "0" splits the
        // two rules, "-5" fails both, and "1.250,50" reads the dot as grouping and the comma as
        // decimals.
        EXPECT_EQ(!MoneyField::problem(c.text, MoneyRule::AboveZero), c.aboveZero);
        EXPECT_EQ(!MoneyField::problem(c.text, MoneyRule::ZeroOrMore), c.zeroOrMore);
        // Unchecked lets even "abc" and "-5" through.
        EXPECT_FALSE(MoneyField::problem(c.text, MoneyRule::Unchecked));
    }
}

TEST(MoneyFieldTest, ShowsItsMessageAndReadsTheTypedAmount) {
    MoneyField field("tutar", "Tutar (TL)", QString(), std::nullopt, MoneyRule::AboveZero);
    EXPECT_FALSE(field.validate());
    EXPECT_EQ(field.error(), "Geçerli bir tutar girin");
    EXPECT_EQ(field.amount(), std::nullopt);
    field.setText("1.250,50");
    EXPECT_TRUE(field.validate());
    EXPECT_EQ(field.error(), QString());
    EXPECT_EQ(field.amount(), 1250.5);
    // A stored amount starts the field in Turkish form, rounded to whole kuruş.
    EXPECT_EQ(MoneyField("tutar", "Tutar (TL)", QString(), 25000.5, MoneyRule::ZeroOrMore).text(),
              "25.000,50");
}

// The amount field of forms whose inputs carry their own key: typed digits count as kuruş, and
// the rule it is given is the one it checks (an optional amount by default).
TEST(MoneyFieldTest, KeyedFieldFormatsTypingAndChecksItsRule) {
    for (MoneyRule rule : {MoneyRule::Unchecked, MoneyRule::AboveZero}) {
        SCOPED_TRACE(int(rule));
        QWidget host;
        TextFormField* field =
            keyedMoneyField("yatirim-alis", "Alış bedeli", std::nullopt, &host, QString(), rule);
        EXPECT_EQ(field->input()->objectName(), "yatirim-alis");
        // The empty field passes when unchecked and fails when the amount must be above zero.
        EXPECT_EQ(field->validate(), rule == MoneyRule::Unchecked);
        if (rule != MoneyRule::Unchecked) {
            EXPECT_EQ(field->error(), "Geçerli bir tutar girin");
        }
        // Key presses, not setText(), so the formatting runs as the digits arrive: 125050 kuruş is
        // 1250 lira and 50 kuruş, shown as "1.250,50".
        QTest::keyClicks(field->input(), "125050");
        EXPECT_EQ(field->text(), "1.250,50");
        EXPECT_TRUE(field->validate());
    }
    QWidget host;
    // The third decimal is rounded, not cut: 1234.567 becomes "1.234,57".
    EXPECT_EQ(keyedMoneyField("tutar", "Tutar", 1234.567, &host)->text(), "1.234,57");
}
