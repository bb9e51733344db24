/*
 * Shows general and doctor appointments as one filtered list and leads to the forms and the snooze
 * sheet. reload() reads storage into upcoming_ and past_; rebuild() derives the visible rows, the
 * past ids and the header from these two and hands the rows to the list, whose row builder calls
 * buildRow(). Changing the filter, folding the past section or switching the theme needs rebuild()
 * alone. Closing a form or a successful snooze goes through reload(), since storage may have
 * changed.
 */
#include "reminders/ui/appointment_list_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "reminders/tool_titles.h"
#include "reminders/ui/agenda_widgets.h"
#include "reminders/ui/appointment_form_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The order ties chips to kinds: the chip index picks the kind here, and rebuild() uses indexOf to
// get back to the chip.
const QList<RandevuTuru> kKinds{RandevuTuru::randevu, RandevuTuru::doktor};

}  // namespace

AppointmentListScreen::AppointmentListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("randevu-listesi");
    header_ = new QWidget(this);
    auto* headerCol = new QVBoxLayout(header_);
    headerCol->setContentsMargins(0, 0, 0, 0);
    headerCol->setSpacing(0);
    QList<std::pair<QString, QString>> kinds;
    for (RandevuTuru k : kKinds) kinds.append({randevuTuruName(k), randevuTuruLabel(k)});
    // The handler refilters the lists already in memory, without reading storage. A negative index
    // stands for no filter.
    chips_ = new KindFilterChips(
        kinds,
        [this](int index) {
            if (index < 0)
                filter_.reset();
            else
                filter_ = kKinds[index];
            rebuild();
        },
        header_);
    headerCol->addWidget(chips_);

    pastCard_ = new TapCard(header_);
    pastCard_->setObjectName("gecmis-randevular");
    auto* pastLine = new QHBoxLayout(pastCard_);
    pastLine->setContentsMargins(12, 8, 12, 8);
    pastIcon_ = new QLabel(pastCard_);
    pastText_ = new QLabel(pastCard_);
    pastText_->setObjectName("gecmis-randevular-metni");
    pastArrow_ = new QLabel(pastCard_);
    pastLine->addWidget(pastIcon_);
    pastLine->addWidget(pastText_, 1);
    pastLine->addWidget(pastArrow_);
    connect(pastCard_, &TapCard::clicked, this, [this] {
        showPast_ = !showPast_;
        rebuild();
    });
    // Gives the card its outer margins. Adding the card to this layout makes the box its parent,
    // and rebuild() hides the box through parentWidget(), so the card has to stay its direct
    // child.
    auto* pastBox = new QWidget(header_);
    auto* pastBoxLayout = new QVBoxLayout(pastBox);
    pastBoxLayout->setContentsMargins(12, 8, 12, 0);
    pastBoxLayout->addWidget(pastCard_);
    headerCol->addWidget(pastBox);

    EntityListConfig<RandevuKaydi> config;
    config.title = QString(tool_titles::kAppointments);
    config.rowBuilder = [this](QWidget* parent, const RandevuKaydi& e, EntityRowActions* actions) {
        return buildRow(parent, e, actions);
    };
    config.searchTextOf = [](const RandevuKaydi& e) { return e.aramaMetni(); };
    config.itemLabel = [](const RandevuKaydi& e) { return e.baslik() + QStringLiteral(" randevusu"); };
    // Holds its own copy of combined_ and does not use the screen. The entry is taken by value, so
    // the coroutine owns it.
    config.onDelete = [combined = combined_](RandevuKaydi e) -> QCoro::Task<void> {
        combined.remove(e);
        co_return;
    };
    // The scaffold expects a task, but add() runs straight through; the list is refreshed later by
    // the callback given in pushForm().
    config.onAdd = [this]() -> QCoro::Task<void> {
        add();
        co_return;
    };
    config.onEdit = [this](RandevuKaydi e) -> QCoro::Task<void> {
        edit(e);
        co_return;
    };
    config.onReload = [this] { reload(); };
    config.extraActions = [this](const RandevuKaydi& e) { return extraActions(e); };
    config.addTooltip = QStringLiteral("Yeni Randevu");
    config.searchHint = QStringLiteral("Başlığa, kişiye, hastaneye veya doktora göre ara");
    config.header = header_;
    list_ = new EntityListScaffold<RandevuKaydi>(std::move(config), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    whenThemeChanges(this, [this] { rebuild(); });
    // Comes last because rebuild() uses the chips, the past card's labels and list_.
    reload();
}

void AppointmentListScreen::reload() {
    upcoming_ = combined_.upcoming();
    past_ = combined_.past();
    rebuild();
}

bool AppointmentListScreen::passes(const RandevuKaydi& entry) const {
    return !filter_ || entry.kind() == *filter_;
}

void AppointmentListScreen::rebuild() {
    QList<RandevuKaydi> keptUpcoming, keptPast;
    for (const RandevuKaydi& e : upcoming_)
        if (passes(e)) keptUpcoming << e;
    for (const RandevuKaydi& e : past_)
        if (passes(e)) keptPast << e;
    // Filled even while the past rows are folded away. It must be ready before setItems() below,
    // because buildRow() and extraActions() tell past rows by these ids and not by comparing
    // times.
    pastIds_.clear();
    for (const RandevuKaydi& e : keptPast) pastIds_ << e.reminderId();

    QList<RandevuKaydi> rows = keptUpcoming;
    if (showPast_) rows += keptPast;

    // Judged on the unfiltered lists. With the doctor filter on, no upcoming visit and two past
    // ones, the text speaks of no upcoming appointments; with no past visits either, it says there
    // are none of this kind.
    const bool nothingStored = upcoming_.isEmpty() && past_.isEmpty();
    if (nothingStored)
        list_->setEmptyText(QStringLiteral("Henüz randevu eklenmedi."));
    else if (!keptPast.isEmpty() || !filter_)
        list_->setEmptyText(QStringLiteral("Yaklaşan randevu yok."));
    else
        list_->setEmptyText(QStringLiteral("Bu türde randevu yok."));

    // Stays visible when only the filter leaves nothing, otherwise the user could not reach the
    // chips to choose another kind.
    header_->setVisible(!nothingStored);
    chips_->setSelected(filter_ ? int(kKinds.indexOf(*filter_)) : -1);
    pastCard_->parentWidget()->setVisible(!keptPast.isEmpty());
    // The icons are pixmaps painted in the current colours, so they are made anew here, also after
    // a theme change.
    const ColorScheme& c = currentTheme().scheme;
    pastIcon_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("history"), c.onSurfaceVariant, 22, devicePixelRatioF()));
    pastText_->setText(QStringLiteral("Geçmiş Randevular (%1)").arg(keptPast.size()));
    pastArrow_->setPixmap(MaterialIcons::pixmap(
        showPast_ ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
        c.onSurfaceVariant, 22, devicePixelRatioF()));
    list_->setItems(rows);
}

QWidget* AppointmentListScreen::buildRow(QWidget* parent, const RandevuKaydi& entry,
                                         EntityRowActions* actions) {
    const QDateTime now = Clock::now();
    const bool past = pastIds_.contains(entry.reminderId());
    const Appointment* general = entry.appointment();
    // Division drops the fraction, so the limits reach almost an hour further than they look: a
    // general appointment 1 h 59 min away gives 1 and is urgent, at 2 h it is not. For a doctor
    // appointment urgency starts just under 4 h before.
    const qint64 hours = now.secsTo(entry.dateTime()) / 3600;
    const bool urgent = !past && hours >= 0 && hours <= (general ? 1 : 3);
    // A snooze time that has already passed counts as not snoozed.
    const bool snoozed = !past && general && general->snoozedUntil && *general->snoozedUntil > now;

    QString subtitle = randevuTuruLabel(entry.kind()) + QStringLiteral(" · ");
    // The else branch dereferences general, so an entry must hold one of the two records.
    if (const DoctorAppointment* d = entry.doctorAppointment()) {
        if (!d->doctorName.isEmpty()) subtitle += d->doctorName + QStringLiteral(" · ");
    } else if (general->personOrInstitution) {
        subtitle += *general->personOrInstitution + QStringLiteral(" · ");
    }
    subtitle += formatDateTimeLong(entry.dateTime());
    if (!past) subtitle += QStringLiteral(" · ") + relativeDayLabel(entry.dateTime());
    if (snoozed) subtitle += QStringLiteral("\nErtelendi: ") + formatDateTimeLong(*general->snoozedUntil);

    AgendaCardLook look;
    look.key = QStringLiteral("kayit-") + entry.reminderId();
    look.icon = !general ? QStringLiteral("medical_services")
                         : (snoozed ? QStringLiteral("snooze") : QStringLiteral("event_note"));
    look.title = entry.baslik();
    look.subtitle = subtitle;
    look.urgent = urgent;
    look.dimmed = past;
    // The entry is copied into the handler, because the reference is not guaranteed to outlast
    // this call.
    return agendaCard(parent, look, actions, [this, entry] { edit(entry); });
}

// Snoozing is offered for general appointments that are not past. The action keeps the id, and
// snooze() looks the record up again when it is chosen.
QList<EntityRowAction> AppointmentListScreen::extraActions(const RandevuKaydi& entry) {
    if (!entry.appointment() || pastIds_.contains(entry.reminderId())) return {};
    const QString id = entry.id();
    return {{QStringLiteral("Ertele"), [this, id] { snooze(id); }}};
}

void AppointmentListScreen::add() {
    // An active filter already answers the question of the kind, so the chooser is skipped. The
    // cast gives both branches of the conditional the common type QWidget*.
    if (filter_) {
        pushForm(*filter_ == RandevuTuru::randevu
                     ? static_cast<QWidget*>(new AppointmentFormScreen(std::nullopt))
                     : new DoctorAppointmentFormScreen(std::nullopt));
        return;
    }
    const std::optional<int> choice = chooseKindToAdd(
        this, {{QStringLiteral("ekle-randevu"), QStringLiteral("event_note"), QStringLiteral("Randevu"),
                QStringLiteral("Görüşme, toplantı, genel randevu")},
               {QStringLiteral("ekle-doktor"), QStringLiteral("medical_services"),
                QStringLiteral("Doktor muayenesi"), QStringLiteral("Hastane, bölüm ve doktor bilgisiyle")}});
    if (!choice) return;
    // Index 0 is the first choice listed above, the general appointment; changing the order there
    // means changing this test.
    pushForm(*choice == 0 ? static_cast<QWidget*>(new AppointmentFormScreen(std::nullopt))
                          : new DoctorAppointmentFormScreen(std::nullopt));
}

void AppointmentListScreen::edit(const RandevuKaydi& entry) {
    if (const Appointment* a = entry.appointment())
        pushForm(new AppointmentFormScreen(*a));
    else
        pushForm(new DoctorAppointmentFormScreen(*entry.doctorAppointment()));
}

void AppointmentListScreen::pushForm(QWidget* form) {
    // The davo:: prefix is needed: an unqualified name would find this member, which takes one
    // argument.
    davo::pushForm(this, form, [this] { reload(); });
}

void AppointmentListScreen::snooze(const QString& appointmentId) {
    // Taken before the sheet opens, so the delay counts from then: opened at 10:00 and answered at
    // 10:05, the one-hour choice gives 11:00.
    const QDateTime now = Clock::now();
    std::optional<Appointment> appointment;
    // The record is copied out, so it does not depend on upcoming_ staying the same while the
    // sheet is open. An id no longer among the upcoming ones ends the call.
    for (const RandevuKaydi& e : upcoming_)
        if (e.appointment() && e.id() == appointmentId) appointment = *e.appointment();
    if (!appointment) return;
    QStringList options{QStringLiteral("1 saat sonra"), QStringLiteral("Yarın"),
                        QStringLiteral("1 hafta sonra")};
    // Added last so that it gets index 3, the one that leads to clearSnooze() below. It is offered
    // even if the stored snooze time is over.
    if (appointment->snoozedUntil) options << QStringLiteral("Ertelemeyi kaldır");
    const std::optional<int> choice = showOptionSheet(this, QStringLiteral("Hatırlatmayı Ertele"), options);
    if (!choice) return;
    // Seconds matching the first three options by position. The second is 24 hours from now, not
    // the start of the next day.
    static const qint64 spans[] = {3600, 86400, 604800};
    const bool ok = guardedWrite(
        this,
        [&] {
            if (*choice < 3)
                snoozeRepository_.snoozeUntil(*appointment, now.addSecs(spans[*choice]));
            else
                snoozeRepository_.clearSnooze(*appointment);
        },
        QStringLiteral("Ertelenemedi"));
    if (ok) reload();
}

}  // namespace davo
