#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "sgk/sgk_records.h"

class QVBoxLayout;

namespace davo {

// The short label of a payment kind, on chips and rows ("Hizmet bedeli", "Katılım payı", …).
QString sgkPaymentKindShortLabel(SgkPaymentKind kind);

// The bank movements, newest first, under their total and one chip per kind that occurs (in the
// order of first appearance). A chosen kind stays chosen when new payments come, also when none
// of them is of that kind.
class SgkPaymentListView : public QWidget {
    Q_OBJECT
public:
    explicit SgkPaymentListView(QList<SgkPayment> payments, QWidget* parent = nullptr);

    void setPayments(QList<SgkPayment> payments);
    std::optional<SgkPaymentKind> selectedKind() const { return kind_; }
    void selectKind(std::optional<SgkPaymentKind> kind);

private:
    void rebuild();

    QList<SgkPayment> payments_;
    std::optional<SgkPaymentKind> kind_;
    QVBoxLayout* column_;
};

}  // namespace davo
