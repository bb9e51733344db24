#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// The SGK receivables records: the monthly invoices to the institution, the bank payments that
// settle them and the portal's (Medula) figures per invoice, with their stored maps.
//
// Stored maps carry every field under its own name, absent values as null. Reading is lenient
// about missing values (texts read as "" or none, money and counts as 0, required dates as the
// moment of reading, enumerations as diger) and strict about kinds: a value of the wrong kind
// makes the whole record unreadable (RecordFormatError), so the safe decoder skips and counts it.

namespace davo {

// A period is a month key, "2025-03"; compared as text, so descending text order is newest first.
// Its display form: "Mart 2025" for "2025-03" and "2025-3"; anything that is not a year and a
// month 1..12 comes back unchanged ("", "2025", "2025-00", "2025-13").
QString sgkPeriodLabel(const QString& period);

// Invoice groups, in the order of choice lists.
enum class SgkInvoiceGroup { aGrubu, bGrubu, cSiraliDagitim, cKanUrunu, yurtdisi, geciciKoruma, diger };

QList<SgkInvoiceGroup> sgkInvoiceGroups();
QString sgkGroupName(SgkInvoiceGroup group);
QString sgkGroupLabel(SgkInvoiceGroup group);
// The group whose name equals the text exactly ("bGrubu"); diger for none or any other text.
SgkInvoiceGroup sgkGroupFromString(const std::optional<QString>& name);
// The group a free description names ("C GRUBU SIRALI DAĞITIM"), read on Turkish-folded text so
// capitals and letters with marks match either way; diger when it names none.
SgkInvoiceGroup sgkGroupFromDescription(const QString& description);

enum class SgkPaymentKind { hizmetBedeli, receteBedeli, aySonuKatilimPayi, iadeRecete, kesinOdeme, diger };

QList<SgkPaymentKind> sgkPaymentKinds();
QString sgkPaymentKindName(SgkPaymentKind kind);
SgkPaymentKind sgkPaymentKindFromString(const std::optional<QString>& name);

// One monthly invoice to the institution. `totalPayable` ("Toplam Ödenecek") is what every
// reconciliation amount starts from.
struct SgkInvoice {
    QString id;
    QString invoiceNo;  // "" when not given
    std::optional<QString> ettn;
    std::optional<QString> fileNo;  // the portal's "Döküm No"; ties the portal detail to the invoice
    QString period;
    SgkInvoiceGroup group = SgkInvoiceGroup::diger;
    std::optional<QString> countryLabel;  // with yurtdisi
    QDateTime invoiceDate;
    std::optional<QDateTime> receivedAt;
    int prescriptionCount = 0;
    double prescriptionAmount = 0;
    double serviceFee = 0;
    double publicPriceTotal = 0;
    double discount = 0;
    double patientShare = 0;
    double prescriptionTotalWithVat = 0;
    double totalPayable = 0;
    double examinationShareTotal = 0;
    double prescriptionShareTotal = 0;
    std::optional<QString> note;
    std::optional<QString> attachmentFileId;
    std::optional<QString> attachmentName;
    QDateTime createdAt;

    // The group's label, with " · " and the country when one is set.
    QString groupLabel() const;
    QString periodLabel() const { return sgkPeriodLabel(period); }

    QVariantMap toMap() const;
    static SgkInvoice fromMap(const QVariantMap& map);
};

// A part of a payment assigned to a portal file number; kept as stored, used by no computation.
struct SgkPaymentAllocation {
    QString fileNo;
    double amount = 0;
};

// One bank payment of the institution. Without an invoice number it is a pool payment of its
// period.
struct SgkPayment {
    QString id;
    QDateTime date;
    double amount = 0;
    QString description;
    SgkPaymentKind kind = SgkPaymentKind::diger;
    std::optional<QString> invoiceNo;
    std::optional<QString> period;
    std::optional<QString> receiptNo;
    QList<SgkPaymentAllocation> allocations;
    QDateTime createdAt;

    QVariantMap toMap() const;
    static SgkPayment fromMap(const QVariantMap& map);
};

// An accounting deduction of the portal (tax debt set-off and the like).
struct SgkDeduction {
    std::optional<QDateTime> date;
    QString description;
    double amount = 0;
    double interest = 0;

    QVariantMap toMap() const;
    static SgkDeduction fromMap(const QVariantMap& map);
};

// The portal's figures of one invoice, tied to it by file number.
struct SgkMedulaDetail {
    QString id;
    QString fileNo;  // "" when not given
    double examinationShareCash = 0;
    double examinationShareSalary = 0;
    double prescriptionShareCash = 0;
    double prescriptionShareSalary = 0;
    double finalPayable = 0;  // "Son Ödenecek Tutar": prescription deductions and returns already off
    QList<SgkDeduction> deductions;
    double prescriptionDeduction = 0;
    double returnAmount = 0;  // paid later, not lost
    double proportionalDeduction = 0;
    double samplingDeduction = 0;
    std::optional<QString> invoiceStatus;
    int paidPrescriptionCount = 0;
    int unpaidPrescriptionCount = 0;
    int returnedPrescriptionCount = 0;
    std::optional<QString> samplingStatus;
    std::optional<double> samplingErrorRate;
    std::optional<QString> paymentStage;
    QDateTime createdAt;

    // The accounting deductions' amounts; their interest is not added.
    double deductionTotal() const;

    QVariantMap toMap() const;
    static SgkMedulaDetail fromMap(const QVariantMap& map);
};

}  // namespace davo
