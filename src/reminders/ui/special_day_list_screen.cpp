/*
 * Shows special days and birthdays as cards in one list, narrowed by a kind filter. Data flows one
 * way: reload reads the records into entries_, and rebuild filters them and hands the rows to the
 * list. The chips, a theme change and a reload all end in rebuild, so cards, chip state and empty
 * text are set in one place. Tapping a card, editing or adding opens the form for that kind, whose
 * callback reloads. The chip bar and the list must both exist before the first reload.
 */
#include "reminders/ui/special_day_list_screen.h"

#include <QVBoxLayout>

#include "reminders/tool_titles.h"
#include "reminders/ui/agenda_widgets.h"
#include "reminders/ui/special_day_form_screen.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
// The position in this list is also the chip index and the answer of the add chooser: 0 is a
// special day, 1 a birthday. Reordering it means reordering the chooser entries and the test in
// add as well.
const QList<OzelGunTuru> kKinds{OzelGunTuru::ozelGun, OzelGunTuru::dogumGunu};
}

// A periodic day without a unit is read as PeriodUnit::gun, and a one-time day without a year
// shows the current one. The yearly case leaves the switch, so the final return also covers a
// value outside the enum.
QString repetitionText(const SpecialDay& day) {
    switch (day.repeatMode) {
        case SpecialDayRepeatMode::periodic:
            return QStringLiteral("Her ") + QString::number(day.periodInterval) + QLatin1Char(' ') +
                   periodUnitLabel(day.periodUnit.value_or(PeriodUnit::gun)) + QStringLiteral("'da bir");
        case SpecialDayRepeatMode::oneTime:
            return QString::number(day.year.value_or(Clock::today().year()));
        case SpecialDayRepeatMode::yearly:
            break;
    }
    return QStringLiteral("Her yıl tekrar eder");
}

SpecialDayListScreen::SpecialDayListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("ozel-gun-listesi");
    QList<std::pair<QString, QString>> kinds;
    for (OzelGunTuru k : kKinds) kinds.append({ozelGunTuruName(k), ozelGunTuruLabel(k)});
    // A negative index means that no chip is chosen and clears the filter; other indexes must lie
    // within kKinds.
    chips_ = new KindFilterChips(kinds, [this](int index) {
        if (index < 0)
            filter_.reset();
        else
            filter_ = kKinds[index];
        rebuild();
    });

    EntityListConfig<OzelGunKaydi> config;
    config.title = QString(tool_titles::kSpecialDays);
    // Each entry holds either a birthday or a special day. This choice guarantees the two card
    // builders that the pointer they dereference is not null.
    config.rowBuilder = [this](QWidget* parent, const OzelGunKaydi& e, EntityRowActions* actions) {
        return e.birthday() ? dogumGunuKarti(parent, e, actions) : ozelGunKarti(parent, e, actions);
    };
    config.searchTextOf = [this](const OzelGunKaydi& e) { return aramaMetni(e); };
    config.itemLabel = [](const OzelGunKaydi& e) {
        return e.specialDay() ? e.specialDay()->title : e.birthday()->fullName;
    };
    // The handler holds its own copy of the repository, not this, so a delete does not reach into
    // the screen. As the lambda is not mutable, remove runs on a const object.
    config.onDelete = [combined = combined_](OzelGunKaydi e) -> QCoro::Task<void> {
        combined.remove(e);
        co_return;
    };
    config.onAdd = [this]() -> QCoro::Task<void> {
        add();
        co_return;
    };
    config.onEdit = [this](OzelGunKaydi e) -> QCoro::Task<void> {
        edit(e);
        co_return;
    };
    config.onReload = [this] { reload(); };
    config.addTooltip = QStringLiteral("Yeni Özel Gün / Doğum Günü");
    config.searchHint = QStringLiteral("Ada, başlığa, takip türüne veya nota göre ara");
    config.header = chips_;
    list_ = new EntityListScaffold<OzelGunKaydi>(std::move(config), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    // Cards are made again from the entries already in memory; a theme change needs no new read.
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

// Replaces the entries but leaves the filter as it was, so the user returns from a form to the
// same selection.
void SpecialDayListScreen::reload() {
    entries_ = combined_.all();
    rebuild();
}

void SpecialDayListScreen::rebuild() {
    QList<OzelGunKaydi> rows;
    for (const OzelGunKaydi& e : entries_)
        if (!filter_ || e.kind() == *filter_) rows << e;
    // Visibility depends on the unfiltered entries. With five special days and the birthday filter
    // on, no row remains but the chips stay, so the user can still clear the filter; the text then
    // speaks of this kind, not of an empty list.
    chips_->setVisible(!entries_.isEmpty());
    chips_->setSelected(filter_ ? int(kKinds.indexOf(*filter_)) : -1);
    list_->setEmptyText(entries_.isEmpty() ? QStringLiteral("Henüz özel gün ya da doğum günü eklenmedi.")
                                           : QStringLiteral("Bu türde kayıt yok."));
    list_->setItems(rows);
}

// The kind's label is part of the text, so a search for it finds the entries of that kind. Missing
// parts stay empty and only add blanks: a birthday "Ada" without a note gives "Ada", three blanks
// and the label.
QString SpecialDayListScreen::aramaMetni(const OzelGunKaydi& entry) const {
    QString name, typeName, note;
    if (const SpecialDay* s = entry.specialDay()) {
        name = s->title;
        if (const auto type = trackingTypes_.byId(s->trackingTypeId)) typeName = type->name;
        note = s->note.value_or(QString());
    } else {
        name = entry.birthday()->fullName;
        note = entry.birthday()->note.value_or(QString());
    }
    return QStringList{name, typeName, note, ozelGunTuruLabel(entry.kind())}.join(QLatin1Char(' '));
}

// Requires an entry that holds a birthday. The age is given twice, as it is now and as it will be
// at the next occurrence.
QWidget* SpecialDayListScreen::dogumGunuKarti(QWidget* parent, const OzelGunKaydi& entry,
                                              EntityRowActions* actions) {
    const Birthday& b = *entry.birthday();
    const QDateTime next = entry.nextOccurrence;
    const qint64 daysAhead = daysBetween(Clock::now(), next);
    QString subtitle = QStringLiteral("Doğum günü · ") + formatDateLong(b.birthDate) +
                       QStringLiteral(" · Şu an ") + QString::number(b.age()) +
                       QStringLiteral(" yaşında\nBir sonraki: ") + formatDateLong(next) +
                       QStringLiteral(" (") + relativeDayLabel(next) + QStringLiteral(", ") +
                       QString::number(b.ageAt(next)) + QStringLiteral(" yaşında olacak)");
    // Both ends count: the cake appears from 7 days ahead down to 0, and not at 8.
    if (daysAhead >= 0 && daysAhead <= 7) subtitle += QStringLiteral(" 🎂");
    AgendaCardLook look;
    look.key = QStringLiteral("kayit-") + entry.reminderId();
    look.icon = QStringLiteral("cake");
    look.title = b.fullName;
    look.subtitle = subtitle;
    // The entry is captured by value, since a reload replaces the list it came from while the
    // card's callback may still exist.
    return agendaCard(parent, look, actions, [this, entry] { edit(entry); });
}

// Requires an entry that holds a special day. The subtitle is put together in order: tracking type
// if found, day and month, repetition, then the relative day, with a note on a line of its own.
QWidget* SpecialDayListScreen::ozelGunKarti(QWidget* parent, const OzelGunKaydi& entry,
                                            EntityRowActions* actions) {
    const SpecialDay& s = *entry.specialDay();
    QString subtitle;
    if (const auto type = trackingTypes_.byId(s.trackingTypeId))
        subtitle = type->name + QStringLiteral(" · ");
    subtitle += formatDayMonth(entry.nextOccurrence) + QStringLiteral(" · ") + repetitionText(s);
    // One test drives both the wording and the dimming: a one-time day that is over reads "Geçti"
    // in place of the relative day.
    const bool pastOnce = s.isOneTimePast();
    subtitle += pastOnce ? QStringLiteral(" · Geçti")
                         : QStringLiteral(" · ") + relativeDayLabel(entry.nextOccurrence);
    if (s.note && !s.note->isEmpty()) subtitle += QLatin1Char('\n') + *s.note;
    AgendaCardLook look;
    look.key = QStringLiteral("kayit-") + entry.reminderId();
    look.icon = QStringLiteral("star_outline");
    look.title = s.title;
    look.subtitle = subtitle;
    look.dimmed = pastOnce;
    return agendaCard(parent, look, actions, [this, entry] { edit(entry); });
}

void SpecialDayListScreen::add() {
    std::optional<int> choice;
    // An active filter already names the kind, so the chooser is skipped and the matching form
    // opens directly.
    if (filter_) {
        choice = int(kKinds.indexOf(*filter_));
    } else {
        choice = chooseKindToAdd(
            this,
            {{QStringLiteral("ekle-ozelgun"), QStringLiteral("star_outline"), QStringLiteral("Özel gün"),
              QStringLiteral("Yıl dönümü, tek seferlik ya da periyodik takip")},
             {QStringLiteral("ekle-dogumgunu"), QStringLiteral("cake"), QStringLiteral("Doğum günü"),
              QStringLiteral("Yaş takibi ve doğum günü hatırlatması")}});
    }
    // Without a choice from the chooser nothing is opened.
    if (!choice) return;
    // The two forms are unrelated types to the conditional operator, so one branch is cast to
    // their common base QWidget.
    pushForm(*choice == 0 ? static_cast<QWidget*>(new SpecialDayFormScreen(std::nullopt))
                          : new BirthdayFormScreen(std::nullopt));
}

void SpecialDayListScreen::edit(const OzelGunKaydi& entry) {
    if (const SpecialDay* s = entry.specialDay())
        pushForm(new SpecialDayFormScreen(*s));
    else
        pushForm(new BirthdayFormScreen(*entry.birthday()));
}

void SpecialDayListScreen::pushForm(QWidget* form) {
    // The qualified name reaches the free function; an unqualified call would find this member
    // instead.
    davo::pushForm(this, form, [this] { reload(); });
}

}  // namespace davo
