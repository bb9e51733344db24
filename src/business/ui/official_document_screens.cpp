/*
 * Lists official documents and edits one at a time, in two screens that each hold their own
 * repository object. The list fills its scaffold from the repository; tapping a row pushes a form
 * with that document, adding pushes one with none, and the list is read again once the form
 * closes. The form copies the document's values into members, lets the widgets change them, and
 * hands the scaffold a precheck for the date and a save that writes the record. The dashboard
 * choice is applied last, because it is keyed by the stored record's reminder id.
 */
#include "business/ui/official_document_screens.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "business/tool_titles.h"
#include "business/ui/attachment_picker_field.h"
#include "business/ui/leave_record_form_screen.h"
#include "business/ui/notice_box.h"
#include "business/ui/register_form_parts.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/date_field.h"
#include "ui/kit/deadline_chip.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"

namespace davo {

// ---- list ----

OfficialDocumentListScreen::OfficialDocumentListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("official-document-list-screen");
    EntityListConfig<OfficialDocument> c;
    c.title = QString(tool_titles::kOfficialDocuments);
    c.rowBuilder = [this](QWidget* parent, const OfficialDocument& d, EntityRowActions* actions) {
        return buildRow(parent, d, actions);
    };
    // A document without an authority is found by its name alone: "DASK" gives the search text
    // "DASK " with nothing after the space.
    c.searchTextOf = [](const OfficialDocument& d) {
        return d.documentName + QLatin1Char(' ') + d.issuingAuthority.value_or(QString());
    };
    c.itemLabel = [](const OfficialDocument& d) { return d.documentName; };
    // The remove callback carries its own copy of the repository and needs only the record's id;
    // opening goes through this screen.
    setFormOperations<OfficialDocument>(
        c, this, [this](const std::optional<OfficialDocument>& r) { openForm(r); },
        [repository = repository_](const OfficialDocument& r) { repository.remove(r.id); });
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz resmi belge eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Resmi Belge");
    c.searchHint = QStringLiteral("Belge adına veya kuruma göre ara");
    c.header =
        new NoticeBox(QStringLiteral("belge-bilgi"),
                      QStringLiteral("Ruhsatname, Mesul Müdürlük Belgesi, İSG Belgesi, DASK, tıbbi atık "
                                     "sözleşmesi gibi periyodik yenilenen ya da süresiz belgelerinizi "
                                     "buradan takip edebilirsiniz."),
                      false);
    // list_ has to be set before reload, which passes it to showRecords. The configuration is
    // moved from here, so nothing may read it afterwards.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void OfficialDocumentListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

void OfficialDocumentListScreen::openForm(const std::optional<OfficialDocument>& document) {
    // The list reads the store again whatever the form's result.
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new OfficialDocumentFormScreen(document)), this, [this] { reload(); });
}

QWidget* OfficialDocumentListScreen::buildRow(QWidget* parent, const OfficialDocument& d,
                                              EntityRowActions* actions) {
    // The tap handler keeps its own copy of the document, because d is a reference that may no
    // longer be valid when the row is tapped.
    auto* card = new RegisterCard(
        QStringLiteral("belge-") + d.id, [this, d] { openForm(d); }, parent);
    card->setAvatar(QStringLiteral("description"));
    card->setTitle(d.documentName);
    card->addLine(d.subtitle(), QStringLiteral("belge-alt"));
    // An undated document gets no chip, so its row ends with the actions alone; otherwise the chip
    // is added before them.
    if (d.validUntil) card->addTrailing(new DeadlineChip(*d.validUntil, 30, 7, card));
    card->addTrailing(actions);
    return card;
}

// ---- form ----

OfficialDocumentFormScreen::OfficialDocumentFormScreen(const std::optional<OfficialDocument>& document,
                                                       QWidget* parent)
    : QWidget(parent), document_(document) {
    setObjectName("official-document-form");
    // These values must be loaded before the widgets are built, because the date field, its switch
    // and the attachment field start from them. For a new document the defaults stand: no date, an
    // empty attachment and shown on the dashboard.
    if (document_) {
        if (document_->validUntil) validUntil_ = document_->validUntil->date();
        attachment_ = document_->attachment;
        // The repository answers whether the reminder is hidden while show_ says whether it is
        // shown, hence the negation.
        show_ = !DashboardVisibilityRepository().isHidden(document_->reminderId());
    }
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    name_ = new TextFormField(
        QStringLiteral("belge-ad"), QStringLiteral("Belge Adı"),
        document_ ? document_->documentName : QString(), [](const QString& v) { return requiredField(v); },
        fields);
    auto* presets = new QWidget(fields);
    auto* flow = new FlowLayout(presets, 6, 6);
    const char* presetNames[] = {"Ruhsatname",
                                 "Mesul Müdürlük Belgesi",
                                 "İşyeri Açma ve Çalışma Ruhsatı",
                                 "İSG (İş Sağlığı ve Güvenliği) Belgesi",
                                 "DASK (Zorunlu Deprem Sigortası)",
                                 "Tıbbi Atık Bertaraf Sözleşmesi"};
    int index = 0;
    // The names hold Turkish letters and are decoded as UTF-8. The chips are numbered in array
    // order, from belge-hazir-0 for the first to belge-hazir-5 for the sixth.
    for (const char* raw : presetNames) {
        const QString text = QString::fromUtf8(raw);
        auto* chip = new Chip(text, {}, presets);
        chip->setObjectName(QStringLiteral("belge-hazir-%1").arg(index++));
        QFont small = chip->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        chip->setFont(small);
        // A preset replaces whatever the name field holds; the text stays editable, and save reads
        // the field, not the chip.
        connect(chip, &Chip::clicked, this, [this, text] { name_->setText(text); });
        flow->addWidget(chip);
    }
    authority_ = new TextFormField(QStringLiteral("belge-kurum"), QStringLiteral("Veren Kurum (opsiyonel)"),
                                   document_ ? document_->issuingAuthority.value_or(QString()) : QString(),
                                   {}, fields);
    auto* validity = new QWidget(fields);
    auto* validityCol = new QVBoxLayout(validity);
    validityCol->setContentsMargins(0, 0, 0, 0);
    validityCol->setSpacing(2);
    hasDate_ = new QCheckBox(QStringLiteral("Geçerlilik tarihi var"), validity);
    hasDate_->setObjectName("belge-tarih-var");
    // The box gets its start state before the toggled handler is connected, so the handler does
    // not run for it. The date field's first visibility is therefore set by hand further down.
    hasDate_->setChecked(validUntil_.has_value());
    auto* validityNote = new QLabel(QStringLiteral("Süresiz bir belgeyse kapalı bırakabilirsiniz"), validity);
    setRole(validityNote, "muted");
    validityCol->addWidget(hasDate_);
    validityCol->addWidget(validityNote);
    date_ = new DateField(
        QStringLiteral("Geçerlilik/Yenileme Tarihi"), validUntil_,
        [this](const QDate& d) { validUntil_ = d; }, fields);
    date_->setObjectName("belge-gecerlilik");
    date_->setVisible(hasDate_->isChecked());
    // Switching off and on again brings back an empty date field, and precheck then asks for a new
    // date.
    connect(hasDate_, &QCheckBox::toggled, this, [this](bool on) {
        // Turning the switch off forgets the chosen date.
        if (!on) {
            validUntil_.reset();
            date_->setValue(std::nullopt);
        }
        date_->setVisible(on);
    });
    note_ = new NoteField(QStringLiteral("f-belge-not"), QStringLiteral("Not (opsiyonel)"),
                          document_ ? document_->note.value_or(QString()) : QString(), fields);
    QLabel* caption = kit::heading(QStringLiteral("Belge Görseli/PDF (opsiyonel)"), fields, 1.0, QString(),
                                   QFont::DemiBold);
    // The field writes through this pointer into attachment_, so save finds the latest reference
    // there without asking the field.
    auto* scan = boundAttachmentField(&attachment_, QStringLiteral("PDF/Görsel Yükle"),
                                      QStringLiteral("belge"), fields);
    // A new document has no reminder id yet, so the toggle gets an empty list and the choice waits
    // in show_ until save has a stored record.
    const QStringList ids = document_ ? QStringList{document_->reminderId()} : QStringList();
    auto* toggle = new DashboardVisibilityToggle(
        ids, [this](bool on) { show_ = on; }, fields);

    form_ = new EntityFormScaffold(
        document_ ? QStringLiteral("Belgeyi Düzenle") : QStringLiteral("Yeni Resmi Belge"),
        {name_, presets, authority_, validity, date_, note_, caption, scan, toggle},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // The scaffold must have taken over the widgets in its list by now: deleting a QWidget also
    // deletes the children it still has.
    delete fields;
    hostForm(this, form_);
}

// Sets the member and the field together so that they agree. The switch is left as it is, and save
// ignores the date while the switch is off.
void OfficialDocumentFormScreen::setValidUntil(const QDate& date) {
    validUntil_ = date;
    date_->setValue(date);
}

// A returned text is the reason not to save; nullopt means there is none. The name is not checked
// here because its field has its own validator.
std::optional<QString> OfficialDocumentFormScreen::precheck() const {
    if (hasDate_->isChecked() && !validUntil_) return QStringLiteral("Lütfen geçerlilik tarihini seçin.");
    return std::nullopt;
}

void OfficialDocumentFormScreen::save() {
    // The date counts only while the switch is on, and is stored as local midnight at the start of
    // that day.
    const std::optional<QDateTime> validUntil =
        hasDate_->isChecked() && validUntil_ ? std::optional<QDateTime>(QDateTime(*validUntil_, QTime(0, 0)))
                                             : std::nullopt;
    const QString name = name_->text().trimmed();
    const std::optional<QString> authority = trimmedOrNone(authority_->text());
    const std::optional<QString> note = trimmedOrNone(note_->text());
    if (document_) {
        // Editing starts from a copy of the stored document, so the id and whatever the form does
        // not show are kept.
        OfficialDocument edited = *document_;
        edited.documentName = name;
        edited.issuingAuthority = authority;
        edited.validUntil = validUntil;
        edited.note = note;
        edited.attachment = attachment_;
        repository_.update(edited);
        document_ = edited;
    } else {
        // Keeping the record that add returns turns a second save of the same form into an update
        // instead of another new record.
        document_ = repository_.add(name, authority, validUntil, note, attachment_);
    }
    // This has to follow both branches: a new document has a reminder id only once add has
    // returned it.
    applyDashboardVisibility({document_->reminderId()}, show_);
}

}  // namespace davo
