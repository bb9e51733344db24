#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "sgk/sgk_cash_flow.h"
#include "sgk/sgk_invoice_rows.h"
#include "sgk/sgk_reconciliation.h"
#include "sgk/sgk_repository.h"

class QToolButton;
class QVBoxLayout;

namespace davo {

class AppBar;
class FloatingButtonPlacement;
class SegmentedChoice;
class SgkInvoiceListView;
class SgkPaymentListView;

// "SGK Alacaklarım", the entry screen of the SGK receivables: what the institution still owes,
// the state of every period, the invoices and the bank movements, the next step to take, and the
// way to every other SGK screen. Reads everything on start and again after a screen it opened
// reports a change; the chosen tab survives those reloads.
class SgkReceivablesScreen : public QWidget {
    Q_OBJECT
public:
    // The tabs: 0 periods, 1 invoices, 2 bank movements.
    enum Tab { periodsTab = 0, invoicesTab = 1, bankTab = 2 };

    explicit SgkReceivablesScreen(QWidget* parent = nullptr);

    void reload();
    int tab() const { return tab_; }
    void setTab(int tab);
    const QList<PeriodReconciliation>& periods() const { return periods_; }

    void openMedula();
    void openImport();
    void editInvoice(std::optional<SgkInvoice> invoice);
    void openPeriod(const QString& period);
    void showAddMenu();
    void attachOrOpen(const SgkInvoiceRow& row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildBody();
    QWidget* overview();
    QWidget* summaryCard(QWidget* parent);
    QWidget* periodTile(const PeriodReconciliation& period, QWidget* parent);
    void placeButtons();
    void pushAndReload(QWidget* screen, bool onlyOnTrue);

    SgkRepository repo_;
    QList<PeriodReconciliation> periods_;
    QList<SgkInvoiceRow> rows_;
    QList<SgkCashFlowWindow> windows_;
    QList<SgkPayment> payments_;
    int paymentCount_ = 0;
    int tab_ = periodsTab;

    AppBar* bar_;
    SegmentedChoice* tabs_;
    QVBoxLayout* bodySlot_;
    QWidget* body_ = nullptr;
    QPointer<SgkInvoiceListView> invoiceView_;
    QPointer<SgkPaymentListView> paymentView_;
    QWidget* buttonRow_;
    FloatingButtonPlacement* buttonPlacement_;
    QToolButton* importButton_;
    QToolButton* addButton_;
    QToolButton* addMenuButton_;
};

}  // namespace davo
