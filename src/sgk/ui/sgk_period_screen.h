#pragma once

#include <QWidget>
#include <optional>

#include "sgk/sgk_reconciliation.h"
#include "sgk/sgk_repository.h"

namespace davo {

class ScreenPage;

// The label of a payment kind where a period lists its payments ("Eczane hizmet bedeli", …).
QString sgkPaymentKindLabel(SgkPaymentKind kind);

// One SGK period as the reconciliation sees it: what was invoiced, received and deducted and
// what is still open, one tile per invoice with its status (tap: its Medula figures; a clip: its
// document) and the period's payments that name no invoice. Reads everything again after each
// change made from here; returns no result.
class SgkPeriodScreen : public QWidget {
    Q_OBJECT
public:
    explicit SgkPeriodScreen(const QString& period, QWidget* parent = nullptr);

    const std::optional<PeriodReconciliation>& reconciliation() const { return period_; }
    void reload();

private:
    void rebuild();
    QWidget* summary(const PeriodReconciliation& period, QWidget* parent);
    QWidget* invoiceTile(const InvoiceReconciliation& invoice, QWidget* parent);
    void openMedula(const InvoiceReconciliation& invoice);
    void attach(const InvoiceReconciliation& invoice);

    QString key_;
    SgkRepository repo_;
    std::optional<PeriodReconciliation> period_;
    ScreenPage* page_;
};

}  // namespace davo
