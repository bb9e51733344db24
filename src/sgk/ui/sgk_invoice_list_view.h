#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "sgk/sgk_invoice_rows.h"

class QVBoxLayout;

namespace davo {

enum class SgkInvoiceFilter { all, receivable, received };

// The colour of an invoice status: awaiting primary, overdue error, settled green, paid without
// Medula muted, paid with a difference orange.
QColor sgkInvoiceStatusColor(SgkInvoiceStatus status);
QString sgkInvoiceStatusLabel(SgkInvoiceStatus status);

// Every invoice as a status row under two totals boxes ("Alınacak", "Alınan", always over all
// rows) and a three-way filter. Tapping a row edits it; its clip button attaches or opens the
// invoice's document. The filter survives new rows.
class SgkInvoiceListView : public QWidget {
    Q_OBJECT
public:
    using RowAction = std::function<void(const SgkInvoiceRow&)>;

    SgkInvoiceListView(QList<SgkInvoiceRow> rows, RowAction onEdit, RowAction onAttachment,
                       QWidget* parent = nullptr);

    void setRows(QList<SgkInvoiceRow> rows);
    SgkInvoiceFilter filter() const { return filter_; }
    void setFilter(SgkInvoiceFilter filter);

private:
    void rebuild();
    QWidget* rowWidget(const SgkInvoiceRow& row, const QDateTime& now, QWidget* parent);

    QList<SgkInvoiceRow> rows_;
    RowAction onEdit_;
    RowAction onAttachment_;
    SgkInvoiceFilter filter_ = SgkInvoiceFilter::all;
    QVBoxLayout* column_;
};

}  // namespace davo
