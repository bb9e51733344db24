#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "sgk/sgk_records.h"
#include "sgk/sgk_repository.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace davo {

class FormSaver;
class SgkChoiceRow;
class TextFormField;

// "Yeni SGK Faturası" / "Faturayı Düzenle": one monthly SGK invoice typed by hand or corrected
// after an import. Every stored field but the attachment and the creation time is edited here;
// each amount is stored as typed. Closes with true after a save or a delete; leaving by the back
// button stores nothing. A failed save or delete keeps what was typed and says why.
class SgkInvoiceFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit SgkInvoiceFormScreen(std::optional<SgkInvoice> invoice = std::nullopt,
                                  QWidget* parent = nullptr);

    bool isSaving() const;
    QString period() const { return period_; }
    SgkInvoiceGroup group() const { return group_; }

    void save();
    void confirmDelete();
    void pickPeriod();
    void pickDate(bool invoiceDate);

private:
    void refresh();

    std::optional<SgkInvoice> invoice_;
    SgkRepository repo_;
    QString period_;
    SgkInvoiceGroup group_ = SgkInvoiceGroup::aGrubu;
    QDateTime invoiceDate_;
    std::optional<QDateTime> receivedAt_;

    TextFormField* invoiceNo_;
    TextFormField* fileNo_;
    TextFormField* ettn_;
    TextFormField* country_;
    TextFormField* prescriptionCount_;
    TextFormField* prescriptionAmount_;
    TextFormField* serviceFee_;
    TextFormField* publicPriceTotal_;
    TextFormField* discount_;
    TextFormField* patientShare_;
    TextFormField* prescriptionTotalWithVat_;
    TextFormField* totalPayable_;
    TextFormField* examinationShareTotal_;
    TextFormField* prescriptionShareTotal_;
    QPlainTextEdit* note_;
    QWidget* fileNoWarning_;
    SgkChoiceRow* periodRow_;
    SgkChoiceRow* dateRow_;
    SgkChoiceRow* receivedRow_;
    QComboBox* groupChoice_;
    QPushButton* save_;
    QToolButton* delete_ = nullptr;
    FormSaver* saver_;
};

}  // namespace davo
