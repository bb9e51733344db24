#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "finance/loan_repository.h"
#include "finance/loan_schedule.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace davo {

class MoneyField;

class BankChoiceField;
class DateField;
class EntityFormScaffold;
class TextFormField;

// "Yeni Banka Kredisi": bank, principal, instalment count, monthly rate, the two dates, a down
// payment, and under them the plan's monthly payment and total as the user types. A loan is only
// ever created here; its plan is computed once with buildLoanSchedule.
class LoanFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoanFormScreen(QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    BankChoiceField* bankField() const { return bank_; }
    void setDates(const std::optional<QDate>& disbursement, const std::optional<QDate>& first);
    // The plan the preview shows: while the principal is above 0, the rate at least 0 and the
    // first instalment date chosen.
    std::optional<LoanSchedule> previewSchedule() const;
    const std::optional<Loan>& saved() const { return saved_; }

private:
    std::optional<QString> precheck() const;
    void save();
    void showPreview();

    std::optional<QDate> disbursement_;
    std::optional<QDate> first_;
    bool show_ = true;
    std::optional<Loan> saved_;
    BankChoiceField* bank_;
    MoneyField* principal_;
    QComboBox* count_;
    TextFormField* rate_;
    DateField* disbursementField_;
    DateField* firstField_;
    MoneyField* downPayment_;
    QLabel* preview_;
    QCheckBox* business_;
    EntityFormScaffold* form_;
};

}  // namespace davo
