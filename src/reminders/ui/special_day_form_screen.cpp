/*
 * Holds the two forms for adding and editing a birthday and a special day. Each constructor copies
 * the given record, or defaults, into members and builds fields whose callbacks write back to
 * those members. The scaffold is given a check and a save step: the check returns a message when a
 * needed date is missing, and save() builds the record from members and text fields, stores it and
 * then applies the dashboard choice. In the special day form the repeat mode decides which fields
 * are visible and which values are stored.
 */
#include "reminders/ui/special_day_form_screen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "reminders/ui/special_tracking_type_list_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

TextValidator required() {
    return [](const QString& v) { return requiredField(v); };
}

// Each item carries its number as data, because the extra item makes index and number differ. With
// 2020 to 2045 on offer and 2018 stored, 2018 takes index 0 and 2020 moves to index 1, yet picking
// it still reports 2020.
QComboBox* numberChoice(const QString& key, int from, int to, int current,
                        const std::function<void(int)>& onPick) {
    auto* combo = new QComboBox;
    combo->setObjectName(key);
    for (int n = from; n <= to; ++n) combo->addItem(QString::number(n), n);
    // A stored value outside the offered ones stays selectable, so an edit does not change it.
    if (current < from)
        combo->insertItem(0, QString::number(current), current);
    else if (current > to)
        combo->addItem(QString::number(current), current);
    combo->setCurrentIndex(combo->findData(current));
    // activated fires only on a choice by the user, so setting the current item above does not
    // call onPick.
    QObject::connect(combo, &QComboBox::activated, combo,
                     [combo, onPick](int i) { onPick(combo->itemData(i).toInt()); });
    return combo;
}

QWidget* sideBySide(QWidget* left, QWidget* right) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(left, 1);
    line->addWidget(right, 1);
    return row;
}

}  // namespace

BirthdayFormScreen::BirthdayFormScreen(const std::optional<Birthday>& birthday, QWidget* parent)
    : QWidget(parent), record_(birthday) {
    setObjectName("dogum-gunu-formu");
    if (record_) birthDate_ = record_->birthDate.date();
    nameCtrl_ = new TextFormField(QStringLiteral("dogum-ad"), QStringLiteral("Ad Soyad"),
                                  record_ ? record_->fullName : QString(), required());
    const QDate today = Clock::today();
    // Birth dates run from 1 January a hundred years back up to today, so a future date is not on
    // offer.
    auto* date = new DateField(
        QStringLiteral("Doğum Tarihi"), birthDate_, [this](const QDate& d) { birthDate_ = d; }, nullptr,
        QDate(today.year() - 100, 1, 1), today);
    date->setObjectName("dogum-tarih");
    noteCtrl_ = new NoteField(QStringLiteral("dogum-not"), QStringLiteral("Not (opsiyonel)"),
                              record_ ? record_->note.value_or(QString()) : QString());
    // A new record has no reminder id yet, so the toggle starts from an empty list; the id is
    // first known in save().
    auto* toggle = new DashboardVisibilityToggle(record_ ? QStringList{record_->reminderId()} : QStringList(),
                                                 [this](bool on) { showOnDashboard_ = on; });
    // The callback reports changes, so the starting state is read here once. Without it, saving an
    // untouched form would not use what the toggle shows.
    showOnDashboard_ = toggle->isOn();
    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Doğum Günü Düzenle") : QStringLiteral("Yeni Doğum Günü"),
        {nameCtrl_, date, noteCtrl_, toggle},
        [this]() -> std::optional<QString> {
            // save() dereferences birthDate_ without a test of its own, so this check has to come
            // before it.
            if (!birthDate_) return QStringLiteral("Lütfen doğum tarihini seçin.");
            return std::nullopt;
        },
        syncSave([this] { save(); }));
    hostForm(this, form_);
}

void BirthdayFormScreen::save() {
    const std::optional<QString> note = trimmedOrNone(noteCtrl_->text());
    const QDateTime birth(*birthDate_, QTime(0, 0));
    if (record_) {
        // The edit is made on a copy and taken over only after update() returns; if that throws,
        // record_ keeps its previous values.
        Birthday edited = *record_;
        edited.fullName = nameCtrl_->text().trimmed();
        edited.birthDate = birth;
        edited.note = note;
        repository_.update(edited);
        record_ = edited;
    } else {
        // The form edits the record it made from here on: saving again after a failure below
        // does not add it twice.
        record_ = repository_.add(birth, nameCtrl_->text(), note);
    }
    // Comes last because a new record gets its reminder id from add().
    applyDashboardVisibility({record_->reminderId()}, showOnDashboard_);
}

SpecialDayFormScreen::SpecialDayFormScreen(const std::optional<SpecialDay>& specialDay, QWidget* parent)
    : QWidget(parent), record_(specialDay), year_(Clock::today().year()) {
    setObjectName("ozel-gun-formu");
    periodStartDate_ = Clock::today();
    if (record_) {
        day_ = record_->day;
        month_ = record_->month;
        // A record without a year falls back to the current one, so the year box has a sensible
        // start if the user changes to the one-time mode.
        year_ = record_->year.value_or(Clock::today().year());
        repeatMode_ = record_->repeatMode;
        periodStartDate_ = record_->periodStartDate.value_or(Clock::now()).date();
        periodUnit_ = record_->periodUnit.value_or(PeriodUnit::gun);
        periodInterval_ = record_->periodInterval;
    }

    titleCtrl_ = new TextFormField(QStringLiteral("ozel-baslik"), QStringLiteral("Özel Gün Açıklaması"),
                                   record_ ? record_->title : QString(), required());
    titleCtrl_->input()->setPlaceholderText(QStringLiteral("Örn. Evlilik Yıldönümü, Bayram"));

    typeCtrl_ = new QComboBox;
    typeCtrl_->setObjectName("ozel-takip");
    // The width follows the minimum length set below, not the longest type name, so one long name
    // cannot stretch the form. The open list shortens such names at the right.
    typeCtrl_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    typeCtrl_->setMinimumContentsLength(12);
    typeCtrl_->view()->setTextElideMode(Qt::ElideRight);
    connect(typeCtrl_, &QComboBox::activated, this, [this](int i) {
        // The combo's index is used directly as the index into loadedTypes_, so the two must keep
        // the same order.
        if (i >= 0 && i < loadedTypes_.size()) selectedType_ = loadedTypes_[i];
    });
    QWidget* typeField = labelled(QStringLiteral("Takip Türü (opsiyonel)"), typeCtrl_);

    auto* addType = new QPushButton(QStringLiteral("Yeni Takip Türü Ekle"));
    addType->setObjectName("ozel-yeni-takip");
    setRole(addType, "textButton");
    addType->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary, 20));
    connect(addType, &QPushButton::clicked, this, [this] { addTrackingType(); });

    // The segment index is cast to SpecialDayRepeatMode and back, so the labels have to stand in
    // the order of the enum's values.
    modeCtrl_ = new SegmentedChoice(
        QStringLiteral("ozel-tekrar"),
        {QStringLiteral("Her Yıl"), QStringLiteral("Tek Seferlik"), QStringLiteral("Periyodik")},
        int(repeatMode_));
    modeCtrl_->onChosen([this](int i) {
        repeatMode_ = static_cast<SpecialDayRepeatMode>(i);
        showModeFields();
    });

    periodicBox_ = new QWidget;
    auto* periodic = new QVBoxLayout(periodicBox_);
    periodic->setContentsMargins(0, 0, 0, 0);
    periodic->setSpacing(12);
    periodic->addWidget(kit::mutedText(
        QStringLiteral("Örn. \"3 Günda bir\" veya \"2 Hafta'da bir\" — belirtilen başlangıç tarihinden "
                       "itibaren düzenli aralıklarla tekrar eder (ilaç hatırlatması gibi)."),
        nullptr, QString(), 0.9));
    auto* start = new DateField(QStringLiteral("Periyot Başlangıç Tarihi"), periodStartDate_,
                                [this](const QDate& d) { periodStartDate_ = d; });
    start->setObjectName("ozel-periyot-baslangic");
    periodic->addWidget(start);
    QComboBox* interval = numberChoice(QStringLiteral("ozel-aralik"), 1, 60, periodInterval_,
                                       [this](int n) { periodInterval_ = n; });
    // The open list stays within 400 pixels.
    interval->setMaxVisibleItems(qMax(5, 400 / qMax(1, interval->fontMetrics().height() + 8)));
    auto* unit = new QComboBox;
    unit->setObjectName("ozel-birim");
    for (PeriodUnit u : {PeriodUnit::gun, PeriodUnit::hafta, PeriodUnit::ay})
        unit->addItem(periodUnitLabel(u), int(u));
    // Here the index itself stands for the unit, also in the callback below, so the items must be
    // added in the order of the enum's values, counted from 0.
    unit->setCurrentIndex(int(periodUnit_));
    connect(unit, &QComboBox::activated, this, [this](int i) { periodUnit_ = static_cast<PeriodUnit>(i); });
    periodic->addWidget(sideBySide(labelled(QStringLiteral("Kaç Birimde Bir"), interval),
                                   labelled(QStringLiteral("Birim"), unit)));

    dayMonthBox_ = new QWidget;
    auto* dayMonth = new QVBoxLayout(dayMonthBox_);
    dayMonth->setContentsMargins(0, 0, 0, 0);
    dayMonth->setSpacing(12);
    // All 31 days are on offer for every month, and save() stores the picked day as it is.
    QComboBox* dayCtrl = numberChoice(QStringLiteral("ozel-gun"), 1, 31, day_, [this](int n) { day_ = n; });
    auto* monthCtrl = new QComboBox;
    monthCtrl->setObjectName("ozel-ay");
    for (int m = 1; m <= 12; ++m) monthCtrl->addItem(trMonthName(m), m);
    // Months count from 1 and combo indexes from 0, so March is index 2. The bounds keep the index
    // within the twelve items: 0 shows January and 13 shows December.
    monthCtrl->setCurrentIndex(qBound(1, month_, 12) - 1);
    connect(monthCtrl, &QComboBox::activated, this, [this](int i) { month_ = i + 1; });
    dayMonth->addWidget(
        sideBySide(labelled(QStringLiteral("Gün"), dayCtrl), labelled(QStringLiteral("Ay"), monthCtrl)));
    oneTimeBox_ = new QWidget;
    auto* oneTime = new QVBoxLayout(oneTimeBox_);
    oneTime->setContentsMargins(0, 0, 0, 0);
    oneTime->setSpacing(12);
    oneTime->addWidget(kit::mutedText(
        QStringLiteral("Ayın 31'i gibi seçilen ayda olmayan bir gün, o ayın son gününe sabitlenir."), nullptr,
        QString(), 0.9));
    const int thisYear = Clock::today().year();
    yearCtrl_ = numberChoice(QStringLiteral("ozel-yil"), thisYear - 5, thisYear + 20, year_,
                             [this](int n) { year_ = n; });
    oneTime->addWidget(labelled(QStringLiteral("Yıl"), yearCtrl_));
    // The year sits inside the day and month box, so hiding that box for the periodic mode hides
    // the year too.
    dayMonth->addWidget(oneTimeBox_);

    noteCtrl_ = new NoteField(QStringLiteral("ozel-not"), QStringLiteral("Not (opsiyonel)"),
                              record_ ? record_->note.value_or(QString()) : QString());
    auto* toggle = new DashboardVisibilityToggle(record_ ? QStringList{record_->reminderId()} : QStringList(),
                                                 [this](bool on) { showOnDashboard_ = on; });
    showOnDashboard_ = toggle->isOn();

    // One box holds the mode choice and the fields that depend on it, so the scaffold gets them as
    // a single field.
    auto* modeBox = new QWidget;
    auto* modeCol = new QVBoxLayout(modeBox);
    modeCol->setContentsMargins(0, 0, 0, 0);
    modeCol->setSpacing(12);
    modeCol->addWidget(modeCtrl_);
    modeCol->addWidget(periodicBox_);
    modeCol->addWidget(dayMonthBox_);

    form_ = new EntityFormScaffold(
        record_ ? QStringLiteral("Özel Günü Düzenle") : QStringLiteral("Yeni Özel Gün"),
        {titleCtrl_, typeField, addType, modeBox, noteCtrl_, toggle},
        [this]() -> std::optional<QString> {
            // Without this check save() would store a periodic day with no start date, since it
            // writes an empty value when none is set.
            if (repeatMode_ == SpecialDayRepeatMode::periodic && !periodStartDate_)
                return QStringLiteral("Lütfen periyodun başlangıç tarihini seçin.");
            return std::nullopt;
        },
        syncSave([this] { save(); }));
    hostForm(this, form_);
    // Has to wait until the boxes sit in their layouts: making a widget visible while it has no
    // parent would open it as a separate window.
    showModeFields();
    loadTrackingTypes(record_ ? record_->trackingTypeId : std::nullopt);
}

std::optional<QString> SpecialDayFormScreen::selectedTrackingTypeId() const {
    if (!selectedType_) return std::nullopt;
    return selectedType_->id;
}

// Yearly shows day and month, one-time adds the year, and periodic shows only its own box. Hidden
// fields keep their values in the members, so going to another mode and back loses nothing before
// saving.
void SpecialDayFormScreen::showModeFields() {
    periodicBox_->setVisible(repeatMode_ == SpecialDayRepeatMode::periodic);
    dayMonthBox_->setVisible(repeatMode_ != SpecialDayRepeatMode::periodic);
    oneTimeBox_->setVisible(repeatMode_ == SpecialDayRepeatMode::oneTime);
}

void SpecialDayFormScreen::loadTrackingTypes(const std::optional<QString>& id) {
    // Without an id the present choice is kept, so reading the types again does not by itself drop
    // what the user had picked.
    const std::optional<QString> wanted = id ? id : selectedTrackingTypeId();
    loadedTypes_ = trackingTypes_.all();
    fillRecordChoice(typeCtrl_, loadedTypes_, wanted);
    const int i = typeCtrl_->currentIndex();
    // Taken from what the combo really shows, not from the wanted id. An index of -1 means nothing
    // is selected and leaves the special day without a type.
    selectedType_ = i < 0 ? std::nullopt : std::optional(loadedTypes_[i]);
}

QCoro::Task<void> SpecialDayFormScreen::addTrackingType() {
    // Opens the type list with the present type's id. The id that comes back goes to
    // loadTrackingTypes(), which reads all types again, so one created in the meantime can be
    // selected.
    return pickFromList(
        this, new SpecialTrackingTypeListScreen(true), selectedTrackingTypeId(),
        [this](const std::optional<QString>& id) { loadTrackingTypes(id); },
        pickedRecordId<SpecialTrackingType>);
}

void SpecialDayFormScreen::save() {
    const std::optional<QString> note = trimmedOrNone(noteCtrl_->text());
    // Starts from the stored record when there is one, so values this form does not set are
    // carried over.
    SpecialDay s = record_.value_or(SpecialDay());
    s.title = titleCtrl_->text().trimmed();
    s.note = note;
    s.trackingTypeId = selectedTrackingTypeId();
    s.repeatMode = repeatMode_;
    s.day = day_;
    s.month = month_;
    s.periodInterval = periodInterval_;
    const bool oneTime = repeatMode_ == SpecialDayRepeatMode::oneTime;
    const bool periodic = repeatMode_ == SpecialDayRepeatMode::periodic;
    // Year, start date and unit are stored only for the mode that uses them: a one-time day in
    // 2030 changed to yearly is saved without a year. Day, month and interval are stored in every
    // mode.
    s.year = oneTime ? std::optional<int>(year_) : std::nullopt;
    s.periodStartDate = periodic && periodStartDate_
                            ? std::optional<QDateTime>(QDateTime(*periodStartDate_, QTime(0, 0)))
                            : std::nullopt;
    s.periodUnit = periodic ? std::optional<PeriodUnit>(periodUnit_) : std::nullopt;
    if (record_) {
        repository_.update(s);
        record_ = s;
    } else {
        // The form edits the record it made from here on: saving again after a failure below
        // does not add it twice.
        record_ = repository_.add(s);
    }
    applyDashboardVisibility({record_->reminderId()}, showOnDashboard_);
}

}  // namespace davo
