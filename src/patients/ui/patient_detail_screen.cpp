/*
 * Shows one patient as a scrolling column of cards and runs the actions on it: editing, switching
 * active, deleting, recording visits and printing. rebuild() is the centre: it reads the patient
 * and the visits from the repository, keeps the patient in shown_, throws the old cards away and
 * builds new ones. The app bar is built once and acts on shown_, while the buttons in the column
 * carry copies of the records they were built for. Actions that change data end in rebuild(),
 * except deleting the patient, which leaves the screen.
 */
#include "patients/ui/patient_detail_screen.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "kb/note_pdf.h"
#include "patients/patient_lock_repository.h"
#include "patients/patient_report.h"
#include "patients/ui/patient_activity.h"
#include "patients/ui/patient_form_screen.h"
#include "patients/ui/patient_visit_form_screen.h"
#include "patients/ui/patient_widgets.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/platform/pdf_output.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Changes a copy, so the caller has to set the result on its label.
QFont bold(QFont f, double scale = 1.0) {
    f.setBold(true);
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    return f;
}

// A text of at most two lines, the second cut with "…" when the text is longer; the whole text
// is the tooltip.
class TwoLineLabel : public QLabel {
public:
    TwoLineLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
        setToolTip(text);
        // Ignoring the width hint lets the layout make the label narrower than its text; otherwise
        // a long text would hold the whole entry wide.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Room for two lines is reserved even for a short text, so the height does not change when
        // a resize moves the text between one line and two.
        setMinimumHeight(fontMetrics().lineSpacing() * 2);
        // A provisional width, so that the label has a text before its first resize brings the
        // real one.
        fit(200);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit(event->size().width());
    }

private:
    // Lets QTextLayout break the first line at the given width, then puts what is left on a second
    // line and elides it. If "Alpha beta gamma" breaks after "Alpha beta ", cut is 11 and the
    // label shows "Alpha beta" above "gamma". When the first line takes the whole text, it is
    // shown unchanged.
    void fit(int width) {
        const QFontMetrics fm(font());
        QTextLayout layout(full_, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        QString shown = full_;
        if (first.isValid()) {
            first.setLineWidth(width);
            const int cut = first.textStart() + first.textLength();
            if (cut < full_.size())
                shown = full_.left(cut).trimmed() + QLatin1Char('\n') +
                        fm.elidedText(full_.mid(cut).trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        // Setting a text makes the layout run again, so an unchanged one is left alone during
        // resizing.
        if (shown != text()) setText(shown);
    }

    // The uncut text. Each fit starts from it, because text() may already have lost its end and
    // could not grow back in a wider label.
    QString full_;
};

// Compares days, not times, as the repository's due() does: a follow-up set for this evening is
// due from the morning on.
bool isDue(const QDateTime& next) {
    return next.date() <= Clock::today();
}

}  // namespace

PatientDetailScreen::PatientDetailScreen(const QString& patientId, QWidget* parent)
    : QWidget(parent), id_(patientId) {
    setObjectName("patient-detail");
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The title stays empty until rebuild() sets the patient's code. The page and the "missing"
    // label share the root layout, and rebuild() shows one of the two.
    page_ = new ScreenPage(QString(), this, 16, 900);
    root->addWidget(page_);
    missing_ = patientLabel(QStringLiteral("Hasta bulunamadı."), this, "patient-missing", "muted");
    missing_->setAlignment(Qt::AlignCenter);
    root->addWidget(missing_);
    missing_->hide();
    // Parented to the screen, which deletes it; no pointer needs to be kept.
    new PatientActivity(this);

    AppBar* bar = page_->appBar();
    QToolButton* editButton = bar->addIconButton("edit", QStringLiteral("Düzenle"), "edit-patient");
    // Reads shown_ at the click, not when connecting, because the bar outlives many rebuilds and
    // the patient may have changed since. With no patient shown the click does nothing.
    connect(editButton, &QToolButton::clicked, this, [this] {
        if (shown_) edit(*shown_);
    });
    QToolButton* more = bar->addIconButton("more_vert", QStringLiteral("Diğer"), "detail-menu");
    auto* menu = new QMenu(more);
    // Created without a text; rebuild() names it after the patient's state.
    active_ = menu->addAction(QString());
    active_->setObjectName("menu-active");
    delete_ = menu->addAction(QStringLiteral("Hastayı sil"));
    delete_->setObjectName("menu-delete");
    // Opens the menu at the button's lower left corner. popup() returns at once, and the chosen
    // action arrives through its own signal.
    connect(more, &QToolButton::clicked, this,
            [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    connect(active_, &QAction::triggered, this, [this] {
        if (shown_) toggleActive(*shown_);
    });
    connect(delete_, &QAction::triggered, this, [this] {
        if (shown_) deletePatient(*shown_);
    });
    page_->column()->setSpacing(12);
    rebuild();
    // Colours and icons are fixed into the widgets when they are made, so a new theme needs new
    // widgets.
    whenThemeChanges(this, [this] { rebuild(); });
}

// Reads everything before touching a widget. When the read fails, the function returns with the
// earlier content and shown_ as they were.
void PatientDetailScreen::rebuild() {
    std::optional<Patient> patient;
    QList<PatientVisit> visits;
    if (!guardedWrite(
            this,
            [&] {
                patient = repo_.byId(id_);
                if (patient) visits = repo_.visitsOf(id_);
            },
            QStringLiteral("Açılamadı")))
        return;
    shown_ = patient;
    page_->setVisible(patient.has_value());
    // A patient that no longer exists hides the page and its old cards behind the message; shown_
    // is empty by then, so the bar's actions have nothing to act on.
    missing_->setVisible(!patient);
    if (!patient) return;

    // The list is filled anew; the reader stays where they were.
    QScrollBar* scroll = page_->scrollArea()->verticalScrollBar();
    // Taken before the column is emptied, since a shorter content would shrink the scroll range
    // and with it the value.
    const int position = scroll->value();
    QVBoxLayout* column = page_->column();
    clearLayout(column);
    QWidget* body = page_->body();
    page_->appBar()->setTitle(patient->code);
    // The text names what the action will do, so an active patient gets the wording for making it
    // inactive.
    active_->setText(patient->active ? QStringLiteral("Pasife al (takip bitti)")
                                     : QStringLiteral("Yeniden aktif yap"));

    column->addWidget(header(*patient));

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Yeni takip kaydı"), body);
    add->setObjectName("add-visit");
    add->setIcon(MaterialIcons::icon("add", currentTheme().scheme.onPrimary));
    setRole(add, "filled");
    auto* printAll = new QPushButton(QStringLiteral("Hasta çıktısı"), body);
    printAll->setObjectName("print-patient");
    printAll->setIcon(MaterialIcons::icon("print", currentTheme().scheme.primary));
    setRole(printAll, "outlined");
    // Equal halves whatever their texts need.
    for (QPushButton* b : {add, printAll}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);
    // The connections below run long after this function has ended, so they capture this copy and
    // not the local optional.
    const Patient p = *patient;
    // Without a visit the form starts a new one; a visit's own card passes the visit to open it.
    connect(add, &QPushButton::clicked, this, [this, p] { addVisit(p, std::nullopt); });
    connect(printAll, &QPushButton::clicked, this, [this, p] { print(p, std::nullopt); });

    QVBoxLayout* health = nullptr;
    column->addWidget(titledCard(QStringLiteral("Sağlık bilgileri"), "health-card", &health));
    // Blank values add no row, so these calls need no checks of their own.
    kv(health, QStringLiteral("Alerjiler"), p.allergies);
    kv(health, QStringLiteral("Kronik hastalıklar"), p.conditions);
    kv(health, QStringLiteral("Gebelik / emzirme"), p.pregnancy);
    kv(health, QStringLiteral("Telefon"), p.phone);
    kv(health, QStringLiteral("KVKK rızası"),
       p.consentAt ? formatDateShort(*p.consentAt) : QStringLiteral("Alınmadı"));
    // The consent row is always there, with a date or with "Alınmadı", so this test looks only at
    // the other four fields.
    if (p.allergies.trimmed().isEmpty() && p.conditions.trimmed().isEmpty() && p.phone.trimmed().isEmpty() &&
        p.pregnancy.isEmpty())
        health->addWidget(patientLabel(QStringLiteral("Kayıtlı bilgi yok."), health->parentWidget(),
                                       "health-none", "muted"));

    // Blank notes leave out the whole card, unlike the medications below, whose card stays and
    // says that there are none.
    if (!p.notes.trimmed().isEmpty()) {
        QVBoxLayout* notes = nullptr;
        column->addWidget(
            titledCard(QStringLiteral("Notlar (yalnızca siz görürsünüz)"), "notes-card", &notes));
        QLabel* text = patientLabel(p.notes, notes->parentWidget(), "notes-text");
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notes->addWidget(text);
    }

    QVBoxLayout* meds = nullptr;
    column->addWidget(titledCard(QStringLiteral("İlaçlar"), "meds-card", &meds));
    if (p.medications.isEmpty())
        meds->addWidget(
            patientLabel(QStringLiteral("İlaç kaydı yok."), meds->parentWidget(), "med-line", "muted"));
    for (const PatientMedication& m : p.medications) {
        // Empty parts are dropped before joining, so no separator is left hanging: a name with a
        // dose and a note but no schedule reads "name · dose · (note)".
        QStringList parts{m.name};
        if (!m.dose.isEmpty()) parts << m.dose;
        if (!m.schedule.isEmpty()) parts << m.schedule;
        if (!m.note.isEmpty()) parts << QStringLiteral("(") + m.note + QStringLiteral(")");
        meds->addWidget(patientLabel(parts.join(QStringLiteral(" · ")), meds->parentWidget(), "med-line"));
    }

    // The newest value of each kind, from whichever visit last measured it.
    QStringList latest;
    // Relies on visitsOf() returning the newest visit first: the first one holding this kind wins,
    // and the break goes on to the next kind. A value missing from the newest visit but present in
    // the second is shown with the second visit's date. A kind that was never measured gets no
    // chip.
    for (const PatientMeasurementType& kind : patientMeasurementTypes())
        for (const PatientVisit& v : visits) {
            const auto it = v.measurements.constFind(kind.key);
            if (it == v.measurements.cend()) continue;
            QString text = kind.label + QStringLiteral(": ") + formatMeasurement(*it);
            if (!kind.unit.isEmpty()) text += QLatin1Char(' ') + kind.unit;
            latest << text + QStringLiteral(" · ") + formatDateShort(v.date);
            break;
        }
    if (!latest.isEmpty()) {
        QVBoxLayout* values = nullptr;
        QFrame* latestCard = titledCard(QStringLiteral("Son ölçümler"), "latest-card", &values);
        auto* host = new QWidget(latestCard);
        auto* flow = new FlowLayout(host, 6, 6);
        flow->setContentsMargins(0, 0, 0, 0);
        const ColorScheme& s = currentTheme().scheme;
        for (const QString& text : latest) {
            QLabel* chip = patientLabel(text, host, "latest-chip");
            // Without wrapping a chip stays on one line, and the flow layout moves whole chips to
            // the next row.
            chip->setWordWrap(false);
            chip->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 4px 8px;")
                                    .arg(s.outlineVariant.name()));
            flow->addWidget(chip);
        }
        values->addWidget(host);
        column->addWidget(latestCard);
    }

    QVBoxLayout* list = nullptr;
    column->addWidget(
        titledCard(QStringLiteral("Takip kayıtları (%1)").arg(visits.size()), "visits-card", &list));
    if (visits.isEmpty())
        list->addWidget(patientLabel(QStringLiteral("Henüz takip kaydı yok."), list->parentWidget(),
                                     "visits-none", "muted"));
    for (const PatientVisit& v : visits) list->addWidget(visitEntry(p, v));
    // Takes up the height that is left, so a short list of cards stays at the top instead of being
    // spread out.
    column->addStretch(1);
    // Waits for the event loop, because the new cards have no final size yet and the value would
    // be clamped to a range that is out of date. If the content has become shorter, setValue()
    // stops at the new end. The scroll bar is the context object, so nothing runs once it is
    // destroyed.
    QTimer::singleShot(0, scroll, [scroll, position] { scroll->setValue(position); });
}

QWidget* PatientDetailScreen::header(const Patient& p) {
    const ColorScheme& s = currentTheme().scheme;
    auto* box = new QFrame(page_->body());
    box->setObjectName("detail-header");
    box->setAttribute(Qt::WA_StyledBackground);
    // The selectors carry the frame's object name, which keeps the colours to this box and the
    // labels in it.
    box->setStyleSheet(QStringLiteral("QFrame#detail-header { background: %1; border-radius: 16px; } "
                                      "QFrame#detail-header QLabel { color: %2; }")
                           .arg(s.primaryContainer.name(), s.onPrimaryContainer.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(4);
    QLabel* name = patientLabel(p.fullName(), box, "detail-name");
    name->setFont(bold(name->font(), 1.5));
    col->addWidget(name);
    // The line starts with the code and adds only what is known, for example "H-0012 · 54 yaş ·
    // Pasif". An active patient gets no word for its state.
    QStringList parts{p.code};
    if (const auto age = p.ageOn(Clock::today())) parts << QStringLiteral("%1 yaş").arg(*age);
    if (!p.gender.isEmpty()) parts << p.gender;
    if (!p.active) parts << QStringLiteral("Pasif");
    col->addWidget(patientLabel(parts.join(QStringLiteral(" · ")), box, "detail-line"));
    if (const QString types = p.followTypeText(); !types.isEmpty())
        col->addWidget(patientLabel(QStringLiteral("Takip: ") + types, box, "detail-follow"));
    // Without a date the line is left out. The repository stores no date in "nf" for an inactive
    // patient.
    if (p.nextFollowUp) {
        const bool due = isDue(*p.nextFollowUp);
        QLabel* next = patientLabel(QStringLiteral("Sonraki takip: ") + formatDateLong(*p.nextFollowUp) +
                                        (due ? QStringLiteral(" (geldi/gecikti)") : QString()),
                                    box, "detail-next");
        next->setProperty("due", due);
        // A due date is marked in colour and weight as well as by the words added to its text.
        if (due) {
            kit::setTextColor(next, s.error);
            next->setFont(bold(next->font()));
        }
        col->addWidget(next);
    }
    return box;
}

// Makes the card but does not place it: the caller adds the returned frame to the column. The
// layout handed back through body already holds the heading, so whatever the caller adds comes
// below it.
QFrame* PatientDetailScreen::titledCard(const QString& title, const QString& key, QVBoxLayout** body) {
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), key, &col);
    QLabel* heading = patientLabel(title, frame, "card-title");
    heading->setFont(bold(heading->font()));
    col->addWidget(heading);
    *body = col;
    return frame;
}

// Adds one row of name and value, or nothing for a blank value. The labels are parented to the
// widget that owns the layout, so body must already belong to one.
void PatientDetailScreen::kv(QVBoxLayout* body, const QString& name, const QString& value) {
    if (value.trimmed().isEmpty()) return;
    QWidget* parent = body->parentWidget();
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel* key = patientLabel(name, parent, "kv-label", "muted");
    // The same width in each row lines the values up as a second column across the cards.
    key->setFixedWidth(150);
    key->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel* text = patientLabel(value, parent, "kv-value");
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(key, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    body->addLayout(row);
}

// The whole card is a button that opens the visit for editing, with a menu button inside it for
// printing and deleting. The connections hold copies of the patient and the visit, because the
// lists that rebuild() reads them from are gone when a click comes.
QWidget* PatientDetailScreen::visitEntry(const Patient& patient, const PatientVisit& v) {
    auto* entry = new TapCard(page_->body());
    // The visit's id is part of the object names here and in the menu, which keeps the entries
    // apart from each other.
    entry->setObjectName(QStringLiteral("visit-") + v.id);
    setRole(entry, "card");
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 6, 4, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString title = formatDateShort(v.date);
    if (!v.type.isEmpty()) title += QStringLiteral(" · ") + v.type;
    QLabel* heading = patientLabel(title, entry, "visit-title");
    heading->setFont(bold(heading->font()));
    texts->addWidget(heading);
    QStringList parts;
    // Goes through the known kinds and not through the visit's own map, so the values come in the
    // same order in each entry.
    for (const PatientMeasurementType& kind : patientMeasurementTypes())
        if (const auto it = v.measurements.constFind(kind.key); it != v.measurements.cend())
            parts << kind.shortLabel + QLatin1Char(' ') + formatMeasurement(*it);
    if (v.referral) parts << QStringLiteral("Hekime yönlendirildi");
    if (const QString advice = v.patientNote.trimmed(); !advice.isEmpty()) parts << advice;
    // A visit without measurements, referral or advice gets no subtitle, and so no empty space of
    // two lines.
    if (!parts.isEmpty()) {
        auto* subtitle = new TwoLineLabel(parts.join(QStringLiteral(" · ")), entry);
        subtitle->setObjectName("visit-subtitle");
        setRole(subtitle, "muted");
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);

    // A child button takes its own mouse presses, so opening the menu does not also open the
    // visit.
    auto* more = new QToolButton(entry);
    more->setObjectName(QStringLiteral("visit-menu-") + v.id);
    more->setToolTip(QStringLiteral("Diğer"));
    more->setAutoRaise(true);
    more->setIcon(MaterialIcons::icon("more_vert", currentTheme().scheme.onSurfaceVariant));
    auto* menu = new QMenu(more);
    QAction* printOne = menu->addAction(QStringLiteral("Bu görüşmenin çıktısı"));
    printOne->setObjectName(QStringLiteral("visit-print-") + v.id);
    QAction* remove = menu->addAction(QStringLiteral("Sil"));
    remove->setObjectName(QStringLiteral("visit-delete-") + v.id);
    connect(more, &QToolButton::clicked, this,
            [more, menu] { menu->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    connect(printOne, &QAction::triggered, this, [this, patient, v] { print(patient, v); });
    connect(remove, &QAction::triggered, this, [this, v] { deleteVisit(v); });
    row->addWidget(more, 0, Qt::AlignVCenter);
    connect(entry, &QPushButton::clicked, this, [this, patient, v] { addVisit(patient, v); });
    return entry;
}

// Does nothing when the screen is not inside a navigator; the form is created only after that
// check. The callback gets no result, so the screen is read anew after each closing, also when
// nothing was saved.
void PatientDetailScreen::edit(const Patient& patient) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    whenClosed(nav->push(new PatientFormScreen(patient)), this, [this] { rebuild(); });
}

// An empty visit means a new record, a given one is opened for changing. Closing the form reloads
// the header too, because saving a visit can move the patient's next follow-up.
void PatientDetailScreen::addVisit(const Patient& patient, const std::optional<PatientVisit>& visit) {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    whenClosed(nav->push(new PatientVisitFormScreen(patient, visit)), this, [this] { rebuild(); });
}

// Goes through five steps: load the stored names, ask for names and output, store the names, build
// the PDF, then print or share it. A failed or cancelled step ends the rest. An empty visit gives
// the summary, a given one the sheet for that visit.
void PatientDetailScreen::print(const Patient& patient, const std::optional<PatientVisit>& visit) {
    const PatientLockRepository lock;
    QString pharmacy, pharmacist;
    // The stored names fill the dialog's fields, so they have to be read before it is built.
    if (!guardedWrite(
            this,
            [&] {
                pharmacy = lock.pharmacyName();
                pharmacist = lock.pharmacistName();
            },
            QStringLiteral("Çıktı hazırlanamadı")))
        return;

    QString answer;
    // Declared outside the block because the dialog and its fields are destroyed at its end, while
    // the texts are needed for storing and for the PDF.
    QString pharmacyText, pharmacistText;
    {
        DialogFrame dialog(this, visit ? QStringLiteral("Hasta Çıktısı (") + formatDateShort(visit->date) +
                                             QStringLiteral(" görüşmesi)")
                                       : QStringLiteral("Hasta Çıktısı (özet)"));
        dialog.setObjectName("print-dialog");
        dialog.content()->addWidget(patientLabel(
            QStringLiteral("Çıktıda: hasta bilgileri, ilaç listesi, ölçüm geçmişi, eczacı önerileri, sonraki "
                           "takip ve imza alanı yer alır. İç notlar, yakınma/bulgu kayıtları ve eczacı "
                           "değerlendirmesi ÇIKTIYA GİRMEZ."),
            &dialog, "print-note"));
        auto* pharmacyField =
            new TextFormField("print-pharmacy", QStringLiteral("Eczane adı"), pharmacy, {}, &dialog);
        pharmacyField->input()->setObjectName("print-pharmacy");
        auto* pharmacistField = new TextFormField("print-pharmacist", QStringLiteral("Eczacı adı soyadı"),
                                                  pharmacist, {}, &dialog);
        pharmacistField->input()->setObjectName("print-pharmacist");
        dialog.content()->addWidget(pharmacyField);
        dialog.content()->addWidget(pharmacistField);
        dialog.addCancelButton();
        QPushButton* share = dialog.addFilledButton(QStringLiteral("PDF paylaş"), false);
        share->setObjectName("print-share");
        share->setDefault(false);
        setRole(share, "outlined");
        QPushButton* printButton = dialog.addFilledButton(QStringLiteral("Yazdır"), false);
        printButton->setObjectName("print-print");
        // Both buttons accept the dialog, so answer tells them apart. Capturing by reference works
        // because the locals stay alive while the dialog is running.
        connect(share, &QPushButton::clicked, &dialog, [&] {
            answer = QStringLiteral("share");
            dialog.accept();
        });
        connect(printButton, &QPushButton::clicked, &dialog, [&] {
            answer = QStringLiteral("print");
            dialog.accept();
        });
        // Closing the dialog in another way leaves answer empty, and the function then ends
        // without storing the names.
        if (DialogSeam::exec(dialog) != QDialog::Accepted) answer.clear();
        pharmacyText = pharmacyField->text();
        pharmacistText = pharmacistField->text();
    }
    if (answer.isEmpty()) return;
    // The names are stored before the PDF is built, so they are kept for next time even if
    // building or printing fails.
    if (!guardedWrite(this, [&] { lock.setPrintDefaults(pharmacyText, pharmacistText); })) return;

    // Turns null if the screen is destroyed while the output is under way; the error is then
    // dropped, because there is no widget left to show it on.
    QPointer<PatientDetailScreen> alive(this);
    try {
        // Read again at this point, not taken from the last rebuild, and inside the try, so the
        // exception for a locked vault also ends in the error message.
        const QList<PatientVisit> visits = repo_.visitsOf(patient.id);
        const QByteArray pdf = buildPatientReportPdf(visit, patient, pharmacistText, pharmacyText, visits);
        // A code may hold "/", ".." or ":", which must not reach a path.
        const QString name =
            titleFileName(QStringLiteral("Hasta Kartı ") + patient.code, QStringLiteral(".pdf"));
        if (answer == QLatin1String("print"))
            PdfOutput::instance().print(pdf, name);
        else
            PdfOutput::instance().share(pdf, name);
    } catch (const std::exception& e) {
        if (alive) showSaveError(this, userText(e), QStringLiteral("Çıktı hazırlanamadı"));
    }
}

void PatientDetailScreen::deleteVisit(const PatientVisit& visit) {
    DialogFrame dialog(this, QStringLiteral("Takip kaydını sil"));
    dialog.setObjectName("visit-delete-dialog");
    dialog.content()->addWidget(patientLabel(
        formatDateShort(visit.date) + QStringLiteral(" tarihli kayıt silinecek."), &dialog, "dialog-text"));
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Sil"));
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return;
    // The repository also works out the patient's next follow-up anew, so the rebuild refreshes
    // the header as well as the list. After a failed deletion the screen stays as it is.
    if (guardedWrite(
            this, [&] { repo_.deleteVisit(visit); }, QStringLiteral("Silinemedi")))
        rebuild();
}

// Takes its own copy, so shown_ keeps the old state when the write fails and the next click starts
// from what is really stored.
void PatientDetailScreen::toggleActive(Patient patient) {
    patient.active = !patient.active;
    if (guardedWrite(this, [&] { repo_.update(patient); })) rebuild();
}

void PatientDetailScreen::deletePatient(const Patient& patient) {
    if (!showDeleteConfirm(
            this, patient.code + QStringLiteral(" · ") + patient.fullName(),
            QStringLiteral("Tüm takip kayıtları da kalıcı olarak silinir. Bu işlem geri alınamaz.")))
        return;
    // On failure the screen stays open with the patient still shown.
    if (!guardedWrite(
            this, [&] { repo_.remove(patient.id); }, QStringLiteral("Silinemedi")))
        return;
    // There is nothing left to rebuild, so the screen closes and passes true as its result.
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, true);
}

}  // namespace davo
