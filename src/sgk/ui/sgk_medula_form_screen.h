#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "sgk/sgk_records.h"
#include "sgk/sgk_repository.h"

class QVBoxLayout;

namespace davo {

class FormSaver;
class TextFormField;

// A warning when the cash and salary parts of a share do not add up to what the invoice prints:
// none while nothing is entered (a sum of exactly 0) or when they differ by less than 0.02.
std::optional<QString> sgkShareWarning(const QString& label, double sum, double invoiceAmount);

// "Medula Detayı": the figures of the portal's per-invoice detail page for one invoice (the
// shares split into cash and salary parts, the final payable amount, prescription deductions and
// the return, one accounting deduction), stored as the invoice's detail. Closes with true after
// saving; a failed save keeps what was typed and says why.
class SgkMedulaFormScreen : public QWidget {
    Q_OBJECT
public:
    SgkMedulaFormScreen(SgkInvoice invoice, std::optional<SgkMedulaDetail> detail, QWidget* parent = nullptr);

    bool isSaving() const;
    void save();

private:
    void checkShares();

    SgkInvoice invoice_;
    std::optional<SgkMedulaDetail> detail_;
    SgkRepository repo_;
    std::optional<QDate> deductionDate_;

    TextFormField* examinationCash_;
    TextFormField* examinationSalary_;
    TextFormField* prescriptionCash_;
    TextFormField* prescriptionSalary_;
    TextFormField* finalPayable_;
    TextFormField* prescriptionDeduction_;
    TextFormField* proportionalDeduction_;
    TextFormField* returnAmount_;
    TextFormField* deductionAmount_;
    TextFormField* deductionDescription_;
    QWidget* examinationWarning_ = nullptr;
    QWidget* prescriptionWarning_ = nullptr;
    QVBoxLayout* examinationSlot_;
    QVBoxLayout* prescriptionSlot_;
    FormSaver* saver_;
};

}  // namespace davo
