/*
 * Lists the calendar's events as cards and opens their details. The search box, the chips and the
 * checkbox write into filter_ and call rebuild(), which reads the events from EventsService,
 * filters them and lays the cards out anew under month headings. A click on a card runs the
 * details sheet as a modal dialog, and the result code it ends with decides whether the event is
 * edited, deleted or left alone. Edits and deletions go through the store and then rebuild(), so
 * no event list is kept in the screen.
 */
#include "agenda/ui/events_screen.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "agenda/events_service.h"
#include "agenda/ui/agenda_widgets.h"
#include "agenda/ui/event_form_screen.h"
#include "catalogue/tool_keys.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/chip.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/home_card.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kNote = QStringLiteral(
    "Tarihler ve yerler değişebilir; kayıt olmadan önce etkinliğin kendi sayfasından doğrulayın. "
    "\"Doğrulanmadı\" işaretli kayıtlar resmî sayfada henüz kontrol edilmemiştir.");

// A small rounded tag on a card.
QLabel* pill(QWidget* parent, const QString& text, const QColor& background, const QColor& foreground,
             const QString& key = {}) {
    return kit::pill(text, {foreground, background, {}, 9, 1, 8, FontStyle(0.88)}, parent, key);
}

// One line of the details sheet: an icon and a wrapped text.
QLabel* sheetLine(QWidget* sheet, QVBoxLayout* column, const QString& icon, const QString& text,
                  const QString& key = {}) {
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    QLabel* mark = kit::iconLabel(sheet, icon, currentTheme().scheme.primary, 20);
    // Aligned to the top, the icon stays beside the first line when the text wraps.
    row->addWidget(mark, 0, Qt::AlignTop);
    QLabel* label = agenda_ui::line(sheet, text, false, 1.0, key);
    // Lets the user mark and copy a part of the line, such as the place alone.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    column->addLayout(row);
    return label;
}

QDateTime dayOf(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

}  // namespace

// An empty function is replaced by one that asks AuthController on each call, so a later answer
// follows the user logged in at that time. Without the replacement, calling canPublish_ would
// throw std::bad_function_call.
EventsScreen::EventsScreen(std::function<bool()> canPublish, QWidget* parent)
    : QWidget(parent), canPublish_(canPublish ? std::move(canPublish) : [] {
          return AuthController::instance().canPublish();
      }) {
    setObjectName("events-screen");
    auto* page = new ScreenPage(QString(tool_keys::kEvents), this, 12, 900);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    // Asked once while the screen is built, so the button's presence does not follow a later
    // change of rights. details() asks again each time it opens.
    if (canPublish_()) {
        auto* add = new QPushButton(QStringLiteral("Yeni etkinlik"), page->appBar());
        add->setObjectName("events-add");
        setRole(add, "textButton");
        page->appBar()->addAction(add);
        connect(add, &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    }
    QVBoxLayout* column = page->column();
    column->setSpacing(8);

    search_ = new QLineEdit(page->body());
    search_->setObjectName("events-search");
    search_->setPlaceholderText(QStringLiteral("Etkinlik, şehir veya düzenleyici ara"));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        filter_.query = text;
        rebuild();
    });
    column->addWidget(search_);

    auto* scopes = new QWidget(page->body());
    auto* scopeRow = new FlowLayout(scopes);
    scopeRow->setContentsMargins(0, 0, 0, 0);
    for (EventScope scope : event_scope::all) {
        auto* chip = new Chip(event_scope::label(scope), QString(), scopes);
        chip->setObjectName(QStringLiteral("scope-") + event_scope::name(scope));
        chip->setCheckable(true);
        // A scope is always set: clicking the chosen chip again sets the same scope, and
        // syncChips() inside rebuild() puts its check mark back.
        connect(chip, &Chip::clicked, this, [this, scope] {
            filter_.scope = scope;
            rebuild();
        });
        scopeRow->addWidget(chip);
        // The chips are stored in the order of event_scope::all, which syncChips() relies on to
        // match them by index.
        scopeChips_ << chip;
    }
    column->addWidget(scopes);

    auto* kinds = new QWidget(page->body());
    auto* kindRow = new FlowLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    for (EventKind kind : event_kind::all) {
        auto* chip = new Chip(event_kind::label(kind), QString(), kinds);
        chip->setObjectName(QStringLiteral("kind-") + event_kind::name(kind));
        chip->setCheckable(true);
        connect(chip, &Chip::clicked, this, [this, kind] {
            // Unlike the scope, the kind is optional. A click on the chosen kind clears it, and a
            // click on another kind replaces it, so at most one is set.
            if (filter_.kind == kind)
                filter_.kind.reset();
            else
                filter_.kind = kind;
            rebuild();
        });
        kindRow->addWidget(chip);
        kindChips_ << chip;
    }
    column->addWidget(kinds);

    past_ = new QCheckBox(QStringLiteral("Geçmiş etkinlikleri de göster"), page->body());
    past_->setObjectName("events-past");
    connect(past_, &QCheckBox::toggled, this, [this](bool on) {
        filter_.showPast = on;
        rebuild();
    });
    column->addWidget(past_);

    // The cards get a layout of their own, so that rebuild() can clear it without touching the
    // controls above or the note below.
    list_ = new QVBoxLayout();
    list_->setSpacing(8);
    column->addLayout(list_);

    QLabel* note = agenda_ui::line(page->body(), kNote, false, 0.85, QStringLiteral("events-note"));
    setRole(note, "muted");
    column->addSpacing(8);
    column->addWidget(note);
    column->addStretch(1);

    // The cards take their colours from the theme when they are created, so a theme change needs
    // new cards.
    whenThemeChanges(this, [this] { rebuild(); });
    // The first fill has to come after the search box, the chips and list_ exist, since rebuild()
    // uses them.
    rebuild();
}

// The check marks are derived from filter_ and not from the clicks, which undoes what a click did
// to a chip by itself. With no kind set, the comparison with the empty optional is false for each
// kind and no kind chip is checked.
void EventsScreen::syncChips() {
    for (int i = 0; i < scopeChips_.size(); ++i)
        scopeChips_[i]->setChecked(event_scope::all[i] == filter_.scope);
    for (int i = 0; i < kindChips_.size(); ++i) kindChips_[i]->setChecked(filter_.kind == event_kind::all[i]);
}

void EventsScreen::rebuild() {
    syncChips();
    clearLayout(list_);
    // One reading of the clock serves the filter and the cards. Otherwise an event ending at that
    // moment could pass the filter as current and be drawn as past.
    const QDateTime now = Clock::now();
    const QList<PharmaEvent> events = filterEvents(EventsService::instance().all(), filter_, now);
    // list_ is only a layout, so new widgets get the page body, the parent of the search box, as
    // their parent.
    QWidget* host = search_->parentWidget();
    if (events.isEmpty()) {
        QLabel* empty = agenda_ui::line(host, QStringLiteral("Bu süzgeçle etkinlik yok."), false, 1.0,
                                        QStringLiteral("events-empty"));
        setRole(empty, "muted");
        list_->addWidget(empty);
        return;
    }
    // A heading is added when the label differs from the one before. Labels May, May, June give
    // headings before the first and third card. This needs the events of a month to be adjacent; a
    // month split in two would get two headings.
    QString month;
    for (int i = 0; i < events.size(); ++i) {
        const QString label = eventMonthLabel(events[i]);
        if (label != month) {
            month = label;
            auto* heading = new SectionHeader(label, host);
            heading->setObjectName(QStringLiteral("month-") + label);
            list_->addSpacing(i == 0 ? 4 : 10);
            list_->addWidget(heading);
        }
        list_->addWidget(eventCard(events[i], i, now));
    }
}

// Builds one card from the event and the time rebuild() passed in. The position only serves to
// name the countdown tag, so that it can be found by its place in the list.
QWidget* EventsScreen::eventCard(const PharmaEvent& e, int position, const QDateTime& now) {
    const ColorScheme& s = currentTheme().scheme;
    QVBoxLayout* col = nullptr;
    TapCard* card = agenda_ui::card(search_->parentWidget(), QStringLiteral("event-") + e.id, &col);
    const bool past = e.isPast(now);
    QLabel* title = agenda_ui::line(card, e.title, true, 1.05, QStringLiteral("event-title"));
    col->addWidget(title);
    QLabel* range = agenda_ui::line(card, eventRangeText(e), false, 1.0, QStringLiteral("event-range"));
    col->addWidget(range);
    if (const QString place = e.place(); !place.isEmpty()) {
        QLabel* where = agenda_ui::line(card, place, false, 0.95, QStringLiteral("event-place"));
        setRole(where, "muted");
        col->addWidget(where);
    }
    auto* tags = new QWidget(card);
    auto* row = new FlowLayout(tags, 6, 6);
    row->setContentsMargins(0, 4, 0, 0);
    const QColor tagBack = s.surfaceContainerHighest;
    const QColor tagText = s.onSurfaceVariant;
    row->addWidget(pill(tags, event_kind::label(e.kind), tagBack, tagText));
    row->addWidget(pill(tags, e.international ? QStringLiteral("Yurtdışı") : QStringLiteral("Yurtiçi"),
                        tagBack, tagText));
    if (e.online) row->addWidget(pill(tags, QStringLiteral("Çevrimiçi"), tagBack, tagText));
    // The countdown of a running event stands out in the primary colours. The property set below
    // records the same state on the label, where it can be read without comparing colours.
    const bool ongoing = e.isOngoing(now);
    QLabel* countdown = pill(tags, eventCountdown(e, now), ongoing ? s.primary : s.secondaryContainer,
                             ongoing ? s.onPrimary : s.onSecondaryContainer,
                             QStringLiteral("countdown-") + QString::number(position));
    countdown->setProperty("highlighted", ongoing);
    row->addWidget(countdown);
    // The tag depends only on the verification date being absent, the same test that picks the
    // wording of the source line in details().
    if (!e.verifiedAt)
        row->addWidget(pill(tags, QStringLiteral("Doğrulanmadı"), s.errorContainer, s.error,
                            QStringLiteral("unverified-") + e.id));
    col->addWidget(tags);
    agenda_ui::finishCard(card, past);
    // The tags cover part of the card. Letting mouse events through them makes a click on a tag
    // count as a click on the card.
    tags->setAttribute(Qt::WA_TransparentForMouseEvents);
    card->setProperty("subdued", past);
    if (past) {
        setRole(title, "muted");
        setRole(range, "muted");
    }
    // The event is captured by value, because the reference points into a list local to rebuild()
    // that is gone by the time of a click.
    connect(card, &QPushButton::clicked, this, [this, e] { details(e); });
    return card;
}

void EventsScreen::details(const PharmaEvent& e) {
    // Whether the id is among the local ones decides the wording of the edit button and whether
    // there is a delete button at all.
    const bool local = EventsService::instance().localIds().contains(e.id);
    const bool publisher = canPublish_();
    BottomSheet sheet(this, e.title);
    sheet.setObjectName("event-details");
    QLabel* heading = sheet.titleLabel();
    heading->setWordWrap(true);
    setRelativeFont(heading, {1.25, QFont::Bold});
    QVBoxLayout* c = sheet.content();
    c->setSpacing(10);
    sheetLine(&sheet, c, "date_range", eventRangeText(e), "event-range");
    if (const QString place = e.place(); !place.isEmpty())
        sheetLine(&sheet, c, "place", place, "event-place");
    if (!e.organizer.isEmpty()) sheetLine(&sheet, c, "groups", e.organizer, "event-organizer");
    QString kindLine = event_kind::label(e.kind) + QStringLiteral(" · ") +
                       (e.international ? QStringLiteral("Yurtdışı") : QStringLiteral("Yurtiçi"));
    if (e.online) kindLine += QStringLiteral(" · Çevrimiçi");
    sheetLine(&sheet, c, "category", kindLine, "event-kind");
    if (!e.note.isEmpty()) sheetLine(&sheet, c, "notes", e.note, "event-note");
    // Missing parts are spelled out instead of dropped: with neither source nor date the line
    // reads "Kaynak: belirtilmemiş · Doğrulanmadı".
    const QString sourceLine =
        QStringLiteral("Kaynak: ") + (e.source.isEmpty() ? QStringLiteral("belirtilmemiş") : e.source) +
        QStringLiteral(" · ") +
        (e.verifiedAt ? QStringLiteral("Son doğrulama: ") + formatDateShort(dayOf(*e.verifiedAt))
                      : QStringLiteral("Doğrulanmadı"));
    QLabel* source =
        sheetLine(&sheet, c, e.verifiedAt ? "verified" : "help_outline", sourceLine, "event-source");
    setRole(source, "muted");

    auto* buttons = new QWidget(&sheet);
    auto* row = new FlowLayout(buttons);
    row->setContentsMargins(0, 6, 0, 0);
    // Adds a button to the row and returns it for connecting. The buttons appear in the order of
    // the calls.
    const auto button = [&](const QString& text, const QString& key, const char* role) {
        auto* b = new QPushButton(text, buttons);
        b->setObjectName(key);
        setRole(b, role);
        row->addWidget(b);
        return b;
    };
    // The sheet runs an event loop of its own, in which this screen may be destroyed. The pointer
    // then turns null, and the test after exec() returns before a member is used.
    QPointer<EventsScreen> self(this);
    if (!e.url.isEmpty()) {
        // Opening the page and copying leave the sheet open, so their messages are shown on the
        // sheet itself.
        connect(button(QStringLiteral("Etkinlik sayfası"), "event-open", "filled"), &QPushButton::clicked,
                &sheet, [&sheet, url = e.url] {
                    if (!openExternal(url)) showSnackBar(&sheet, QStringLiteral("Bağlantı açılamadı."), 4000);
                });
    }
    connect(button(QStringLiteral("Kopyala"), "event-copy", "outlined"), &QPushButton::clicked, &sheet,
            [&sheet, e] {
                QGuiApplication::clipboard()->setText(eventClipboardText(e));
                showSnackBar(&sheet, QStringLiteral("Etkinlik bilgisi kopyalandı."), 4000);
            });
    // kEdit equals kChoiceBase and kDelete is one more. Other results of exec() match neither
    // branch below, so nothing is changed.
    enum { kEdit = BottomSheet::kChoiceBase, kDelete };
    if (publisher) {
        // These buttons only close the sheet with a code. The work is done after exec() returns,
        // so the form does not open while the sheet is still up.
        connect(button(local ? QStringLiteral("Düzenle") : QStringLiteral("Düzenle (yerel kopya)"),
                       "event-edit", "outlined"),
                &QPushButton::clicked, &sheet, [&sheet] { sheet.done(kEdit); });
        // deleteLocal() works on local records, so an event without one gets no delete button.
        if (local)
            connect(button(QStringLiteral("Yerel kaydı sil"), "event-delete", "textButton"),
                    &QPushButton::clicked, &sheet, [&sheet] { sheet.done(kDelete); });
    }
    c->addWidget(buttons);

    const int choice = DialogSeam::exec(sheet);
    if (!self) return;
    if (choice == kEdit) {
        edit(e);
    } else if (choice == kDelete) {
        guardedWrite(
            this, [id = e.id] { EventsService::instance().deleteLocal(id); },
            QStringLiteral("Etkinlik silinemedi"));
        // Runs whatever became of the write, so the list shows what the store holds. It comes last
        // because it replaces the cards, and after a click e refers to the copy held for one of
        // them.
        rebuild();
    }
}

// Without an event the form starts with its defaults. The time passed here is the one the form
// keeps while it is open.
void EventsScreen::edit(const std::optional<PharmaEvent>& event) {
    pushForm(this, new EventFormScreen(event, Clock::now()), [this] { rebuild(); });
}

}  // namespace davo
