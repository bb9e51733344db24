#include "sgk/sgk_repository.h"

#include <QVariant>
#include <algorithm>
#include <functional>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/safe_decode.h"

namespace davo {

namespace {

template <typename T>
QList<T> decodeBox(const QString& boxName) {
    return decodeAll<T>(BoxStore::box(boxName), std::function<T(const QVariantMap&)>(&T::fromMap), boxName);
}

// The first readable record the predicate accepts, in key order. Every record is decoded, so
// the data-health tally of the box comes out as for a full read and one damaged record never
// stands in the way of a save.
template <typename T, typename Pred>
std::optional<T> firstDecoded(const QString& boxName, Pred accept) {
    for (const T& record : decodeBox<T>(boxName))
        if (accept(record)) return record;
    return std::nullopt;
}

bool isBlank(const std::optional<QString>& text) {
    return !text || text->isEmpty();
}

// The stored invoice under `id`, when there is one that reads.
std::optional<SgkInvoice> storedInvoice(const QString& id) {
    const QVariant value = BoxStore::box(SgkRepository::kInvoicesBox).get(id);
    if (!isRecordMap(value)) return std::nullopt;
    try {
        return SgkInvoice::fromMap(recordMap(value));
    } catch (...) {
        return std::nullopt;  // it is about to be written over
    }
}

}  // namespace

QList<SgkInvoice> SgkRepository::invoices() const {
    QList<SgkInvoice> out = decodeBox<SgkInvoice>(kInvoicesBox);
    std::stable_sort(out.begin(), out.end(), [](const SgkInvoice& a, const SgkInvoice& b) {
        if (a.period != b.period) return a.period > b.period;
        return a.totalPayable > b.totalPayable;
    });
    return out;
}

QList<SgkPayment> SgkRepository::payments() const {
    QList<SgkPayment> out = decodeBox<SgkPayment>(kPaymentsBox);
    std::stable_sort(out.begin(), out.end(),
                     [](const SgkPayment& a, const SgkPayment& b) { return a.date > b.date; });
    return out;
}

QList<SgkMedulaDetail> SgkRepository::medulaDetails() const {
    return decodeBox<SgkMedulaDetail>(kMedulaBox);
}

std::optional<SgkInvoice> SgkRepository::invoiceByNo(const QString& invoiceNo) const {
    // A missing number is no identity: two invoices without one are two invoices.
    if (invoiceNo.isEmpty()) return std::nullopt;
    return firstDecoded<SgkInvoice>(kInvoicesBox,
                                    [&invoiceNo](const SgkInvoice& i) { return i.invoiceNo == invoiceNo; });
}

std::optional<SgkMedulaDetail> SgkRepository::medulaByFileNo(const QString& fileNo) const {
    if (fileNo.isEmpty()) return std::nullopt;
    return firstDecoded<SgkMedulaDetail>(kMedulaBox,
                                         [&fileNo](const SgkMedulaDetail& d) { return d.fileNo == fileNo; });
}

std::optional<QString> SgkRepository::countryFor(const std::optional<QString>& fileNo) const {
    if (isBlank(fileNo)) return std::nullopt;
    const QVariant value = BoxStore::box(kCountriesBox).get(*fileNo);
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

SgkInvoice SgkRepository::saveInvoice(SgkInvoice invoice) const {
    const std::optional<SgkInvoice> sameNumber = invoiceByNo(invoice.invoiceNo);
    // What an edit leaves empty comes from the record it replaces, or else from its own earlier
    // version (also when the number was changed or there is none).
    const std::optional<SgkInvoice> earlier = sameNumber ? sameNumber : storedInvoice(invoice.id);
    if (earlier) {
        if (isBlank(invoice.countryLabel)) invoice.countryLabel = earlier->countryLabel;
        if (isBlank(invoice.note)) invoice.note = earlier->note;
    }
    if (isBlank(invoice.countryLabel)) invoice.countryLabel = countryFor(invoice.fileNo);

    // The form promises that a country entered once is remembered for the file number.
    if (invoice.group == SgkInvoiceGroup::yurtdisi && !isBlank(invoice.countryLabel) &&
        !isBlank(invoice.fileNo) && countryFor(invoice.fileNo) != invoice.countryLabel)
        BoxStore::box(kCountriesBox).put(*invoice.fileNo, *invoice.countryLabel);

    // New record first: should the write fail, the record it replaces is still there.
    DataBox& box = BoxStore::box(kInvoicesBox);
    box.put(invoice.id, invoice.toMap());
    if (sameNumber && sameNumber->id != invoice.id) box.remove(sameNumber->id);
    return invoice;
}

void SgkRepository::deleteInvoice(const QString& id) const {
    BoxStore::box(kInvoicesBox).remove(id);
}

SgkPayment SgkRepository::savePayment(const SgkPayment& payment) const {
    BoxStore::box(kPaymentsBox).put(payment.id, payment.toMap());
    return payment;
}

SgkMedulaDetail SgkRepository::saveMedula(const SgkMedulaDetail& detail) const {
    const std::optional<SgkMedulaDetail> sameFile = medulaByFileNo(detail.fileNo);
    DataBox& box = BoxStore::box(kMedulaBox);
    box.put(detail.id, detail.toMap());
    if (sameFile && sameFile->id != detail.id) box.remove(sameFile->id);
    return detail;
}

QString SgkRepository::newId() {
    return newRecordId();
}

}  // namespace davo
