/*
 * Edits one patient visit, new or existing, and stores it through the repository. The constructor
 * fills the working copy v_ and builds the form from top to bottom. Date, type, referral flag and
 * next follow-up are written to v_ as they change, while measurements and free texts stay in their
 * widgets until save() reads them. save() checks all measurements first, then builds a second copy
 * and stores that, so v_ takes the new values only after a successful write. The measurement grid
 * is laid out again when its width crosses the three-column limit.
 */
#include "patients/ui/patient_visit_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "patients/patient_repository.h"
#include "patients/ui/patient_activity.h"
#include "patients/ui/patient_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

constexpr int kGridGap = 12;
constexpr int kThreeColumnWidth = 560;
// A flat 86400 seconds, used only for the limits of the date fields; the follow-up steps count
// calendar days instead.
constexpr qint64 kDaySeconds = 24 * 3600;

const QString kInvalidNumber = QStringLiteral("Geçerli sayı girin");

// Visit and follow-up days picked here are held as local midnight, so the time of day carries no
// meaning.
QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0));
}

}  // namespace

// Without a visit the form starts a new one, otherwise it works on a copy of the one given. The
// patient is copied too, because typeOptions() reads it.
PatientVisitFormScreen::PatientVisitFormScreen(const Patient& patient,
                                               const std::optional<PatientVisit>& visit, QWidget* parent)
    : QWidget(parent), patient_(patient) {
    setObjectName("visit-form");
    if (visit) {
        v_ = *visit;
    } else {
        // The type is preset only when there is no choice to make: a patient with one follow type
        // gets it, one with none or several starts with an empty type.
        const QString type = patient.followTypes.size() == 1 ? patient.followTypeText() : QString();
        v_ = PatientRepository().newVisit(patient.id, type);
    }
    // Must be set before the sections below, since section() and multiline() append to this column
    // in call order.
    column_ = ScreenPage::fill(
        this, visit ? QStringLiteral("Takip Kaydını Düzenle") : QStringLiteral("Yeni Takip Kaydı"), 760);
    column_->setSpacing(8);
    new PatientActivity(this);

    auto* who = new QLabel(patient.code + QStringLiteral(" · ") + patient.fullName(), this);
    who->setObjectName("visit-patient");
    QFont whoFont = who->font();
    whoFont.setBold(true);
    who->setFont(whoFont);
    who->setWordWrap(true);
    column_->addWidget(who);

    const QDateTime now = Clock::now();
    // Accepts days from 1 January 2000 up to tomorrow. Changing the visit day later does not move
    // a follow-up that is already set.
    auto* date = new DateField(
        QStringLiteral("Görüşme tarihi"), v_.date.date(), [this](const QDate& d) { v_.date = midnight(d); },
        this, QDate(2000, 1, 1), now.addSecs(kDaySeconds).date());
    date->setObjectName("v-date");
    column_->addWidget(date);

    // The list is empty only when neither the patient nor the visit has a type; then no box is
    // built and type_ stays null.
    if (const QStringList options = typeOptions(); !options.isEmpty()) {
        auto* typeBox = new QVBoxLayout;
        typeBox->setSpacing(2);
        auto* typeLabel = new QLabel(QStringLiteral("Takip türü"), this);
        setRole(typeLabel, "muted");
        typeBox->addWidget(typeLabel);
        type_ = new QComboBox(this);
        type_->setObjectName("v-type");
        type_->setAccessibleName(typeLabel->text());
        type_->addItems(options);
        type_->setPlaceholderText(QStringLiteral("Seçiniz"));
        // An index of -1 leaves the box unselected, so the placeholder shows. The signal is
        // connected only afterwards, so filling the box cannot overwrite v_.type.
        type_->setCurrentIndex(v_.type.isEmpty() ? -1 : options.indexOf(v_.type));
        connect(type_, &QComboBox::currentTextChanged, this, [this](const QString& t) { v_.type = t; });
        typeBox->addWidget(type_);
        column_->addLayout(typeBox);
    }

    section(QStringLiteral("Ölçümler"),
            QStringLiteral("Yalnızca ölçtüklerinizi doldurun; boş bırakılanlar kaydedilmez."));
    gridHost_ = new QWidget(this);
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(kGridGap);
    grid_->setVerticalSpacing(kGridGap);
    for (const PatientMeasurementType& kind : patientMeasurementTypes()) {
        auto* box = new QWidget(gridHost_);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(2);
        auto* caption = new QLabel(kind.label, box);
        caption->setWordWrap(true);
        setRole(caption, "muted");
        col->addWidget(caption);
        auto* row = new QHBoxLayout;
        auto* input = new QLineEdit(box);
        input->setObjectName(QStringLiteral("m-") + kind.key);
        input->setAccessibleName(kind.label);
        input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // A field is filled only if the visit holds a value under its key; the others stay blank
        // rather than showing zero.
        if (const auto it = v_.measurements.constFind(kind.key); it != v_.measurements.cend())
            input->setText(formatMeasurement(*it));
        row->addWidget(input, 1);
        // Every unit takes the room of the widest, so that the inputs line up (INR has none).
        auto* unit = new QLabel(kind.unit, box);
        setRole(unit, "muted");
        unit->setFixedWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("mg/dL")) + 4);
        row->addWidget(unit);
        col->addLayout(row);
        auto* error = new QLabel(box);
        error->setObjectName(QStringLiteral("m-") + kind.key + QStringLiteral("-hata"));
        setRole(error, "errorText");
        error->hide();
        col->addWidget(error);
        // The position in this list decides the cell in the grid, and the key decides where save()
        // puts the value. The widgets belong to their Qt parents, not to this list.
        fields_.append({kind.key, box, input, error});
    }
    // The column count depends on the width of this host, not of the window, so its own resize
    // events are watched.
    gridHost_->installEventFilter(this);
    column_->addWidget(gridHost_);
    // The boxes are not in the grid yet. columns_ is still 0, which differs from both possible
    // counts, so this first call always places them.
    layOutGrid();

    section(QStringLiteral("Yalnızca eczacı görür"),
            QStringLiteral("Bu alanlar hasta çıktısında yer almaz."));
    complaint_ =
        multiline("complaint", QStringLiteral("Hastanın bildirdiği yakınma / bulgular"), v_.complaint);
    assessment_ =
        multiline("assessment", QStringLiteral("Eczacı değerlendirmesi (ilaç sorunları, uyum, etkileşim…)"),
                  v_.assessment);
    internal_ = multiline("internal", QStringLiteral("İç not"), v_.internalNote, 2);

    section(QStringLiteral("Hastaya yazılı öneri"),
            QStringLiteral("Bu metin hasta çıktısında \"Eczacı Önerileri\" başlığıyla yer alır."));
    patientNote_ = multiline("patientNote", QStringLiteral("Hastaya verilecek öneriler"), v_.patientNote, 4);
    referral_ = new QCheckBox(QStringLiteral("Hekime yönlendirildi"), this);
    referral_->setObjectName("v-referral");
    // Set before the signal is connected; the call to paintReferral() below brings the reason
    // field in line with the stored flag.
    referral_->setChecked(v_.referral);
    column_->addWidget(referral_);
    referralReason_ =
        new TextFormField("v-referralReason", QStringLiteral("Yönlendirme nedeni (çıktıda yer alır)"),
                          v_.referralReason, {}, this);
    referralReason_->input()->setObjectName("v-referralReason");
    column_->addWidget(referralReason_);
    connect(referral_, &QCheckBox::toggled, this, [this](bool on) {
        v_.referral = on;
        paintReferral();
    });
    paintReferral();

    section(QStringLiteral("Sonraki takip"));
    auto* nextRow = new QHBoxLayout;
    // Starts empty because the clear button and the text line don't exist yet; setFollowUp() fills
    // in the stored value once they do. The field accepts days from yesterday to 3650 days ahead.
    followUp_ = new DateField(
        QStringLiteral("Sonraki takip tarihi"), std::nullopt,
        [this](const QDate& d) { setFollowUp(midnight(d)); }, this, now.addSecs(-kDaySeconds).date(),
        now.addSecs(3650 * kDaySeconds).date());
    followUp_->setObjectName("v-next");
    nextRow->addWidget(followUp_, 1);
    clearFollowUp_ = new QToolButton(this);
    clearFollowUp_->setObjectName("fu-clear");
    clearFollowUp_->setToolTip(QStringLiteral("Takip tarihini kaldır"));
    clearFollowUp_->setAutoRaise(true);
    clearFollowUp_->setIcon(MaterialIcons::icon("clear", currentTheme().scheme.onSurfaceVariant));
    connect(clearFollowUp_, &QToolButton::clicked, this, [this] { setFollowUp(std::nullopt); });
    nextRow->addWidget(clearFollowUp_, 0, Qt::AlignBottom);
    column_->addLayout(nextRow);

    auto* quickHost = new QWidget(this);
    auto* quick = new FlowLayout(quickHost, 8, 8);
    quick->setContentsMargins(0, 0, 0, 0);
    // Months are fixed day counts, not calendar months: "1 ay" from 31 January lands on 2 March in
    // a common year.
    const QList<std::pair<QString, int>> steps{{QStringLiteral("1 hafta"), 7},
                                               {QStringLiteral("2 hafta"), 14},
                                               {QStringLiteral("1 ay"), 30},
                                               {QStringLiteral("3 ay"), 90},
                                               {QStringLiteral("6 ay"), 180}};
    // The step counts from the visit day as it stands at the click, not from today. A visit dated
    // 1 March with "1 hafta" gives 8 March, even when entered later.
    for (const auto& [text, days] : steps) {
        auto* b = new QPushButton(text, quickHost);
        b->setObjectName(QStringLiteral("fu-%1").arg(days));
        setRole(b, "outlined");
        // Calendar days from the visit's day: a step across a clock change still lands on a midnight.
        connect(b, &QPushButton::clicked, this,
                [this, days = days] { setFollowUp(midnight(v_.date.date().addDays(days))); });
        quick->addWidget(b);
    }
    column_->addWidget(quickHost);
    followUpText_ = new QLabel(this);
    followUpText_->setObjectName("fu-text");
    setRole(followUpText_, "muted");
    column_->addWidget(followUpText_);
    // Needs the date field, the clear button and the text line, so it runs after all three are
    // built.
    setFollowUp(v_.nextFollowUp);

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    saveButton->setObjectName("save-visit");
    saveButton->setIcon(MaterialIcons::icon("check", currentTheme().scheme.onPrimary));
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, &PatientVisitFormScreen::save);
    saver_ = new FormSaver(this, saveButton);
    column_->addSpacing(8);
    column_->addWidget(saveButton);
    column_->addStretch(1);
}

// The general "other" type is replaced by the patient's own wording if there is one: a patient
// with type A and other, worded " Gut ", gets A and "Gut". If the wording is blank, the general
// name stays.
QStringList PatientVisitFormScreen::typeOptions() const {
    QStringList options;
    for (const QString& type : patient_.followTypes) {
        if (type == QString::fromUtf8(kOtherFollowType)) {
            const QString own = patient_.followTypeOther.trimmed();
            options << (own.isEmpty() ? type : own);
        } else {
            options << type;
        }
    }
    // A visit may carry a type the patient no longer has. Adding it keeps it selectable, so the
    // box finds it and an edited old visit keeps its type.
    if (!v_.type.isEmpty() && !options.contains(v_.type)) options << v_.type;
    return options;
}

void PatientVisitFormScreen::section(const QString& title, const QString& hint) {
    QLabel* t = kit::heading(title, this);
    t->setContentsMargins(0, 12, 0, 0);
    column_->addWidget(t);
    if (!hint.isEmpty()) column_->addWidget(kit::mutedText(hint, this, QString(), 0.9));
}

QPlainTextEdit* PatientVisitFormScreen::multiline(const QString& name, const QString& label,
                                                  const QString& text, int lines) {
    auto* caption = new QLabel(label, this);
    caption->setWordWrap(true);
    column_->addWidget(caption);
    auto* edit = new QPlainTextEdit(text, this);
    edit->setObjectName(QStringLiteral("v-") + name);
    edit->setAccessibleName(label);
    // Tab moves on to the next field instead of putting a tab character into the text.
    edit->setTabChangesFocus(true);
    growWithText(edit, lines, 4);
    column_->addWidget(edit);
    return edit;
}

// Only looks on: the result of the base class is returned, so the host still handles its resize
// itself.
bool PatientVisitFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gridHost_ && event->type() == QEvent::Resize) layOutGrid();
    return QWidget::eventFilter(watched, event);
}

void PatientVisitFormScreen::layOutGrid() {
    const int columns = gridHost_->width() >= kThreeColumnWidth ? 3 : 2;
    // Most resizes don't change the count. Leaving here avoids placing every box again each time.
    if (columns == columns_) return;
    columns_ = columns;
    // Takes the boxes out of the layout without deleting them, so typed values survive the change
    // of columns.
    for (const MeasurementField& f : fields_) grid_->removeWidget(f.box);
    // Fills row by row: the box with index 4 goes to row 1, column 1 with three columns, and to
    // row 2, column 0 with two.
    for (qsizetype i = 0; i < fields_.size(); ++i)
        grid_->addWidget(fields_[i].box, int(i / columns), int(i % columns), Qt::AlignTop);
    // Runs over three columns even when two are used, so the third loses the stretch it had and
    // takes no share of the width.
    for (int c = 0; c < 3; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

// Only hides the reason. Its text stays in the field and is back when the box is ticked again;
// save() leaves it out while there is no referral.
void PatientVisitFormScreen::paintReferral() {
    referralReason_->setVisible(v_.referral);
}

// The picker, the step buttons, the clear button and the constructor all come through here, which
// keeps v_, the date field, the clear button and the text line in agreement. An empty value hides
// the last two.
void PatientVisitFormScreen::setFollowUp(const std::optional<QDateTime>& next) {
    v_.nextFollowUp = next;
    followUp_->setValue(next ? std::optional<QDate>(next->date()) : std::nullopt);
    clearFollowUp_->setVisible(next.has_value());
    followUpText_->setVisible(next.has_value());
    followUpText_->setText(next ? QStringLiteral("Takip: ") + formatDateLong(*next) : QString());
}

void PatientVisitFormScreen::save() {
    if (saver_->isSaving()) return;
    bool ok = true;
    // Goes through all fields without stopping at the first bad one, so every error shows at once.
    for (const MeasurementField& f : fields_) {
        const QString text = f.input->text().trimmed();
        const std::optional<double> value = parseMeasurement(text);
        // Blank is allowed and so is 0; text that isn't a number and negative values are refused.
        const bool valid = text.isEmpty() || (value && *value >= 0);
        // Also clears the message a field may still show from an earlier attempt.
        f.error->setText(valid ? QString() : kInvalidNumber);
        f.error->setVisible(!valid);
        ok = ok && valid;
    }
    if (!ok) return;

    PatientVisit v = v_;
    // Starts from none, so a value emptied in the form disappears from the visit instead of
    // surviving from the earlier copy.
    v.measurements.clear();
    for (const MeasurementField& f : fields_)
        if (const std::optional<double> value = parseMeasurement(f.input->text()))
            v.measurements.insert(f.key, *value);
    v.complaint = complaint_->toPlainText().trimmed();
    v.assessment = assessment_->toPlainText().trimmed();
    v.patientNote = patientNote_->toPlainText().trimmed();
    v.internalNote = internal_->toPlainText().trimmed();
    // A reason typed before the box was unticked is not stored.
    v.referralReason = v.referral ? referralReason_->text().trimmed() : QString();
    // A failed write (the vault locked meanwhile) leaves the form open for another try.
    if (!saver_->save([&] { PatientRepository().saveVisit(v); })) return;
    // Reached only after a successful write; until then v_ still holds the state before this
    // attempt.
    v_ = v;
    saver_->leave();
}

}  // namespace davo
