/*
 * Drives the event calendar, its details sheet and its entry form through simulated clicks, then
 * checks what is drawn, stored, copied to the clipboard or opened as a link. The fixture sets up a
 * temporary box directory, a recording link opener and a fixed clock before a screen is built,
 * because order, countdowns and default dates depend on them. Dialog handlers are queued before
 * the click that raises the dialog. Results are read back from labels found by object name, or
 * from EventsService, which holds the shipped events and the local ones that override them.
 */
#include "agenda/ui/events_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "agenda/events_service.h"
#include "agenda/ui/event_form_screen.h"
#include "core/box_store.h"
#include "core/net/pack_json.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

namespace davo {
namespace {

using test::click;
using test::DialogScript;
using test::findByKey;
using test::ScreenHarness;
using test::typeInto;

// Builds a handler for DialogScript that chooses a day in the date picker and confirms it. The
// capture copies the two pointers, not the dates behind them, so the caller's variables must still
// exist when the dialog runs.
std::function<void(QDialog&)> pickDay(const QDate& date, QDate* shown = nullptr, QDate* first = nullptr) {
    return [=](QDialog& d) {
        auto* calendar = d.findChild<QCalendarWidget*>("date-picker-calendar");
        // Both reads come before setSelectedDate, so they report what the form proposed: the date
        // it preselected and the earliest day it allows.
        if (shown) *shown = calendar->selectedDate();
        if (first) *first = calendar->minimumDate();
        calendar->setSelectedDate(date);
        DialogScript::pressButton(d, "dialog-confirm");
    };
}

struct EventsScreenTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;
    // Shared with LinkOpener, so a test can read the recorded addresses after the screen has used
    // the opener.
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();

    void SetUp() override {
        DavoTest::SetUp();
        // The directory has to be set before a box is opened. It is new for each test, so local
        // events saved by one test are not found by the next.
        BoxStore::init(dir.path());
        BoxStore::openBox("be_settings");
        BoxStore::openBox("data_pack_meta");
        LinkOpener::setInstance(opener);
        // Five days before the first shipped event starts on 6 October; the expected countdowns
        // and the form's default dates count from this day.
        Clock::setNow(QDateTime(QDate(2026, 10, 1), QTime(9, 0)));
    }
    void TearDown() override {
        // The widgets go first, so no screen is still alive while the base class tears down.
        harness.reset();
        DavoTest::TearDown();
    }
    // The screen gets the publishing right as a callback, which captures the flag by value and so
    // stays valid after this method returns. The returned pointer belongs to the harness: the next
    // open() or openForm() replaces the harness, and older screen pointers must not be used after
    // that.
    EventsScreen* open(bool publisher = false) {
        harness = std::make_unique<ScreenHarness>();
        return harness->push(new EventsScreen([publisher] { return publisher; }));
    }
    EventFormScreen* openForm(const std::optional<PharmaEvent>& event) {
        harness = std::make_unique<ScreenHarness>();
        // The time passed here is the form's opening day. It supplies the default start and end of
        // a new event and the date stamped when "ev-verified" is ticked.
        return harness->push(new EventFormScreen(event, Clock::now()));
    }
    // Keys of the headings and cards in screen order.
    static QStringList rows(QWidget* s) {
        // Cards added to a shown list become visible on the next turn of the event loop.
        QCoreApplication::processEvents();
        QStringList out;
        QList<QWidget*> all = s->findChildren<QWidget*>();
        // findChildren follows the widget tree, not the screen, so the widgets are sorted by their
        // top edge in the coordinates of s. The stable sort keeps tree order where a card and
        // something inside it share the same y.
        std::stable_sort(all.begin(), all.end(), [s](QWidget* a, QWidget* b) {
            return a->mapTo(s, QPoint()).y() < b->mapTo(s, QPoint()).y();
        });
        for (QWidget* w : all) {
            const QString k = w->objectName();
            // Labels and sheet buttons such as "event-range" have one dash, while
            // "event-tuked-2027" has two, so the dash count tells cards from the rest. A card
            // whose id has no dash, such as "event-sergi", is therefore not listed.
            if (w->isVisibleTo(s) &&
                (k.startsWith("month-") ||
                 (k.startsWith("event-") && k.count('-') >= 2 && w->inherits("QPushButton"))))
                out << k;
        }
        return out;
    }
    static QString label(QWidget* root, const QString& key) {
        auto* l = findByKey<QLabel>(root, key);
        // A missing label gives a marker text, so the comparison fails with a readable message and
        // no null pointer is followed.
        return l ? l->text() : QString("<none>");
    }
    static QStringList cards(QWidget* s) {
        QStringList out;
        // "event-" is six characters long, so "event-tuked-2027" becomes the id "tuked-2027".
        for (const QString& k : rows(s))
            if (k.startsWith("event-")) out << k.mid(6);
        return out;
    }
};

// Ids of the shipped events in order of their start. They are also the tail of each card's object
// name, so these must match the shipped data; kTuk is the entry at shipped()[3].
const QString kCphi = "cphi-milan-2026", kIst = "tip-eczacilik-kongresi-2026",
              kKay = "farmasotik-kimya-kongresi-2026", kTuk = "tuked-2027", kFip = "fip-kuala-lumpur-2027";

// The three October events share one heading, and a month without events gets none.
TEST_F(EventsScreenTest, ShippedEventsUnderMonthHeadings) {
    EventsScreen* s = open();
    EXPECT_EQ(rows(s),
              (QStringList{"month-Ekim 2026", "event-" + kCphi, "event-" + kIst, "event-" + kKay,
                           "month-Mart 2027", "event-" + kTuk, "month-Eylül 2027", "event-" + kFip}));
    // The card is looked up first because keys such as "event-range" repeat from card to card;
    // searching from the screen could return another card's label.
    QWidget* cphi = findByKey(s, "event-" + kCphi);
    EXPECT_EQ(label(cphi, "event-range"), "6–8 Ekim 2026");
    EXPECT_EQ(label(cphi, "event-place"), "Milano, İtalya");
    EXPECT_EQ(label(s, "countdown-0"), "5 gün kaldı");
    // A range inside one month names the month once, as in "6–8 Ekim 2026"; one that crosses a
    // month writes both dates in full.
    EXPECT_EQ(label(findByKey(s, "event-" + kTuk), "event-range"), "31 Mart 2027 – 4 Nisan 2027");
    EXPECT_EQ(label(s, "unverified-" + kFip), "Doğrulanmadı");
    EXPECT_FALSE(findByKey(s, "unverified-" + kCphi));
    EXPECT_FALSE(findByKey(s, "events-empty"));
    EXPECT_FALSE(findByKey(s, "events-add"));  // nobody may publish
}

// The first event runs from 6 to 8 October. The day before it reads "Yarın", its first day counts
// as running and is highlighted, and the day after its last one it leaves the default list.
TEST_F(EventsScreenTest, CountdownFollowsTheDay) {
    const struct {
        QDate today;
        QString text;
        bool highlighted;
    } cases[] = {{{2026, 10, 5}, "Yarın", false}, {{2026, 10, 6}, "Devam ediyor", true}};
    for (const auto& c : cases) {
        // Noon shows that days are counted by the calendar: from 5 October 12:00 only half a day
        // is left, and the text is still "Yarın".
        Clock::setNow(QDateTime(c.today, QTime(12, 0)));
        EventsScreen* s = open();
        EXPECT_EQ(label(s, "countdown-0"), c.text);
        EXPECT_EQ(findByKey(s, "countdown-0")->property("highlighted").toBool(), c.highlighted);
    }
    Clock::setNow(QDateTime(QDate(2026, 10, 9), QTime(12, 0)));
    EventsScreen* s = open();
    EXPECT_FALSE(cards(s).contains(kCphi));
    findByKey<QCheckBox>(s, "events-past")->click();
    // Latest start first, headings following that order.
    EXPECT_EQ(rows(s), (QStringList{"month-Eylül 2027", "event-" + kFip, "month-Mart 2027", "event-" + kTuk,
                                    "month-Ekim 2026", "event-" + kKay, "event-" + kIst, "event-" + kCphi}));
    // Countdown keys follow the position among the cards, headings not counted. With the latest
    // start first, the finished event is the fifth card, so its index is 4, not 0 as before.
    EXPECT_EQ(label(s, "countdown-4"), "Sona erdi");
    EXPECT_TRUE(findByKey(s, "event-" + kCphi)->property("subdued").toBool());
    EXPECT_FALSE(findByKey(s, "event-" + kIst)->property("subdued").toBool());
    // The cards' looks never name an event's id: ids come from shipped or remote data.
    for (const QString& id : {kCphi, kIst}) {
        const QString sheet = findByKey(s, "event-" + id)->styleSheet();
        // Without this check an empty style sheet would pass the next line and prove nothing.
        EXPECT_FALSE(sheet.isEmpty());
        EXPECT_FALSE(sheet.contains(id)) << sheet.toStdString();
    }
}

// Scope is a single choice that cannot be cleared, while a kind is switched off by a second click.
// The online scope overlaps the others: kIst is listed under domestic as well.
TEST_F(EventsScreenTest, ScopeKindAndSearchFilters) {
    EventsScreen* s = open();
    const struct {
        const char* scope;
        QStringList ids;
    } scopes[] = {{"scope-domestic", {kIst, kKay, kTuk}},
                  {"scope-abroad", {kCphi, kFip}},
                  {"scope-online", {kIst}},
                  {"scope-all", {kCphi, kIst, kKay, kTuk, kFip}}};
    for (const auto& c : scopes) {
        click(s, c.scope);
        EXPECT_EQ(cards(s), c.ids) << c.scope;
        EXPECT_TRUE(findByKey<QPushButton>(s, c.scope)->isChecked());
    }
    click(s, "scope-all");  // choosing the selected scope again keeps it
    EXPECT_TRUE(findByKey<QPushButton>(s, "scope-all")->isChecked());

    click(s, "kind-fuar");
    EXPECT_EQ(cards(s), QStringList{kCphi});
    click(s, "kind-fuar");
    EXPECT_EQ(cards(s).size(), 5);
    EXPECT_FALSE(findByKey<QPushButton>(s, "kind-fuar")->isChecked());

    // Words typed without Turkish letters still match, and a query of punctuation alone filters
    // nothing, so the five cards come back.
    const struct {
        const char* query;
        QStringList ids;
    } queries[] = {
        {"istanbul", {kIst}}, {"kayseri turkiye", {kKay}}, {"?!.,", {kCphi, kIst, kKay, kTuk, kFip}}};
    for (const auto& q : queries) {
        typeInto(s, "events-search", QString::fromUtf8(q.query));
        EXPECT_EQ(cards(s), q.ids) << q.query;
    }

    // The punctuation query and the full scope are still in force here, so the kind alone empties
    // the list.
    click(s, "kind-webinar");
    ASSERT_TRUE(findByKey(s, "events-empty"));
    EXPECT_EQ(label(s, "events-empty"), "Bu süzgeçle etkinlik yok.");
    EXPECT_LT(findByKey(s, "events-empty")->mapTo(s, QPoint()).y(),
              findByKey(s, "events-note")->mapTo(s, QPoint()).y());
    EXPECT_TRUE(cards(s).isEmpty());
}

TEST_F(EventsScreenTest, DetailsSheetCopiesAndOpensThePage) {
    // Starting from a copy of the first shipped event keeps its place, source and verification
    // date, which is why Milano and 20.09.2026 appear in the expectations below.
    PharmaEvent fixture = EventsService::shipped()[0];
    fixture.id = "sergi";
    fixture.title = "Eczacılık Sergisi";
    fixture.start = fixture.end = QDate(2026, 12, 3);
    fixture.url = "https://sergi.example/2026";
    // The record is stored as the JSON text of a list before the screen opens, and its card
    // appears beside the shipped ones.
    BoxStore::box("data_pack_meta")
        .put("noticeEvents", QString::fromUtf8(writePackJson(QVariantList{fixture.toRecord()})));
    EventsScreen* s = open();

    QStringList keys;
    QString source;
    DialogScript script;
    // Queued before the click that opens the sheet. By the time click() returns the handler has
    // run, so keys and source can be compared right after it.
    script.then([&](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->objectName().startsWith("event-")) keys << b->objectName();
        source = DialogScript::textOf(d, "event-source");
        click(&d, "event-copy");
        click(&d, "event-open");
    });
    click(s, "event-sergi");
    EXPECT_EQ(keys, (QStringList{"event-open", "event-copy"}));
    EXPECT_EQ(source, "Kaynak: ICE Pharma etkinlik sayfası · Son doğrulama: 20.09.2026");
    // Title, date, place and address are copied one to a line. Start and end are equal, so a
    // single day is written and not a range.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Eczacılık Sergisi\n3 Aralık 2026\nMilano, İtalya\nhttps://sergi.example/2026");
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(opener->openedUrls.size(), 1);
    EXPECT_EQ(opener->openedUrls[0].toString(), "https://sergi.example/2026");

    // A shipped event without a page: only "Kopyala"; the unverified one says so.
    keys.clear();
    script.then([&](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->objectName().startsWith("event-")) keys << b->objectName();
        source = DialogScript::textOf(d, "event-source");
    });
    click(s, "event-" + kFip);
    EXPECT_EQ(keys, QStringList{"event-copy"});
    EXPECT_EQ(source, "Kaynak: FIP resmî sitesi (tarih arama özetinden) · Doğrulanmadı");
}

// Editing a shipped event saves a local record under the same id, which takes the shipped one's
// place in the list. Deleting that record brings the shipped event back.
TEST_F(EventsScreenTest, PublisherEditsShippedEventIntoLocalAndDeletesIt) {
    EventsScreen* s = open(true);
    ASSERT_TRUE(findByKey(s, "events-add"));
    QStringList keys;
    DialogScript script;
    script.then([&](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->objectName().startsWith("event-")) keys << b->objectName() + "=" + b->text();
        click(&d, "event-edit");
    });
    click(s, "event-" + kTuk);
    EXPECT_EQ(keys, (QStringList{"event-copy=Kopyala", "event-edit=Düzenle (yerel kopya)"}));
    // The sheet's edit button leads to a form on top of the calendar; the cast gives null if
    // another screen is there.
    auto* form = qobject_cast<EventFormScreen*>(harness->navigator()->top());
    ASSERT_TRUE(form);
    EXPECT_EQ(findByKey<QLineEdit>(form, "ev-title")->text(), EventsService::shipped()[3].title);
    typeInto(form, "ev-title", "TÜKED 2027 (güncel)");
    click(form, "ev-save");
    // Saving closes the form, and the calendar below is compared after the event loop has turned.
    ScreenHarness::settle();
    ASSERT_EQ(harness->navigator()->top(), s);
    EXPECT_EQ(label(findByKey(s, "event-" + kTuk), "event-title"), "TÜKED 2027 (güncel)");
    EXPECT_EQ(EventsService::instance().localIds(), QSet<QString>{kTuk});
    EXPECT_EQ(EventsService::instance().local()[0].verifiedAt,
              QDate(2026, 9, 21));  // kept from the shipped one

    // The second sheet belongs to the local record: the button no longer speaks of a copy, and
    // deleting is now offered.
    keys.clear();
    script.then([&](QDialog& d) {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->objectName().startsWith("event-")) keys << b->objectName() + "=" + b->text();
        click(&d, "event-delete");
    });
    click(s, "event-" + kTuk);
    EXPECT_EQ(keys,
              (QStringList{"event-copy=Kopyala", "event-edit=Düzenle", "event-delete=Yerel kaydı sil"}));
    EXPECT_TRUE(EventsService::instance().localIds().isEmpty());
    EXPECT_EQ(label(findByKey(s, "event-" + kTuk), "event-title"), EventsService::shipped()[3].title);
}

TEST_F(EventsScreenTest, FormAddsAnEventWithDefaults) {
    EventFormScreen* form = openForm(std::nullopt);
    EXPECT_EQ(findByKey<QLineEdit>(form, "ev-country")->text(), "Türkiye");
    EXPECT_EQ(findByKey<QComboBox>(form, "ev-kind")->currentText(), "Kongre");
    EXPECT_EQ(findByKey<QPushButton>(form, "ev-start")->text(), "Başlangıç: 01.10.2026");
    EXPECT_EQ(findByKey<QPushButton>(form, "ev-end")->text(), "Bitiş: 01.10.2026");

    // "ab" is one character short and the address has no scheme. Both errors show after the same
    // click, and nothing is stored.
    typeInto(form, "ev-title", "ab");
    typeInto(form, "ev-url", "ornek.org");
    click(form, "ev-save");
    EXPECT_EQ(label(form, "ev-title-error"), "Ad en az 3 karakter olmalı.");
    EXPECT_EQ(label(form, "ev-url-error"), "Geçerli bir http(s) adresi girin.");
    EXPECT_TRUE(EventsService::instance().local().isEmpty());

    // Spaces around the name are dropped, leaving exactly the three characters required. An empty
    // address is accepted.
    typeInto(form, "ev-title", "  abc  ");
    typeInto(form, "ev-url", "");
    click(form, "ev-save");
    ScreenHarness::settle();
    const QList<PharmaEvent> local = EventsService::instance().local();
    ASSERT_EQ(local.size(), 1);
    EXPECT_EQ(local[0].title, "abc");
    EXPECT_TRUE(local[0].id.startsWith("y"));
    EXPECT_EQ(local[0].start, QDate(2026, 10, 1));
    EXPECT_EQ(local[0].end, QDate(2026, 10, 1));
    EXPECT_EQ(local[0].kind, EventKind::kongre);
    EXPECT_EQ(local[0].country, "Türkiye");
    EXPECT_FALSE(local[0].verifiedAt);
}

TEST_F(EventsScreenTest, FormDatesAndVerification) {
    PharmaEvent old;
    old.id = "y1";
    old.title = "Eski kurs";
    old.start = QDate(2023, 5, 2);
    old.end = QDate(2023, 5, 3);
    old.verifiedAt = QDate(2023, 4, 1);
    EventFormScreen* form = openForm(old);
    DialogScript script;
    QDate shown, first;
    // The picker opens on the stored start, 2 May. Choosing 10 May would leave the end on 3 May,
    // before the start, so the form moves it to 10 May too.
    script.then(pickDay(QDate(2023, 5, 10), &shown, &first));
    click(form, "ev-start");
    EXPECT_EQ(shown, QDate(2023, 5, 2));
    EXPECT_EQ(first, QDate(2023, 1, 1));         // the range widens to the earlier event's year
    EXPECT_EQ(form->end(), QDate(2023, 5, 10));  // the end follows a later start
    // The end picker accepts a day before the start, 8 May against 10 May; the order is checked on
    // saving, and the message appears in the form's general error label.
    script.then(pickDay(QDate(2023, 5, 8)));
    click(form, "ev-end");
    EXPECT_EQ(form->end(), QDate(2023, 5, 8));
    click(form, "ev-save");
    EXPECT_EQ(label(form, "ev-error"), "bitiş tarihi başlangıçtan önce olamaz");
    EXPECT_TRUE(findByKey(form, "ev-error")->isVisibleTo(form));

    script.then(pickDay(QDate(2023, 5, 12)));
    click(form, "ev-end");
    findByKey<QCheckBox>(form, "ev-verified")->click();  // off: the stamp goes
    click(form, "ev-save");
    ScreenHarness::settle();
    ASSERT_EQ(EventsService::instance().local().size(), 1);
    EXPECT_FALSE(EventsService::instance().local()[0].verifiedAt);

    // Same id as the record just saved, so this save replaces it and the list still has one entry
    // to read at index 0.
    PharmaEvent fresh = old;
    fresh.verifiedAt.reset();
    form = openForm(fresh);
    findByKey<QCheckBox>(form, "ev-verified")->click();
    click(form, "ev-save");
    ScreenHarness::settle();
    EXPECT_EQ(EventsService::instance().local()[0].verifiedAt,
              QDate(2026, 10, 1));  // the day the form opened
}

TEST_F(EventsScreenTest, FormShowsReadingMessagesAndStaysOpen) {
    QVariantList stored;
    // Fills the local list to its limit of 300 by writing the box directly, so the event typed
    // below would be number 301.
    for (int i = 0; i < 300; ++i) {
        PharmaEvent e;
        e.id = QString("y%1").arg(i);
        e.title = "Kayıt";
        e.start = e.end = QDate(2026, 11, 1);
        stored << e.toRecord();
    }
    BoxStore::box("be_settings").put("events:local", QString::fromUtf8(writePackJson(stored)));
    EventFormScreen* form = openForm(std::nullopt);
    typeInto(form, "ev-title", "Yeni kurs");
    click(form, "ev-save");
    ScreenHarness::settle();
    EXPECT_EQ(label(form, "ev-error"), "En çok 300 yerel etkinlik tutulabilir.");
    EXPECT_EQ(harness->navigator()->top(), form);
    EXPECT_EQ(findByKey<QLineEdit>(form, "ev-title")->text(), "Yeni kurs");

    // One character over the limit of 120. The list is still full, yet the message names the
    // field, so field lengths are checked before the number of records.
    typeInto(form, "ev-organizer", QString(121, 'a'));
    click(form, "ev-save");
    EXPECT_EQ(label(form, "ev-error"), "\"organizer\" en çok 120 karakter olabilir");
}

TEST_F(EventsScreenTest, PicturesOfTheCalendar) {
    SKIP_UNLESS_PICTURES();
    // A copy of a shipped event needs an id of its own; with the shipped id it would replace that
    // card and not add one.
    PharmaEvent local = EventsService::shipped()[1];
    local.id = "y1";
    local.title = "Akılcı İlaç Kullanımı Kursu";
    local.kind = EventKind::egitim;
    local.start = local.end = QDate(2026, 10, 20);
    local.verifiedAt.reset();
    EventsService::instance().saveLocal(local);
    EventsScreen* s = open(true);
    test::saveScreenshots(harness->window(), "etkinlik-takvimi", 900);
    DialogScript script;
    script.then([](QDialog& d) { test::saveScreenshots(&d, "etkinlik-detay", 520); });
    click(s, "event-" + kCphi);
    // Opening the form replaces the harness, so s is gone from here on and window() is the form's
    // window.
    openForm(EventsService::shipped()[3]);
    test::saveScreenshots(harness->window(), "etkinlik-formu", 900);
}

}  // namespace
}  // namespace davo
