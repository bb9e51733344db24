#pragma once

#include <QWidget>

#include "finance/loan_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Banka Kredi Takibim": the loans with their monthly instalment, remaining debt and the state of
// the next instalment. A row opens the loan's detail; loans are never edited, only deleted.
class LoanListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoanListScreen(QWidget* parent = nullptr);

    void reload();
    const QList<Loan>& loans() const { return list_->items(); }
    EntityListScaffold<Loan>* list() const { return list_; }

private:
    QWidget* buildRow(QWidget* parent, const Loan& loan, EntityRowActions* actions);
    void openDetail(const QString& id);

    LoanRepository repository_;
    EntityListScaffold<Loan>* list_;
};

// The row's third line: fully paid, the next instalment late, due today or ahead, or
// "Taksit planı yok" for a loan without instalments.
QString loanStatusLine(const Loan& loan, const QDateTime& today);

}  // namespace davo
