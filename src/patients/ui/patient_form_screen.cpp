/*
 * Builds the form for adding or editing a patient and stores the result. The working copy p_ takes
 * the birth date, gender, follow types and pregnancy as soon as the user changes them, while the
 * text fields, medication rows and consent box keep their own state until save() reads them.
 * save() validates, merges both into a second copy and hands that to PatientRepository through
 * FormSaver, leaving with the id once it is stored. The paint methods run the other way, from p_
 * to the widgets, so a handler changes p_ first and paints afterwards.
 */
#include "patients/ui/patient_form_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "patients/patient_repository.h"
#include "patients/ui/patient_activity.h"
#include "patients/ui/patient_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/date_field.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Gives the message for a blank value and nullopt for an acceptable one. Spaces alone count as
// blank; a value such as " abc " passes here and loses its spaces only in save().
std::optional<QString> required(const QString& value, const QString& message) {
    if (value.trimmed().isEmpty()) return message;
    return std::nullopt;
}

// These inputs have no caption beside them and a placeholder disappears once text is typed, so the
// same words also become the accessible name.
QLineEdit* medField(QWidget* parent, const QString& placeholder) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(placeholder);
    e->setAccessibleName(placeholder);
    return e;
}

// The cast is unchecked: it holds because addMedication() puts nothing but QLineEdit pointers into
// MedEntry::fields.
QString lineText(QWidget* w) {
    return static_cast<QLineEdit*>(w)->text();
}

}  // namespace

void PatientFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A new patient's code is proposed already: typing starts with the name, not behind the code.
    if (isNew_ && !focused_) {
        // Set on the first show only, so that showing the form again later does not pull the focus
        // away from the field the user was in.
        focused_ = true;
        first_->input()->setFocus(Qt::OtherFocusReason);
    }
}

// Reads by position, so the indexes must keep the order in which addMedication() fills the list:
// name, dose, schedule, note. The result is trimmed before save() asks whether the row is empty.
PatientMedication PatientFormScreen::MedEntry::read() const {
    return PatientMedication{lineText(fields[0]), lineText(fields[1]), lineText(fields[2]),
                             lineText(fields[3])}
        .trimmed();
}

PatientFormScreen::PatientFormScreen(const Patient& patient, bool isNew, QWidget* parent)
    : QWidget(parent), p_(patient), isNew_(isNew) {
    setObjectName("patient-form");
    column_ =
        ScreenPage::fill(this, isNew ? QStringLiteral("Yeni Hasta") : QStringLiteral("Hastayı Düzenle"), 760);
    column_->setSpacing(8);
    new PatientActivity(this);

    column_->addWidget(section(QStringLiteral("Kimlik")));
    // Copied for the validator, which passes it along so that a patient's own unchanged code is
    // not reported as taken.
    const QString ownId = p_.id;
    code_ = new TextFormField("code", QStringLiteral("Hasta ID"), p_.code,
                              [ownId](const QString& v) -> std::optional<QString> {
                                  if (v.trimmed().isEmpty()) return QStringLiteral("Hasta ID zorunlu");
                                  // The blank check comes first, so the repository is asked only
                                  // about a real code, trimmed the same way as save() trims it. A
                                  // failing lookup must not escape from the validator, so it
                                  // counts as no objection; the duplicate check at storing time
                                  // still stands behind it.
                                  try {
                                      if (PatientRepository().codeExists(v.trimmed(), ownId))
                                          return QStringLiteral("Bu Hasta ID zaten kullanılıyor");
                                  } catch (const std::exception&) {
                                      // Locked meanwhile: the save itself reports it.
                                  }
                                  return std::nullopt;
                              });
    first_ = new TextFormField("first", QStringLiteral("Adı"), p_.firstName,
                               [](const QString& v) { return required(v, QStringLiteral("Ad zorunlu")); });
    last_ = new TextFormField("last", QStringLiteral("Soyadı"), p_.lastName,
                              [](const QString& v) { return required(v, QStringLiteral("Soyad zorunlu")); });
    column_->addWidget(code_);
    column_->addWidget(first_);
    column_->addWidget(last_);

    birth_ = new DateField(
        QStringLiteral("Doğum tarihi"), p_.birthDate, [this](const QDate& d) { p_.birthDate = d; }, this,
        QDate(1900, 1, 1), Clock::today());
    column_->addWidget(birth_);

    auto* genderRow = new QVBoxLayout;
    genderRow->setSpacing(2);
    genderRow->addWidget(new QLabel(QStringLiteral("Cinsiyet"), this));
    gender_ = new QComboBox(this);
    gender_->setObjectName("f-gender");
    gender_->addItems({QStringLiteral("Kadın"), QStringLiteral("Erkek")});
    gender_->setPlaceholderText(QStringLiteral("Seçiniz"));
    // Done before the signal is connected, so loading cannot write into p_. A stored text that is
    // not among the entries gives index -1 and shows the placeholder, yet stays in p_.gender until
    // the user picks something.
    gender_->setCurrentIndex(gender_->findText(p_.gender));
    connect(gender_, &QComboBox::currentTextChanged, this, [this](const QString& g) { p_.gender = g; });
    genderRow->addWidget(gender_);
    column_->addLayout(genderRow);

    phone_ = new TextFormField("phone", QStringLiteral("Telefon"), p_.phone);
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column_->addWidget(phone_);

    column_->addWidget(section(QStringLiteral("Takip türü")));
    auto* followHost = new QWidget(this);
    follow_ = new FlowLayout(followHost);
    follow_->setContentsMargins(0, 0, 0, 0);
    for (const QString& type : patientFollowTypes()) {
        auto* chip = new Chip(type, QString(), followHost);
        chip->setObjectName(QStringLiteral("follow-") + type);
        chip->setCheckable(true);
        connect(chip, &Chip::clicked, this, [this, type](bool on) {
            // Removing before appending keeps each type in the list at most once, and a type
            // ticked again moves to the end: with A and B chosen, unticking and reticking A gives
            // B, A. Other entries of the list are left alone.
            p_.followTypes.removeAll(type);
            if (on) p_.followTypes.append(type);
            paintFollowTypes();
        });
        follow_->addWidget(chip);
    }
    column_->addWidget(followHost);
    other_ = new TextFormField("other", QStringLiteral("Diğer takip türü (açıklayın)"), p_.followTypeOther);
    column_->addWidget(other_);
    // Must come after other_ is created, because the painting also shows or hides that field.
    paintFollowTypes();

    column_->addWidget(section(QStringLiteral("Sağlık bilgileri")));
    allergies_ = multiLine("allergies", QStringLiteral("Alerjiler (ilaç, gıda…)"), p_.allergies, 2);
    conditions_ = multiLine("conditions", QStringLiteral("Kronik hastalıklar / tanılar"), p_.conditions, 2);
    auto* pregnancyBox = new QVBoxLayout;
    pregnancyBox->setSpacing(2);
    pregnancyBox->addWidget(new QLabel(QStringLiteral("Gebelik / emzirme durumu"), this));
    auto* pregnancyRow = new QHBoxLayout;
    pregnancy_ = new QComboBox(this);
    pregnancy_->setObjectName("f-pregnancy");
    pregnancy_->addItems({QStringLiteral("Gebe"), QStringLiteral("Emziriyor")});
    pregnancy_->setPlaceholderText(QStringLiteral("Seçiniz"));
    pregnancyClear_ = new QToolButton(this);
    pregnancyClear_->setObjectName("f-pregnancy-clear");
    pregnancyClear_->setToolTip(QStringLiteral("Temizle"));
    pregnancyClear_->setIcon(MaterialIcons::icon("clear", currentTheme().scheme.onSurfaceVariant));
    pregnancyRow->addWidget(pregnancy_, 1);
    pregnancyRow->addWidget(pregnancyClear_);
    pregnancyBox->addLayout(pregnancyRow);
    column_->addLayout(pregnancyBox);
    // Both the choice and the clear button go through p_ and then paintPregnancy(), which keeps
    // the box and the visibility of the button in step.
    connect(pregnancy_, &QComboBox::currentTextChanged, this, [this](const QString& v) {
        p_.pregnancy = v;
        paintPregnancy();
    });
    connect(pregnancyClear_, &QToolButton::clicked, this, [this] {
        p_.pregnancy.clear();
        paintPregnancy();
    });
    paintPregnancy();

    column_->addWidget(section(QStringLiteral("Kullandığı ilaçlar")));
    meds_ = new QVBoxLayout;
    meds_->setSpacing(8);
    column_->addLayout(meds_);
    // Stored medications get their rows in list order. The layout meds_ has to be in the column
    // already, since addMedication() appends to it.
    for (const PatientMedication& m : p_.medications) addMedication(m);
    auto* addMed = new QPushButton(QStringLiteral("İlaç ekle"), this);
    addMed->setObjectName("add-med");
    addMed->setIcon(MaterialIcons::icon("add", currentTheme().scheme.primary));
    setRole(addMed, "outlined");
    connect(addMed, &QPushButton::clicked, this, [this] { addMedication({}); });
    column_->addWidget(addMed, 0, Qt::AlignLeft);

    column_->addWidget(section(QStringLiteral("Notlar")));
    notes_ = multiLine(
        "notes", QStringLiteral("Notlar (yalnızca siz görürsünüz, hasta çıktısında yer almaz)"), p_.notes, 3);

    column_->addWidget(section(QStringLiteral("Kişisel verilerin korunması")));
    // The box in front and its long text wrapping beside it; a press on the text ticks the box too.
    auto* consentRow = new QHBoxLayout;
    consent_ = new QCheckBox(this);
    consent_->setObjectName("f-consent");
    consent_->setChecked(p_.consentAt.has_value());
    auto* consentText = new QLabel(QStringLiteral("KVKK aydınlatma metni okutuldu; sağlık verilerinin takip "
                                                  "amacıyla işlenmesi için açık rıza alındı"),
                                   this);
    consentText->setWordWrap(true);
    consentText->setBuddy(consent_);
    consent_->setAccessibleName(consentText->text());
    // A QLabel's buddy serves keyboard mnemonics only, so mouse presses on the text reach the box
    // through eventFilter().
    consentText->installEventFilter(this);
    consentText_ = consentText;
    consentRow->addWidget(consent_, 0, Qt::AlignTop);
    consentRow->addWidget(consentText, 1);
    column_->addLayout(consentRow);
    auto* consentNote = new QLabel(
        p_.consentAt
            ? QStringLiteral("Rıza tarihi: ") + formatDateShort(*p_.consentAt)
            : QStringLiteral("Sağlık verisi özel nitelikli kişisel veridir; hastanın açık rızası gerekir."),
        this);
    consentNote->setObjectName("f-consent-note");
    consentNote->setWordWrap(true);
    setRole(consentNote, "muted");
    consentNote->setContentsMargins(24, 0, 0, 0);
    column_->addWidget(consentNote);

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), this);
    saveButton->setObjectName("save-patient");
    saveButton->setIcon(MaterialIcons::icon("check", currentTheme().scheme.onPrimary));
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, &PatientFormScreen::save);
    saver_ = new FormSaver(this, saveButton);
    // A code taken by another patient is a refusal, said as it stands.
    saver_->setOwnFailure([this](const std::exception_ptr& failure) {
        // An exception_ptr cannot be inspected directly, so it is thrown again to be sorted by
        // type. True claims the failure as reported here; false leaves it to the saver's general
        // handling. A duplicate can still arrive after validation passed, for instance when the
        // lookup in the code validator failed.
        try {
            std::rethrow_exception(failure);
        } catch (const DuplicatePatientCodeError& e) {
            showSnackBar(this, userText(e));
            return true;
        } catch (...) {
            return false;
        }
    });
    column_->addSpacing(8);
    column_->addWidget(saveButton);
    column_->addStretch(1);
}

// Toggles the box on release and still passes the event on, so the label handles it as usual. p_
// is not touched here; save() reads the box.
bool PatientFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == consentText_ && event->type() == QEvent::MouseButtonRelease) consent_->toggle();
    return QWidget::eventFilter(watched, event);
}

// Only creates the heading; the caller places it in the column. The font grows relative to the
// label's own, so 10 pt becomes 11 pt.
QLabel* PatientFormScreen::section(const QString& title) {
    auto* l = new QLabel(title, this);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.1);
    l->setFont(f);
    l->setContentsMargins(0, 12, 0, 0);
    return l;
}

// Unlike section(), this appends both caption and editor to column_ itself, so the order of the
// calls is the order on screen. The key becomes the object name with "f-" in front, e.g.
// "f-notes".
QPlainTextEdit* PatientFormScreen::multiLine(const QString& key, const QString& label, const QString& text,
                                             int lines) {
    auto* caption = new QLabel(label, this);
    caption->setWordWrap(true);
    column_->addWidget(caption);
    auto* edit = new QPlainTextEdit(text, this);
    edit->setObjectName(QStringLiteral("f-") + key);
    edit->setAccessibleName(label);
    // Without this, Tab would insert a tab character and keep keyboard users inside the editor.
    edit->setTabChangesFocus(true);
    growWithText(edit, lines, 3);
    column_->addWidget(edit);
    return edit;
}

// Compares each chip by its text, so the text must stay identical to the type stored in
// p_.followTypes. The free text field is merely hidden when its type is not ticked: what was typed
// returns if the type is ticked again before saving.
void PatientFormScreen::paintFollowTypes() {
    for (int i = 0; i < follow_->count(); ++i)
        if (auto* chip = qobject_cast<Chip*>(follow_->itemAt(i)->widget()))
            chip->setChecked(p_.followTypes.contains(chip->text()));
    other_->setVisible(p_.followTypes.contains(QString::fromUtf8(kOtherFollowType)));
}

void PatientFormScreen::paintPregnancy() {
    // Setting the index would otherwise emit currentTextChanged, whose handler writes p_.pregnancy
    // and calls this method again. For a stored text that is not among the entries the index
    // becomes -1, and the empty text sent with it would erase the stored value.
    const QSignalBlocker quiet(pregnancy_);
    pregnancy_->setCurrentIndex(pregnancy_->findText(p_.pregnancy));
    pregnancyClear_->setVisible(!p_.pregnancy.isEmpty());
}

// Adds one row, filled from a stored medication or blank for the add button. Card and entry are
// both appended at the end, so entries_ and the layout keep the same order, which is also the
// order save() stores.
void PatientFormScreen::addMedication(const PatientMedication& med) {
    QFrame* card = kit::card(this);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 8, 12);
    MedEntry entry{card, {}};
    QLineEdit* name = medField(card, QStringLiteral("İlaç adı"));
    QLineEdit* dose = medField(card, QStringLiteral("Doz"));
    QLineEdit* schedule = medField(card, QStringLiteral("Nasıl / ne zaman"));
    QLineEdit* note = medField(card, QStringLiteral("Not"));
    name->setText(med.name);
    dose->setText(med.dose);
    schedule->setText(med.schedule);
    note->setText(med.note);
    auto* first = new QHBoxLayout;
    first->addWidget(name, 1);
    auto* remove = new QToolButton(card);
    remove->setToolTip(QStringLiteral("İlacı sil"));
    remove->setIcon(MaterialIcons::icon("delete_outline", currentTheme().scheme.error));
    first->addWidget(remove);
    col->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addWidget(dose, 1);
    second->addWidget(schedule, 2);
    col->addLayout(second);
    col->addWidget(note);
    // This order is relied on by MedEntry::read() and by the kinds table in renumberMedications();
    // change all three together.
    entry.fields = {name, dose, schedule, note};
    connect(remove, &QToolButton::clicked, this, [this, card] { removeMedication(card); });
    entries_.append(entry);
    meds_->addWidget(card);
    renumberMedications();
}

// The entry leaves entries_ before the card is retired, so neither the renumbering nor a later
// save() reads fields of a removed card.
void PatientFormScreen::removeMedication(QWidget* card) {
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].card == card) {
            entries_.removeAt(i);
            break;
        }
    retireWidget(card);
    renumberMedications();
}

// Names follow the current position, counted from 0. After removing the second of three rows, the
// former "med-2" becomes "med-1" and its name field "med-name-1".
void PatientFormScreen::renumberMedications() {
    static const char* const kinds[] = {"name", "dose", "schedule", "note"};
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        entries_[i].card->setObjectName(QStringLiteral("med-%1").arg(i));
        for (int f = 0; f < 4; ++f)
            entries_[i].fields[f]->setObjectName(
                QStringLiteral("med-%1-%2").arg(QLatin1String(kinds[f])).arg(i));
        // Finds the delete button by type, which works as long as it is the only QToolButton
        // inside the card.
        if (auto* remove = entries_[i].card->findChild<QToolButton*>())
            remove->setObjectName(QStringLiteral("med-delete-%1").arg(i));
    }
}

// A second press while a save is running is ignored. Only code, first name and last name can
// refuse the save; the remaining fields are optional.
void PatientFormScreen::save() {
    if (saver_->isSaving()) return;
    bool ok = validateFields({code_, first_, last_});
    if (!ok) return;

    // The input is gathered in a separate copy, so a failed save leaves p_ as it was and the user
    // can simply try again.
    Patient p = p_;
    p.code = code_->text().trimmed();
    p.firstName = first_->text().trimmed();
    p.lastName = last_->text().trimmed();
    p.phone = phone_->text().trimmed();
    // An explanation typed for a type that is no longer ticked is hidden on screen, so it is
    // dropped rather than stored unseen.
    p.followTypeOther =
        p.followTypes.contains(QString::fromUtf8(kOtherFollowType)) ? other_->text().trimmed() : QString();
    p.allergies = allergies_->toPlainText().trimmed();
    p.conditions = conditions_->toPlainText().trimmed();
    p.notes = notes_->toPlainText().trimmed();
    p.medications.clear();
    for (const MedEntry& e : entries_)
        if (const PatientMedication m = e.read(); !m.isEmpty()) p.medications.append(m);
    // An existing consent time is kept as long as the box is ticked at saving, even if it was
    // unticked and ticked again in between. A newly ticked box gets the current time; an unticked
    // one removes the time.
    if (!consent_->isChecked())
        p.consentAt.reset();
    else if (!p.consentAt)
        p.consentAt = Clock::now();

    const PatientRepository repo;
    const bool stored = saver_->save([&] {
        if (isNew_)
            repo.add(p);
        else
            repo.update(p);
    });
    // On failure the form stays open with its input intact.
    if (!stored) return;
    p_ = p;
    saver_->leave(p.id);
}

}  // namespace davo
