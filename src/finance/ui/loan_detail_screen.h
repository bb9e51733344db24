#pragma once

#include <QWidget>
#include <optional>

#include "finance/loan_repository.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// One loan: its figures, the extra payments ("Ara Ödemeler", added with "Ekle" and removed at
// once) and the plan ("Ödeme Planı") whose instalments are ticked off here. The loan is read
// again after every change, and after a failed write too, so the screen never shows a change
// that was not stored.
class LoanDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoanDetailScreen(const QString& loanId, QWidget* parent = nullptr);

    void reload();
    const std::optional<Loan>& loan() const { return loan_; }
    // What the check box of an instalment does: marks it the other way round.
    void toggleInstallment(int index);
    // Opens "Ara Ödeme Ekle" and stores the payment on consent.
    void addExtraPayment();
    void deleteExtraPayment(const QString& id);

private:
    // The loan as stored now, none when it is gone.
    std::optional<Loan> stored();
    void build();

    QString loanId_;
    LoanRepository repository_;
    std::optional<Loan> loan_;
    ScreenPage* page_;
};

}  // namespace davo
