/*
 * Edits one SGK invoice: it fills its fields from an existing record or from defaults for a new
 * one, and builds a record from them again on saving. Period, group and the two dates live in
 * members, which the pickers change and refresh() writes to the rows; text and amounts live in
 * their input fields until save() reads them. Saving and deleting both run through saver_, whose
 * isSaving() state blocks a second start. Since the pickers and the delete question may outlive
 * the form, each of them checks a QPointer before going on.
 */
#include "sgk/ui/sgk_invoice_form_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/keyed_text_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/month_key.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

// Text of spaces alone becomes nullopt and " 51 " becomes "51", so an optional text field of the
// record is either absent or has real content, never an empty string.
std::optional<QString> blankToNone(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// The first day of a period's month; the current year and January where they do not read.
QDate periodStart(const QString& period) {
    const MonthKeyParts parts = readMonthKey(period);
    // The day is fixed at 1, since a period means a whole month; pickPeriod() likewise ignores
    // which day was chosen.
    return QDate(parts.year.value_or(Clock::today().year()), parts.month.value_or(1), 1);
}

// Equal stretch gives both halves the same share of the width, whatever their contents.
QWidget* pair(QWidget* left, QWidget* right, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

}  // namespace

// Without an invoice the form creates a new record, with one it edits that record. invoice_ is
// kept unchanged as the base for save() and as the source of the id for confirmDelete().
SgkInvoiceFormScreen::SgkInvoiceFormScreen(std::optional<SgkInvoice> invoice, QWidget* parent)
    : QWidget(parent), invoice_(std::move(invoice)) {
    setObjectName("sgk-fatura-formu");
    const bool editing = invoice_.has_value();
    period_ = editing ? invoice_->period : monthKey(Clock::today());
    group_ = editing ? invoice_->group : SgkInvoiceGroup::aGrubu;
    // A new invoice starts with the current date and time, while a date chosen later in pickDate()
    // is stored at midnight. An existing date keeps its time of day unless the user picks again.
    invoiceDate_ = editing ? invoice_->invoiceDate : Clock::now();
    receivedAt_ = editing ? invoice_->receivedAt : std::nullopt;
    // A default record stands in for a new invoice, so the fields below can be filled the same way
    // in both modes.
    const SgkInvoice shown = invoice_.value_or(SgkInvoice{});

    auto* page = new ScreenPage(
        editing ? QStringLiteral("Faturayı Düzenle") : QStringLiteral("Yeni SGK Faturası"), this, 16, 760);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);
    // The delete button exists only for a stored invoice, as there is nothing to remove before the
    // first save.
    if (editing) {
        delete_ = page->appBar()->addIconButton(QStringLiteral("delete"), QStringLiteral("Faturayı sil"),
                                                QStringLiteral("fatura-sil"));
        connect(delete_, &QToolButton::clicked, this, &SgkInvoiceFormScreen::confirmDelete);
    }
    QVBoxLayout* col = page->column();
    col->setSpacing(10);
    QWidget* host = page->body();

    col->addWidget(kit::formOverline(QStringLiteral("Künye"), host));
    // The validator trims first, so a number made of spaces counts as missing. It is consulted
    // through validateFields() in save().
    invoiceNo_ = keyedTextField(QStringLiteral("fatura-no"), QStringLiteral("Fatura No *"), shown.invoiceNo,
                                host, QString(), [](const QString& text) -> std::optional<QString> {
                                    if (text.trimmed().isEmpty())
                                        return QStringLiteral("Fatura numarası gerekli.");
                                    return std::nullopt;
                                });
    invoiceNo_->input()->setPlaceholderText(QStringLiteral("SGK2026000000051"));
    // Invoice numbers are written in capitals.
    connect(invoiceNo_->input(), &QLineEdit::textEdited, this, [this](const QString& text) {
        QLineEdit* input = invoiceNo_->input();
        const QString upper = text.toUpper();
        // Text already in capitals is left alone, because replacing it would discard the field's
        // undo history for nothing.
        if (upper == text) return;
        const int caret = input->cursorPosition();
        input->setText(upper);
        input->setCursorPosition(caret);
    });
    col->addWidget(invoiceNo_);
    fileNo_ = keyedTextField(QStringLiteral("dokum-no"), QStringLiteral("Döküm No (Medula dosya numarası)"),
                             shown.fileNo.value_or(QString()), host,
                             QStringLiteral("Medula detayı faturaya bu numarayla bağlanır."));
    col->addWidget(fileNo_);
    fileNoWarning_ = sgkFieldNote(QStringLiteral("Döküm No boşsa Medula detayı eşleştirilemez ve faturanın "
                                                 "mutabakatı yapılamaz."),
                                  SgkNoteLook::warning, host, QStringLiteral("dokum-no-uyari"));
    // Whether the warning shows is decided in refresh(). It is a hint and does not stop the form
    // from being saved.
    col->addWidget(fileNoWarning_);

    periodRow_ = new SgkChoiceRow(QStringLiteral("fatura-donem"), QStringLiteral("Dönem"), host);
    connect(periodRow_, &QPushButton::clicked, this, &SgkInvoiceFormScreen::pickPeriod);
    dateRow_ = new SgkChoiceRow(QStringLiteral("fatura-tarihi"), QStringLiteral("Fatura tarihi"), host);
    connect(dateRow_, &QPushButton::clicked, this, [this] { pickDate(true); });
    col->addWidget(pair(periodRow_, dateRow_, host));

    auto* groupCaption = sgkMutedText(QStringLiteral("Fatura grubu"), host, 1.0);
    col->addWidget(groupCaption);
    groupChoice_ = new QComboBox(host);
    groupChoice_->setObjectName("fatura-grup");
    groupChoice_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    groupChoice_->setMinimumContentsLength(8);
    // Items are added in the order of sgkInvoiceGroups(), so a combo index is also an index into
    // that list. The two lines that convert between index and group depend on this, and sorting or
    // filtering the items would break them.
    for (SgkInvoiceGroup g : sgkInvoiceGroups()) groupChoice_->addItem(sgkGroupLabel(g), static_cast<int>(g));
    groupChoice_->setCurrentIndex(static_cast<int>(sgkInvoiceGroups().indexOf(group_)));
    // activated fires only on a choice by the user, not on setCurrentIndex(). An index outside the
    // list falls back to the group diger; refresh() then shows or hides the country field.
    connect(groupChoice_, &QComboBox::activated, this, [this](int index) {
        group_ = sgkInvoiceGroups().value(index, SgkInvoiceGroup::diger);
        refresh();
    });
    col->addWidget(groupChoice_);
    country_ = keyedTextField(
        QStringLiteral("fatura-ulke"), QStringLiteral("Ülke"), shown.countryLabel.value_or(QString()), host,
        QStringLiteral("Fatura metninde yazmaz; bir kez girilir, sonraki dönemlerde hatırlanır."));
    col->addWidget(country_);

    receivedRow_ = new SgkChoiceRow(QStringLiteral("fatura-ulasma"), QStringLiteral("SGK'ya ulaşma"), host);
    connect(receivedRow_, &QPushButton::clicked, this, [this] { pickDate(false); });
    // A new invoice shows an empty field instead of a 0 the user would have to delete first. If it
    // is left empty, save() stores 0.
    prescriptionCount_ = keyedTextField(QStringLiteral("recete-sayisi"), QStringLiteral("Reçete sayısı"),
                                        editing ? QString::number(shown.prescriptionCount) : QString(), host);
    prescriptionCount_->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    col->addWidget(pair(receivedRow_, prescriptionCount_, host));

    col->addWidget(kit::formOverline(QStringLiteral("Tutarlar"), host));
    // Captures host so that each amount field needs only its key, label and value. The keys become
    // part of how the fields are identified, so they should stay distinct.
    auto money = [host](const QString& key, const QString& label, double amount) {
        return sgkMoneyField(key, label, amount, host);
    };
    totalPayable_ = money(QStringLiteral("toplam-odenecek"), QStringLiteral("Toplam Ödenecek Tutar *"),
                          shown.totalPayable);
    col->addWidget(totalPayable_);
    col->addWidget(sgkFieldNote(QStringLiteral("Mutabakatın temel aldığı tutar budur; faturanın en altındaki "
                                               "\"Toplam Ödenecek\" satırıdır."),
                                SgkNoteLook::info, host));
    prescriptionAmount_ =
        money(QStringLiteral("recete-bedeli"), QStringLiteral("Reçete bedeli"), shown.prescriptionAmount);
    prescriptionTotalWithVat_ =
        money(QStringLiteral("recete-kdvli"), QStringLiteral("Reçete toplamı (KDV dahil)"),
              shown.prescriptionTotalWithVat);
    serviceFee_ = money(QStringLiteral("hizmet-bedeli"), QStringLiteral("Eczane hizmet bedeli (KDV dahil)"),
                        shown.serviceFee);
    publicPriceTotal_ =
        money(QStringLiteral("kamu-fiyati"), QStringLiteral("Kamu fiyatı toplamı"), shown.publicPriceTotal);
    discount_ = money(QStringLiteral("iskonto"), QStringLiteral("Eczane iskontosu"), shown.discount);
    patientShare_ =
        money(QStringLiteral("katilim-payi"), QStringLiteral("Hasta katılım payı"), shown.patientShare);
    // The casts give the braced list a single element type, which the range-based loop needs to
    // deduce it. The order here is the order on the screen.
    for (QWidget* w :
         {static_cast<QWidget*>(prescriptionAmount_), static_cast<QWidget*>(prescriptionTotalWithVat_),
          static_cast<QWidget*>(serviceFee_), static_cast<QWidget*>(publicPriceTotal_),
          static_cast<QWidget*>(discount_), static_cast<QWidget*>(patientShare_)})
        col->addWidget(w);

    col->addWidget(kit::formOverline(QStringLiteral("Katılım payı satırları"), host));
    col->addWidget(
        sgkFieldNote(QStringLiteral("Faturadaki \"Elden\" satırı aslında elden + aylıktan TOPLAMIDIR; "
                                    "ayrımı yalnız Medula verir. Buraya faturada yazan tutarı girin."),
                     SgkNoteLook::info, host));
    examinationShareTotal_ = money(QStringLiteral("muayene-katilim"), QStringLiteral("Muayene katılım payı"),
                                   shown.examinationShareTotal);
    prescriptionShareTotal_ = money(QStringLiteral("recete-katilim"), QStringLiteral("Reçete katılım payı"),
                                    shown.prescriptionShareTotal);
    col->addWidget(examinationShareTotal_);
    col->addWidget(prescriptionShareTotal_);

    col->addWidget(kit::formOverline(QStringLiteral("Diğer"), host));
    ettn_ = keyedTextField(QStringLiteral("fatura-ettn"), QStringLiteral("ETTN (e-fatura numarası)"),
                           shown.ettn.value_or(QString()), host,
                           QStringLiteral("Toplu aktarımda tekilleştirme için kullanılır."));
    col->addWidget(ettn_);
    col->addWidget(sgkMutedText(QStringLiteral("Not"), host, 1.0));
    note_ = new QPlainTextEdit(shown.note.value_or(QString()), host);
    note_->setObjectName("fatura-not");
    // Tab moves on to the next field instead of putting a tab character into the note.
    note_->setTabChangesFocus(true);
    // Room for three lines of the current font plus 16 pixels for the frame and margins; longer
    // notes scroll inside the field.
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 3 + 16);
    col->addWidget(note_);

    save_ = new QPushButton(QStringLiteral("Kaydet"), host);
    save_->setObjectName("fatura-kaydet");
    setRole(save_, "filled");
    connect(save_, &QPushButton::clicked, this, &SgkInvoiceFormScreen::save);
    // The saver is given the save button, so it can be created only after save_. save(),
    // confirmDelete() and isSaving() all use it without a check and need it to exist.
    saver_ = new FormSaver(this, save_);
    saver_->hold(delete_);
    col->addSpacing(8);
    col->addWidget(save_);
    col->addStretch(1);

    // The icon is drawn in a theme colour, so it is painted once now and again after every theme
    // change.
    auto paintIcons = [this] {
        save_->setIcon(MaterialIcons::icon(QStringLiteral("save"), currentTheme().scheme.onPrimary, 18));
    };
    paintIcons();
    whenThemeChanges(this, paintIcons);
    // Must come last, because refresh() writes to the rows, the warning and the country field, all
    // of which have to exist by then.
    refresh();
}

// Brings the widgets in line with the members, and should follow every change of period_, group_,
// invoiceDate_ or receivedAt_. It does not write to the text or amount fields, so unsaved typing
// is not lost.
void SgkInvoiceFormScreen::refresh() {
    fileNoWarning_->setVisible(fileNo_->text().trimmed().isEmpty());
    periodRow_->setValue(sgkPeriodLabel(period_));
    dateRow_->setValue(formatDateShort(invoiceDate_));
    // Only a date that is set comes with a callback for clearing it. The callback empties
    // receivedAt_ and calls refresh(), which then takes the other branch and shows "seçilmedi"
    // without one.
    if (receivedAt_)
        receivedRow_->setValue(formatDateShort(*receivedAt_), [this] {
            receivedAt_.reset();
            refresh();
        });
    else
        receivedRow_->setValue(QStringLiteral("seçilmedi"));
    country_->setVisible(group_ == SgkInvoiceGroup::yurtdisi);
}

void SgkInvoiceFormScreen::pickPeriod() {
    QPointer<SgkInvoiceFormScreen> self(this);
    // The davo:: prefix is required: inside the class, the plain name finds the member
    // pickDate(bool) and hides the free function. In 2026 the choice runs from 1 January 2015 to 1
    // December 2027, and picking 17 March 2026 gives the key of March 2026.
    const std::optional<QDate> picked =
        davo::pickDate(this, periodStart(period_), QDate(2015, 1, 1), QDate(Clock::today().year() + 1, 12, 1),
                       QStringLiteral("Reçete dönemi (ay seçin)"));
    // self is tested first, since the form may have been destroyed while the picker was open. A
    // cancelled picker leaves the period as it was.
    if (!self || !picked) return;
    period_ = monthKey(*picked);
    refresh();
}

// One method serves both date rows: true changes invoiceDate_, false changes receivedAt_.
void SgkInvoiceFormScreen::pickDate(bool invoiceDate) {
    // invoiceDate_ is wrapped so that both branches have the same optional type. A receipt date
    // not yet chosen makes the picker open on today.
    const std::optional<QDateTime> current =
        invoiceDate ? std::optional<QDateTime>(invoiceDate_) : receivedAt_;
    const QDate initial = current ? current->date() : Clock::today();
    QPointer<SgkInvoiceFormScreen> self(this);
    // The upper limit is 1 January two years ahead, so in 2026 the last day offered is 1 January
    // 2028.
    const std::optional<QDate> picked =
        davo::pickDate(this, initial, QDate(2015, 1, 1), QDate(Clock::today().year() + 2, 1, 1));
    if (!self || !picked) return;
    if (invoiceDate)
        invoiceDate_ = QDateTime(*picked, QTime(0, 0));
    else
        receivedAt_ = QDateTime(*picked, QTime(0, 0));
    refresh();
}

bool SgkInvoiceFormScreen::isSaving() const {
    return saver_->isSaving();
}

void SgkInvoiceFormScreen::save() {
    if (saver_->isSaving()) return;
    const bool valid = validateFields({invoiceNo_});
    // Runs before the validity check so that the file number warning matches what is typed now,
    // even when the save is then refused.
    refresh();
    if (!valid) return;
    saver_->saveAndLeave([this] {
        SgkInvoice record;
        // Editing starts from a copy of the stored record, so whatever the form does not show,
        // such as the id and createdAt, is carried over. Only a new record gets a fresh id and
        // creation time.
        if (invoice_) {
            record = *invoice_;
        } else {
            record.id = SgkRepository::newId();
            record.createdAt = Clock::now();
        }
        record.invoiceNo = invoiceNo_->text().trimmed();
        record.fileNo = blankToNone(fileNo_->text());
        record.ettn = blankToNone(ettn_->text());
        record.note = blankToNone(note_->toPlainText());
        record.period = period_;
        record.group = group_;
        // The country field is merely hidden for other groups and keeps its text. Dropping the
        // value here prevents an invoice switched away from yurtdisi from being stored with a
        // leftover country.
        record.countryLabel =
            group_ == SgkInvoiceGroup::yurtdisi ? blankToNone(country_->text()) : std::nullopt;
        record.invoiceDate = invoiceDate_;
        record.receivedAt = receivedAt_;
        // Text that does not read as a whole number is stored as 0, the same as an empty field.
        record.prescriptionCount = readWholeNumber(prescriptionCount_->text()).value_or(0);
        record.prescriptionAmount = sgkMoneyValue(prescriptionAmount_);
        record.serviceFee = sgkMoneyValue(serviceFee_);
        record.publicPriceTotal = sgkMoneyValue(publicPriceTotal_);
        record.discount = sgkMoneyValue(discount_);
        record.patientShare = sgkMoneyValue(patientShare_);
        record.prescriptionTotalWithVat = sgkMoneyValue(prescriptionTotalWithVat_);
        record.totalPayable = sgkMoneyValue(totalPayable_);
        record.examinationShareTotal = sgkMoneyValue(examinationShareTotal_);
        record.prescriptionShareTotal = sgkMoneyValue(prescriptionShareTotal_);
        repo_.saveInvoice(record);
    });
}

void SgkInvoiceFormScreen::confirmDelete() {
    // Past this check invoice_ is known to hold a value, which the confirmation text and the
    // deletion below rely on.
    if (!invoice_ || saver_->isSaving()) return;
    QPointer<SgkInvoiceFormScreen> self(this);
    const bool confirmed = showDeleteConfirm(
        this, invoice_->invoiceNo,
        QStringLiteral("Bu faturaya bağlanan banka hareketleri silinmez, yalnız eşleşmesiz kalır."));
    // A refusal and a form destroyed while the question was open both end here, before any member
    // is used.
    if (!confirmed || !self) return;
    // Deletion takes the same path as saving, so isSaving() covers it too and the two cannot be
    // started on top of each other.
    saver_->saveAndLeave([this] { repo_.deleteInvoice(invoice_->id); });
}

}  // namespace davo
