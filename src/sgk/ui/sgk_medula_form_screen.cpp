/*
 * Lets the user enter or correct the Medula figures of one invoice and stores them as a single
 * detail record. The constructor fills the fields from the existing detail, or from a default one,
 * and connects the four share fields to checkShares(), which shows or removes a warning under each
 * share while the user types. The warnings only inform and do not hold back a save. save() reads
 * the widgets back into a fresh record and hands the write to the FormSaver. The deduction date is
 * the one input kept in a member instead of being read from its widget.
 */
#include "sgk/ui/sgk_medula_form_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/form_saver.h"
#include "ui/kit/keyed_text_field.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/money_format.h"

namespace davo {

// Compares with a tolerance because the parts are added as doubles and may be rounded to the cent.
// A sum of 80.00 against a printed 80.01 differs by 0.01 and passes; against 85.00 it differs by
// 5.00 and yields the text. The zero test comes first, so an untouched share stays quiet even when
// the invoice prints an amount.
std::optional<QString> sgkShareWarning(const QString& label, double sum, double invoiceAmount) {
    if (sum == 0) return std::nullopt;
    if (std::abs(sum - invoiceAmount) < 0.02) return std::nullopt;
    return label + QStringLiteral(": elden + aylıktan = ") + formatMoneyDisplay(sum) +
           QStringLiteral(", faturada ") + formatMoneyDisplay(invoiceAmount) + QStringLiteral(" yazıyor.");
}

namespace {

// One share of the invoice: a heading with what the invoice prints, the cash and salary parts, and
// a slot under them for the warning when they do not add up.
void addShareFields(QVBoxLayout* col, QWidget* host, const QString& heading, const QString& keyPart,
                    double invoiceTotal, std::pair<double, double> cashAndSalary, TextFormField*& cash,
                    TextFormField*& salary, QVBoxLayout*& warningSlot) {
    // The printed total stands in the heading so that the user can compare it with the two parts
    // while typing.
    col->addWidget(kit::heading(
        heading + QStringLiteral("  (faturada ") + formatMoneyDisplay(invoiceTotal) + QStringLiteral(")"),
        host, 13.0 / 14.0));
    // The key part makes the field names unique per share: "mua" gives "medula-mua-elden", "rec"
    // gives "medula-rec-elden". The pointers are reference parameters, so the assignments here set
    // the members of the form.
    cash = sgkMoneyField(QStringLiteral("medula-%1-elden").arg(keyPart), QStringLiteral("Elden"),
                         cashAndSalary.first, host);
    salary = sgkMoneyField(QStringLiteral("medula-%1-aylik").arg(keyPart), QStringLiteral("Aylıktan"),
                           cashAndSalary.second, host);
    warningSlot = new QVBoxLayout();
    col->addWidget(cash);
    col->addWidget(salary);
    // The slot starts empty and takes its place under the two fields. It must be nested in the
    // column, since checkShares() asks it for its parent widget when it creates a warning.
    col->addLayout(warningSlot);
}

}  // namespace

// Builds the form from top to bottom: the invoice's identity card, the two shares, the final
// payable amount, the prescription deductions and the return, the accounting deduction, and the
// save button. The invoice is only shown and compared with; the form does not change it.
SgkMedulaFormScreen::SgkMedulaFormScreen(SgkInvoice invoice, std::optional<SgkMedulaDetail> detail,
                                         QWidget* parent)
    : QWidget(parent), invoice_(std::move(invoice)), detail_(std::move(detail)) {
    setObjectName("sgk-medula-formu");
    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Medula Detayı"), 720);
    col->setSpacing(10);
    QWidget* host = col->parentWidget();

    auto* card = new QFrame(host);
    card->setObjectName("medula-kunye");
    card->setAttribute(Qt::WA_StyledBackground);
    auto paintCard = [card] {
        // The selector names the card by its object name, so the background and the rounded
        // corners do not spread to the labels inside. The name here has to match the one set
        // above.
        card->setStyleSheet(QStringLiteral("QFrame#medula-kunye { background: %1; border-radius: 12px; }")
                                .arg(currentTheme().scheme.surfaceContainerHighest.name()));
    };
    // Paints once now for the current theme; the registration below repeats it when the theme
    // changes.
    paintCard();
    whenThemeChanges(card, paintCard);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 12, 14, 12);
    cardCol->setSpacing(4);
    QLabel* group = sgkLabel(invoice_.groupLabel() + QStringLiteral(" · ") + sgkPeriodLabel(invoice_.period),
                             card, QStringLiteral("medula-kunye-baslik"), 1.0, QFont::Bold);
    group->setWordWrap(true);
    cardCol->addWidget(group);
    // A missing and an empty file number are both shown as a dash. This affects the display only;
    // save() takes the value from the invoice.
    const QString fileNo =
        invoice_.fileNo && !invoice_.fileNo->isEmpty() ? *invoice_.fileNo : QStringLiteral("—");
    cardCol->addWidget(sgkLabel(invoice_.invoiceNo + QStringLiteral("  ·  Dosya/Döküm No: ") + fileNo, card,
                                QStringLiteral("medula-kunye-no"), 12.0 / 14.0));
    QLabel* hint = sgkMutedText(
        QStringLiteral(
            "Medula'da bu dosya numarasını açıp \"Fatura Bazlı Detay\" ekranındaki değerleri girin. "
            "Faturadaki tek satır, Medula'daki elden + aylıktan toplamıdır; bankaya yatan tutardan "
            "yalnız ELDEN kısım düşülür."),
        card, 11.0 / 14.0);
    cardCol->addWidget(hint);
    col->addWidget(card);

    // Without a stored detail the default-constructed record supplies the starting values, so the
    // code below needs no separate path for a new entry.
    const SgkMedulaDetail d = detail_.value_or(SgkMedulaDetail{});
    // The form has fields for one accounting deduction and fills them from the first in the list.
    // An empty list gives nullopt, which leads to amount 0, an empty description and no date.
    const std::optional<SgkDeduction> deduction =
        d.deductions.isEmpty() ? std::nullopt : std::optional<SgkDeduction>(d.deductions.first());
    // The stored value is a date with a time, while the field works on a plain date. The time is
    // dropped here and save() writes midnight.
    deductionDate_ =
        deduction && deduction->date ? std::optional<QDate>(deduction->date->date()) : std::nullopt;

    auto money = [host](const QString& key, const QString& label, double amount) {
        return sgkMoneyField(key, label, amount, host);
    };
    // Creates the cash and salary fields and the warning slot through its reference parameters.
    // Both calls have to run before the signals are connected and checkShares() is called at the
    // end, as those use the pointers set here.
    addShareFields(col, host, QStringLiteral("Muayene katılım payı"), QStringLiteral("mua"),
                   invoice_.examinationShareTotal, {d.examinationShareCash, d.examinationShareSalary},
                   examinationCash_, examinationSalary_, examinationSlot_);
    addShareFields(col, host, QStringLiteral("Reçete katılım payı"), QStringLiteral("rec"),
                   invoice_.prescriptionShareTotal, {d.prescriptionShareCash, d.prescriptionShareSalary},
                   prescriptionCash_, prescriptionSalary_, prescriptionSlot_);

    QLabel* payable = kit::heading(QStringLiteral("Son Ödenecek Tutar"), host, 13.0 / 14.0);
    setRole(payable, "primaryText");
    col->addWidget(payable);
    col->addWidget(
        sgkMutedText(QStringLiteral("Medula ekranındaki \"Son Ödenecek Tutar\". Reçete kesintileri ve "
                                    "iadeler bu tutara zaten dahildir; bankaya yatan tutar bundan yalnız "
                                    "muhasebe kesintileri düşülerek bulunur."),
                     host, 11.0 / 14.0));
    finalPayable_ =
        money(QStringLiteral("medula-son-odenecek"), QStringLiteral("Son Ödenecek Tutar"), d.finalPayable);
    col->addWidget(finalPayable_);

    col->addWidget(kit::heading(QStringLiteral("Reçete kesintileri ve iade"), host, 13.0 / 14.0));
    prescriptionDeduction_ = money(QStringLiteral("medula-recete-kesinti"),
                                   QStringLiteral("Reçete kesinti tutarı"), d.prescriptionDeduction);
    proportionalDeduction_ =
        money(QStringLiteral("medula-oranti"), QStringLiteral("Orantı sonrası kesinti (örnekleme)"),
              d.proportionalDeduction);
    returnAmount_ =
        money(QStringLiteral("medula-iade"), QStringLiteral("Reçete iade tutarı"), d.returnAmount);
    col->addWidget(prescriptionDeduction_);
    col->addWidget(proportionalDeduction_);
    col->addWidget(returnAmount_);
    col->addWidget(
        sgkMutedText(QStringLiteral("İade edilen tutar kayıp değildir: iade tamamlanınca ayrıca ödenir."),
                     host, 11.0 / 14.0));

    col->addWidget(kit::heading(QStringLiteral("Muhasebe kesintisi  (vergi borcu vb.)"), host, 13.0 / 14.0));
    deductionAmount_ = money(QStringLiteral("medula-kesinti"), QStringLiteral("Kesinti tutarı"),
                             deduction ? deduction->amount : 0.0);
    col->addWidget(deductionAmount_);
    deductionDescription_ =
        keyedTextField(QStringLiteral("medula-kesinti-aciklama"), QStringLiteral("Açıklama"),
                       deduction ? deduction->description : QString(), host);
    deductionDescription_->input()->setPlaceholderText(QStringLiteral("Vergi Borcu, Vergi Dairesi: …"));
    col->addWidget(deductionDescription_);
    // The field reports a picked date through the callback and no pointer to it is kept, so
    // deductionDate_ is what save() reads. It starts with the same value as the field, which keeps
    // the two in step.
    auto* date = new DateField(
        QStringLiteral("Kesinti tarihi"), deductionDate_,
        [this](const QDate& picked) { deductionDate_ = picked; }, host);
    date->setObjectName("medula-kesinti-tarihi");
    col->addWidget(date);

    auto* saveButton = new QPushButton(QStringLiteral("Kaydet"), host);
    saveButton->setObjectName("medula-kaydet");
    setRole(saveButton, "filled");
    connect(saveButton, &QPushButton::clicked, this, &SgkMedulaFormScreen::save);
    // Needs the finished button, so it is created after it. Both isSaving() and save() rely on
    // this pointer being set.
    saver_ = new FormSaver(this, saveButton);
    col->addSpacing(8);
    col->addWidget(saveButton);
    col->addStretch(1);

    // Connected after the starting values are in place, so filling the form raises no checks. That
    // is why the explicit call below is needed: an existing detail whose parts do not add up shows
    // its warning at once.
    for (TextFormField* f : {examinationCash_, examinationSalary_, prescriptionCash_, prescriptionSalary_})
        connect(f->input(), &QLineEdit::textChanged, this, [this] { checkShares(); });
    checkShares();
}

// Runs at construction and again on each edit of a share field. It checks both shares every time,
// whichever field changed, and replaces the warnings instead of editing their text.
void SgkMedulaFormScreen::checkShares() {
    auto place = [this](QVBoxLayout* slot, QWidget*& shown, const QString& key,
                        const std::optional<QString>& text) {
        // The old note leaves the layout before it is retired, and the pointer is cleared so that
        // the next run does not touch it again. The parameter is a reference to the pointer, so
        // this resets the member itself.
        if (shown) {
            slot->removeWidget(shown);
            retireWidget(shown);  // gone from lookups at once
            shown = nullptr;
        }
        // No text means that the parts match or nothing is entered; the slot then stays empty.
        if (!text) return;
        shown = sgkFieldNote(*text, SgkNoteLook::attention, slot->parentWidget(), key);
        slot->addWidget(shown);
    };
    place(examinationSlot_, examinationWarning_, QStringLiteral("medula-uyari-muayene"),
          sgkShareWarning(QStringLiteral("Muayene"),
                          sgkMoneyValue(examinationCash_) + sgkMoneyValue(examinationSalary_),
                          invoice_.examinationShareTotal));
    place(prescriptionSlot_, prescriptionWarning_, QStringLiteral("medula-uyari-recete"),
          sgkShareWarning(QStringLiteral("Reçete"),
                          sgkMoneyValue(prescriptionCash_) + sgkMoneyValue(prescriptionSalary_),
                          invoice_.prescriptionShareTotal));
}

bool SgkMedulaFormScreen::isSaving() const {
    return saver_->isSaving();
}

// Does nothing while a save is running, so a second click cannot start another write. Otherwise it
// builds the whole record anew from the fields, with a few values carried over from the earlier
// detail or the invoice.
void SgkMedulaFormScreen::save() {
    if (saver_->isSaving()) return;
    SgkMedulaDetail d;
    // An edit keeps the id of the detail it was opened with; a first entry gets a new one.
    d.id = detail_ ? detail_->id : SgkRepository::newId();
    // Comes from the invoice even on an edit, so a file number corrected on the invoice reaches
    // the detail with the next save. A missing number is stored as an empty string.
    d.fileNo = invoice_.fileNo.value_or(QString());
    d.examinationShareCash = sgkMoneyValue(examinationCash_);
    d.examinationShareSalary = sgkMoneyValue(examinationSalary_);
    d.prescriptionShareCash = sgkMoneyValue(prescriptionCash_);
    d.prescriptionShareSalary = sgkMoneyValue(prescriptionSalary_);
    d.finalPayable = sgkMoneyValue(finalPayable_);
    d.prescriptionDeduction = sgkMoneyValue(prescriptionDeduction_);
    d.returnAmount = sgkMoneyValue(returnAmount_);
    d.proportionalDeduction = sgkMoneyValue(proportionalDeduction_);
    d.samplingDeduction = 0;
    // The amount decides whether there is a deduction at all. With 0 the list stays empty, and a
    // typed description or picked date is not stored.
    if (const double amount = sgkMoneyValue(deductionAmount_); amount > 0) {
        SgkDeduction deduction;
        if (deductionDate_) deduction.date = QDateTime(*deductionDate_, QTime(0, 0));
        deduction.description = deductionDescription_->text().trimmed();
        deduction.amount = amount;
        deduction.interest = 0;
        d.deductions << deduction;
    }
    // The form has no field for this count. An edit keeps the stored one, and a first entry takes
    // the prescription count of the invoice.
    d.paidPrescriptionCount = detail_ ? detail_->paidPrescriptionCount : invoice_.prescriptionCount;
    d.unpaidPrescriptionCount = 0;
    d.returnedPrescriptionCount = 0;
    // The creation time is set once, on the first entry, and carried along by later edits.
    d.createdAt = detail_ ? detail_->createdAt : Clock::now();

    // The lambda refers to the local record by reference, so it is valid only while this method
    // runs. Moving the write to a later moment would require capturing a copy.
    saver_->saveAndLeave([&] { repo_.saveMedula(d); });
}

}  // namespace davo
