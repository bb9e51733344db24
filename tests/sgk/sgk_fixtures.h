#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "sgk/sgk_records.h"

// Small SGK records for the tests: only what a case needs is given.
namespace davo::sgk_test {

inline SgkInvoice invoice(const QString& no, const QString& period, double totalPayable,
                          std::optional<QString> fileNo = std::nullopt) {
    SgkInvoice i;
    i.id = QStringLiteral("inv-") + (no.isEmpty() ? period : no) + QStringLiteral("-") +
           QString::number(totalPayable);
    i.invoiceNo = no;
    i.period = period;
    i.totalPayable = totalPayable;
    i.fileNo = std::move(fileNo);
    i.invoiceDate = QDateTime(QDate(2025, 1, 31), QTime(0, 0));
    i.createdAt = i.invoiceDate;
    return i;
}

// A payment of an invoice number, or of a period's pool when `invoiceNo` is empty.
inline SgkPayment payment(double amount, const QString& invoiceNo,
                          std::optional<QString> period = std::nullopt,
                          const QDate& date = QDate(2025, 4, 15)) {
    static int next = 0;
    SgkPayment p;
    p.id = QStringLiteral("pay-%1").arg(++next);
    p.amount = amount;
    if (!invoiceNo.isEmpty()) p.invoiceNo = invoiceNo;
    p.period = std::move(period);
    p.date = QDateTime(date, QTime(10, 0));
    p.createdAt = p.date;
    p.kind = SgkPaymentKind::receteBedeli;
    return p;
}

inline SgkMedulaDetail medula(const QString& fileNo, double finalPayable) {
    SgkMedulaDetail d;
    d.id = QStringLiteral("med-") + fileNo;
    d.fileNo = fileNo;
    d.finalPayable = finalPayable;
    d.createdAt = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    return d;
}

}  // namespace davo::sgk_test
