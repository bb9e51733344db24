#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "business/lease_contract_repository.h"
#include "ui/kit/text_form_field.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace davo {

class MoneyField;

class DateField;
class EntityFormScaffold;

// A month of the year as a drop-down of the Turkish month names (values 1 to 12). It shows what
// its owner passes in and hands a choice to `onChange`. While no month is chosen it says "Ay
// seçiniz" under itself when the form is saved, and leaves the refusal to the form's precheck.
// The drop-down carries `key`, the message `key` + "-hata".
class MonthField : public QWidget, public ValidatedField {
    Q_OBJECT
public:
    MonthField(const QString& key, const QString& label, std::optional<int> month,
               std::function<void(int)> onChange, QWidget* parent = nullptr);

    QComboBox* combo() const { return combo_; }
    std::optional<int> month() const;
    bool validate() override;

private:
    QComboBox* combo_;
    QLabel* error_;
};

// "Yeni Kira Sözleşmesi" / "Kira Sözleşmesini Düzenle": landlord, contact, rent, start, increase
// month, optional end, the switch for the general total, the scanned contract and the home-panel
// switch for both reminders. Once saved it holds the stored contract, so saving again after a
// failed later step updates it.
class LeaseContractFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaseContractFormScreen(const std::optional<LeaseContract>& contract, QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<LeaseContract>& record() const { return record_; }

private:
    std::optional<QString> precheck() const;
    void save();

    std::optional<LeaseContract> record_;
    LeaseContractRepository repository_;
    std::optional<QDate> start_;
    std::optional<int> month_;
    std::optional<QDate> end_;
    AttachmentRef attachment_;
    bool show_ = true;

    TextFormField* landlord_;
    TextFormField* contact_;
    MoneyField* rent_;
    QCheckBox* include_ = nullptr;
    EntityFormScaffold* form_;
};

}  // namespace davo
