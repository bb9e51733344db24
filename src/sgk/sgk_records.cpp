/*
 * Converts invoices, payments and portal details to and from field maps, and translates their
 * group and kind values to names and labels. Reading goes through small helpers that set the
 * policy for absent fields: empty text, 0 or none, with an id and certain dates required. Writing
 * uses the same keys, so a key changed on one side must be changed on the other. Two tables hold
 * the enum names for both directions, and unknown names fall back to the catch-all value.
 */
#include "sgk/sgk_records.h"

#include <QStringList>
#include <QVariantList>
#include <cmath>
#include <limits>

#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/month_key.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Passed to the field readers and to failField, so that a failure carries the type of record it
// came from.
const QString kInvoiceKind = QStringLiteral("SGK faturası");
const QString kPaymentKind = QStringLiteral("SGK ödemesi");
const QString kDetailKind = QStringLiteral("Medula detayı");

// For fields whose type cannot hold none: an absent text reads as empty, and the difference
// between the two is lost.
QString text(const QVariantMap& map, const char* key, const QString& kind) {
    return record_fields::optionalText(map, QLatin1String(key), kind).value_or(QString());
}

std::optional<QString> optionalText(const QVariantMap& map, const char* key, const QString& kind) {
    return record_fields::optionalText(map, QLatin1String(key), kind);
}

// An absent amount reads as 0, so older or partial maps still load; use optionalNumber directly
// where 0 and unknown must stay apart.
double money(const QVariantMap& map, const char* key, const QString& kind) {
    return record_fields::optionalNumber(map, QLatin1String(key), kind).value_or(0.0);
}

// Any number; a fraction is cut toward zero. A number no int can hold makes the record unreadable.
int count(const QVariantMap& map, const char* key, const QString& kind) {
    const std::optional<double> n = record_fields::optionalNumber(map, QLatin1String(key), kind);
    if (!n) return 0;
    // Cut before the range test, so 12.9 gives 12 and -2.7 gives -2.
    const double whole = std::trunc(*n);
    // Must precede the cast, since converting a double outside the range of int is undefined
    // behaviour. The negated form also catches a NaN, for which both comparisons are false.
    if (!(whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max()))
        record_fields::failField(kind, QLatin1String(key), QStringLiteral("tam sayı"));
    return static_cast<int>(whole);
}

QDateTime requiredDate(const QVariantMap& map, const char* key, const QString& kind) {
    return record_dates::requiredDateTime(map, QLatin1String(key), kind);
}

std::optional<QDateTime> optionalDate(const QVariantMap& map, const char* key, const QString& kind) {
    return record_dates::optionalDateTime(map, QLatin1String(key), kind);
}

// The maps of a list field; an element that is not a map makes the record unreadable.
QList<QVariantMap> mapList(const QVariantMap& map, const char* key, const QString& kind) {
    QList<QVariantMap> out;
    for (const QVariant& item : record_fields::optionalList(map, QLatin1String(key), kind)) {
        // Checked for each element before it is converted, so a stray value is not passed over as
        // an empty entry.
        if (!isRecordMap(item))
            record_fields::failField(kind, QLatin1String(key), QStringLiteral("kayıt listesi"));
        out << recordMap(item);
    }
    return out;
}

QVariant nullable(const std::optional<QString>& value) {
    return record_fields::nullable(value);
}

// None becomes a null value rather than 0, which keeps an unknown figure apart from a real zero
// when the map is read again.
QVariant nullable(const std::optional<double>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Ties an enum value to the name written in stored records and to the label shown to people.
struct GroupRow {
    SgkInvoiceGroup group;
    const char* name;
    const char* label;
};

// The single source for names, labels and the order of sgkInvoiceGroups. A new enum value needs a
// row here, or it is written as diger and reads back as that. Changing a name makes records stored
// under the old one read as diger, while a label can change freely.
const GroupRow kGroups[] = {
    {SgkInvoiceGroup::aGrubu, "aGrubu", "A Grubu"},
    {SgkInvoiceGroup::bGrubu, "bGrubu", "B Grubu"},
    {SgkInvoiceGroup::cSiraliDagitim, "cSiraliDagitim", "C Grubu Sıralı Dağıtım"},
    {SgkInvoiceGroup::cKanUrunu, "cKanUrunu", "C Grubu Kan Ürünü"},
    {SgkInvoiceGroup::yurtdisi, "yurtdisi", "Yurt Dışı Sigortalı"},
    {SgkInvoiceGroup::geciciKoruma, "geciciKoruma", "Geçici Koruma"},
    {SgkInvoiceGroup::diger, "diger", "Diğer"},
};

// Like GroupRow, without a label.
struct KindRow {
    SgkPaymentKind kind;
    const char* name;
};

// The names are stored in payment records, so the same care applies as for kGroups; the row order
// is the order sgkPaymentKinds returns.
const KindRow kKinds[] = {
    {SgkPaymentKind::hizmetBedeli, "hizmetBedeli"},
    {SgkPaymentKind::receteBedeli, "receteBedeli"},
    {SgkPaymentKind::aySonuKatilimPayi, "aySonuKatilimPayi"},
    {SgkPaymentKind::iadeRecete, "iadeRecete"},
    {SgkPaymentKind::kesinOdeme, "kesinOdeme"},
    {SgkPaymentKind::diger, "diger"},
};

}  // namespace

QString sgkPeriodLabel(const QString& period) {
    const MonthKeyParts parts = readMonthKey(period);
    // The text must have two pieces and a month from 1 to 12: 2025-03 gives the name of month 3
    // and then 2025, while 2025-13 or an empty period comes back unchanged. The month is tested
    // for presence before it is read.
    if (parts.pieces != 2 || !parts.month || *parts.month < 1 || *parts.month > 12) return period;
    return trMonthName(*parts.month) + QLatin1Char(' ') + parts.yearText;
}

QList<SgkInvoiceGroup> sgkInvoiceGroups() {
    QList<SgkInvoiceGroup> out;
    for (const GroupRow& row : kGroups) out << row.group;
    return out;
}

// Linear search through the short table; a value without a row gets the catch-all name, so the
// result is not empty.
QString sgkGroupName(SgkInvoiceGroup group) {
    for (const GroupRow& row : kGroups)
        if (row.group == group) return QLatin1String(row.name);
    return QStringLiteral("diger");
}

QString sgkGroupLabel(SgkInvoiceGroup group) {
    // Labels hold Turkish letters and need decoding as UTF-8; the Latin-1 reading used for the
    // plain ASCII names would garble them.
    for (const GroupRow& row : kGroups)
        if (row.group == group) return QString::fromUtf8(row.label);
    return QStringLiteral("Diğer");
}

// Exact, case-sensitive match against the stored names. None, an empty text or an unknown name
// gives diger, so a record with an unfamiliar group still loads.
SgkInvoiceGroup sgkGroupFromString(const std::optional<QString>& name) {
    if (name)
        for (const GroupRow& row : kGroups)
            if (*name == QLatin1String(row.name)) return row.group;
    return SgkInvoiceGroup::diger;
}

// Guesses the group from an invoice line's free text by testing for known phrases in a fixed
// order, the first hit deciding. Text that matches nothing, including an empty one, gives diger.
SgkInvoiceGroup sgkGroupFromDescription(const QString& description) {
    // Folded, "SIRALI DAĞITIM" and "sıralı dağıtım" both read "sirali dagitim"; plain lower-casing
    // would leave "ı", "ğ" and the capital "İ" apart from what the tests below look for.
    const QString s = foldSearch(description);
    const auto has = [&s](const char* part) { return s.contains(QLatin1String(part)); };
    // The phrase must open the text or follow a blank. A plain search for the A group would also
    // hit a word that merely ends in that letter, as in kota grubu.
    const auto names = [&s](const QString& group) {
        return s.startsWith(group) || s.contains(QLatin1Char(' ') + group);
    };
    // The specific phrases come before the group letters, because a description may hold both: C
    // Grubu Kan Ürünü must end as cKanUrunu and would be taken by the C test further down.
    if (has("sirali dagitim")) return SgkInvoiceGroup::cSiraliDagitim;
    if (has("kan urun")) return SgkInvoiceGroup::cKanUrunu;
    if (has("gecici koruma")) return SgkInvoiceGroup::geciciKoruma;
    // Both spellings occur, joined and as two words.
    if (has("yurtdisi") || has("yurt disi")) return SgkInvoiceGroup::yurtdisi;
    if (names(QStringLiteral("a grubu"))) return SgkInvoiceGroup::aGrubu;
    if (names(QStringLiteral("b grubu"))) return SgkInvoiceGroup::bGrubu;
    // A C group without a closer description counts as sequential distribution; the blood product
    // case was already taken above.
    if (names(QStringLiteral("c grubu"))) return SgkInvoiceGroup::cSiraliDagitim;
    return SgkInvoiceGroup::diger;
}

QList<SgkPaymentKind> sgkPaymentKinds() {
    QList<SgkPaymentKind> out;
    for (const KindRow& row : kKinds) out << row.kind;
    return out;
}

// Gives the name that toMap stores; sgkPaymentKindFromString turns it back into the same kind for
// each row of the table.
QString sgkPaymentKindName(SgkPaymentKind kind) {
    for (const KindRow& row : kKinds)
        if (row.kind == kind) return QLatin1String(row.name);
    return QStringLiteral("diger");
}

// Falls back to diger for none or an unknown name, as sgkGroupFromString does, so an unfamiliar
// kind does not stop a payment from loading.
SgkPaymentKind sgkPaymentKindFromString(const std::optional<QString>& name) {
    if (name)
        for (const KindRow& row : kKinds)
            if (*name == QLatin1String(row.name)) return row.kind;
    return SgkPaymentKind::diger;
}

// ---- SgkInvoice

QString SgkInvoice::groupLabel() const {
    const QString label = sgkGroupLabel(group);
    // With the country Almanya, a yurtdisi invoice reads Yurt Dışı Sigortalı · Almanya. Presence
    // is tested before emptiness, and an empty country leaves no dangling separator.
    if (countryLabel && !countryLabel->isEmpty()) return label + QStringLiteral(" · ") + *countryLabel;
    return label;
}

// Writes every field that fromMap reads. Absent optional texts are written as null values under
// their key instead of being left out.
QVariantMap SgkInvoice::toMap() const {
    using record_dates::stored;
    return {{"id", id},
            {"invoiceNo", invoiceNo},
            {"ettn", nullable(ettn)},
            {"fileNo", nullable(fileNo)},
            {"period", period},
            {"group", sgkGroupName(group)},
            {"countryLabel", nullable(countryLabel)},
            {"invoiceDate", stored(invoiceDate)},
            {"receivedAt", stored(receivedAt)},
            {"prescriptionCount", prescriptionCount},
            {"prescriptionAmount", prescriptionAmount},
            {"serviceFee", serviceFee},
            {"publicPriceTotal", publicPriceTotal},
            {"discount", discount},
            {"patientShare", patientShare},
            {"prescriptionTotalWithVat", prescriptionTotalWithVat},
            {"totalPayable", totalPayable},
            {"examinationShareTotal", examinationShareTotal},
            {"prescriptionShareTotal", prescriptionShareTotal},
            {"note", nullable(note)},
            {"attachmentFileId", nullable(attachmentFileId)},
            {"attachmentName", nullable(attachmentName)},
            {"createdAt", stored(createdAt)}};
}

// Rebuilds an invoice from its map. The id, the invoice date and the creation date go through the
// required readers; other fields fall back to empty text, 0, none or diger.
SgkInvoice SgkInvoice::fromMap(const QVariantMap& map) {
    const QString& k = kInvoiceKind;
    SgkInvoice v;
    v.id = record_fields::requiredText(map, QStringLiteral("id"), k);
    v.invoiceNo = text(map, "invoiceNo", k);
    v.ettn = optionalText(map, "ettn", k);
    v.fileNo = optionalText(map, "fileNo", k);
    // A missing period becomes empty text, under which reconcileSgk groups such invoices together.
    v.period = text(map, "period", k);
    v.group = sgkGroupFromString(optionalText(map, "group", k));
    v.countryLabel = optionalText(map, "countryLabel", k);
    v.invoiceDate = requiredDate(map, "invoiceDate", k);
    // Optional, unlike the invoice date above, so its absence is kept as none.
    v.receivedAt = optionalDate(map, "receivedAt", k);
    v.prescriptionCount = count(map, "prescriptionCount", k);
    v.prescriptionAmount = money(map, "prescriptionAmount", k);
    v.serviceFee = money(map, "serviceFee", k);
    v.publicPriceTotal = money(map, "publicPriceTotal", k);
    v.discount = money(map, "discount", k);
    v.patientShare = money(map, "patientShare", k);
    v.prescriptionTotalWithVat = money(map, "prescriptionTotalWithVat", k);
    v.totalPayable = money(map, "totalPayable", k);
    v.examinationShareTotal = money(map, "examinationShareTotal", k);
    v.prescriptionShareTotal = money(map, "prescriptionShareTotal", k);
    v.note = optionalText(map, "note", k);
    v.attachmentFileId = optionalText(map, "attachmentFileId", k);
    v.attachmentName = optionalText(map, "attachmentName", k);
    v.createdAt = requiredDate(map, "createdAt", k);
    return v;
}

// ---- SgkPayment

QVariantMap SgkPayment::toMap() const {
    using record_dates::stored;
    // Allocations are nested as a list of small maps, in their own order, because a map value
    // cannot hold the struct itself.
    QVariantList parts;
    for (const SgkPaymentAllocation& a : allocations)
        parts << QVariantMap{{"fileNo", a.fileNo}, {"amount", a.amount}};
    return {{"id", id},
            {"date", stored(date)},
            {"amount", amount},
            {"description", description},
            {"kind", sgkPaymentKindName(kind)},
            {"invoiceNo", nullable(invoiceNo)},
            {"period", nullable(period)},
            {"receiptNo", nullable(receiptNo)},
            {"allocations", parts},
            {"createdAt", stored(createdAt)}};
}

// Reads back what toMap wrote, the nested allocations included. An unknown kind becomes diger,
// while an allocations element that is not a map makes the whole payment unreadable.
SgkPayment SgkPayment::fromMap(const QVariantMap& map) {
    const QString& k = kPaymentKind;
    SgkPayment v;
    v.id = record_fields::requiredText(map, QStringLiteral("id"), k);
    v.date = requiredDate(map, "date", k);
    v.amount = money(map, "amount", k);
    v.description = text(map, "description", k);
    v.kind = sgkPaymentKindFromString(optionalText(map, "kind", k));
    // Stays none when absent; reconcileSgk treats none and empty text alike and sends the payment
    // to the pool.
    v.invoiceNo = optionalText(map, "invoiceNo", k);
    v.period = optionalText(map, "period", k);
    v.receiptNo = optionalText(map, "receiptNo", k);
    // The parts are read with the payment's own kind, so a bad field inside one is reported as
    // belonging to a payment.
    for (const QVariantMap& part : mapList(map, "allocations", k))
        v.allocations << SgkPaymentAllocation{text(part, "fileNo", k), money(part, "amount", k)};
    v.createdAt = requiredDate(map, "createdAt", k);
    return v;
}

// ---- SgkDeduction

QVariantMap SgkDeduction::toMap() const {
    return {{"date", record_dates::stored(date)},
            {"description", description},
            {"amount", amount},
            {"interest", interest}};
}

// A deduction is stored inside a portal detail and has no id of its own, so its fields are read
// under the detail's kind. Its date may be absent.
SgkDeduction SgkDeduction::fromMap(const QVariantMap& map) {
    const QString& k = kDetailKind;
    SgkDeduction v;
    v.date = optionalDate(map, "date", k);
    v.description = text(map, "description", k);
    v.amount = money(map, "amount", k);
    v.interest = money(map, "interest", k);
    return v;
}

// ---- SgkMedulaDetail

double SgkMedulaDetail::deductionTotal() const {
    // Sums the amounts and leaves interest out, so two deductions of 30 and 20 give 50 whatever
    // interest they carry. The reconciliation takes this sum off in both of its ways of finding
    // the expected payment.
    double sum = 0;
    for (const SgkDeduction& d : deductions) sum += d.amount;
    return sum;
}

// Each deduction writes its own map, and these are nested under one key in list order.
QVariantMap SgkMedulaDetail::toMap() const {
    QVariantList list;
    for (const SgkDeduction& d : deductions) list << d.toMap();
    return {{"id", id},
            {"fileNo", fileNo},
            {"examinationShareCash", examinationShareCash},
            {"examinationShareSalary", examinationShareSalary},
            {"prescriptionShareCash", prescriptionShareCash},
            {"prescriptionShareSalary", prescriptionShareSalary},
            {"finalPayable", finalPayable},
            {"deductions", list},
            {"prescriptionDeduction", prescriptionDeduction},
            {"returnAmount", returnAmount},
            {"proportionalDeduction", proportionalDeduction},
            {"samplingDeduction", samplingDeduction},
            {"invoiceStatus", nullable(invoiceStatus)},
            {"paidPrescriptionCount", paidPrescriptionCount},
            {"unpaidPrescriptionCount", unpaidPrescriptionCount},
            {"returnedPrescriptionCount", returnedPrescriptionCount},
            {"samplingStatus", nullable(samplingStatus)},
            {"samplingErrorRate", nullable(samplingErrorRate)},
            {"paymentStage", nullable(paymentStage)},
            {"createdAt", record_dates::stored(createdAt)}};
}

// Reads back what toMap wrote. One unreadable deduction makes the whole detail unreadable, since a
// detail with a missing deduction would give a wrong expected payment.
SgkMedulaDetail SgkMedulaDetail::fromMap(const QVariantMap& map) {
    const QString& k = kDetailKind;
    SgkMedulaDetail v;
    v.id = record_fields::requiredText(map, QStringLiteral("id"), k);
    v.fileNo = text(map, "fileNo", k);
    v.examinationShareCash = money(map, "examinationShareCash", k);
    v.examinationShareSalary = money(map, "examinationShareSalary", k);
    v.prescriptionShareCash = money(map, "prescriptionShareCash", k);
    v.prescriptionShareSalary = money(map, "prescriptionShareSalary", k);
    // An absent value reads as 0, which the reconciliation takes as no final payable and then
    // works from the invoice total.
    v.finalPayable = money(map, "finalPayable", k);
    for (const QVariantMap& d : mapList(map, "deductions", k)) v.deductions << SgkDeduction::fromMap(d);
    v.prescriptionDeduction = money(map, "prescriptionDeduction", k);
    v.returnAmount = money(map, "returnAmount", k);
    v.proportionalDeduction = money(map, "proportionalDeduction", k);
    v.samplingDeduction = money(map, "samplingDeduction", k);
    v.invoiceStatus = optionalText(map, "invoiceStatus", k);
    v.paidPrescriptionCount = count(map, "paidPrescriptionCount", k);
    v.unpaidPrescriptionCount = count(map, "unpaidPrescriptionCount", k);
    v.returnedPrescriptionCount = count(map, "returnedPrescriptionCount", k);
    v.samplingStatus = optionalText(map, "samplingStatus", k);
    // Read directly instead of through money, so that an unknown rate stays none and is not
    // mistaken for a rate of 0.
    v.samplingErrorRate = record_fields::optionalNumber(map, QStringLiteral("samplingErrorRate"), k);
    v.paymentStage = optionalText(map, "paymentStage", k);
    v.createdAt = requiredDate(map, "createdAt", k);
    return v;
}

}  // namespace davo
