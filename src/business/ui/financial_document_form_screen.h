#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/financial_document.h"
#include "business/supplier.h"

class QComboBox;
class QLabel;

namespace davo {

class MoneyField;

class DateField;
class EntityFormScaffold;
class SegmentedChoice;
class TextFormField;

// The form of a cheque or promissory note ("Yeni Çek/Senet", "Çek/Senet Düzenle"): kind, supplier
// (with a way to add one on the spot), issue and due dates, amount, a photo and the home-panel
// switch. Once saved it holds the stored record, so saving again after a failed later step
// updates that record instead of adding a second one.
class FinancialDocumentFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialDocumentFormScreen(const std::optional<FinancialDocument>& document,
                                         QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<FinancialDocument>& record() const { return record_; }
    const QList<Supplier>& suppliers() const { return suppliers_; }
    std::optional<QString> selectedSupplierId() const;
    // Reads the suppliers again and selects the one with that id (nothing when it is gone).
    void loadSuppliers(const std::optional<QString>& wantedId);

private:
    QCoro::Task<void> addSupplier();
    std::optional<QString> precheck() const;
    void save();
    void showTypeNote();

    std::optional<FinancialDocument> record_;
    FinancialDocumentRepository repository_;
    QList<Supplier> suppliers_;

    FinancialDocType type_ = FinancialDocType::cek;
    std::optional<QDate> issueDate_;
    std::optional<QDate> dueDate_;
    AttachmentRef attachment_;
    bool show_ = true;

    SegmentedChoice* typeChoice_;
    QLabel* typeNote_;
    QComboBox* supplierChoice_;
    MoneyField* amount_;
    EntityFormScaffold* form_;
};

}  // namespace davo
