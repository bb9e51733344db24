#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "business/fire_extinguisher_repository.h"

namespace davo {

class DateField;
class EntityFormScaffold;
class TextFormField;

// The form of a fire extinguisher ("Yeni Yangın Tüpü Kaydı", "Yangın Tüpü Düzenle"): location,
// the firm's contact, the last fill date (which proposes an expiry a year later while none is
// chosen), the expiry date, the receipt as an attachment and the home-panel switch. Once saved it
// holds the stored record, so saving again after a failed later step updates that record.
class FireExtinguisherFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit FireExtinguisherFormScreen(const std::optional<FireExtinguisher>& extinguisher,
                                        QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    DateField* fillField() const { return fillField_; }
    DateField* expiryField() const { return expiryField_; }
    std::optional<QDate> fillDate() const { return fill_; }
    std::optional<QDate> expiryDate() const { return expiry_; }
    // What picking a last fill date does.
    void pickFill(const QDate& date);
    const std::optional<FireExtinguisher>& extinguisher() const { return record_; }

private:
    std::optional<QString> precheck() const;
    void save();

    std::optional<FireExtinguisher> record_;
    FireExtinguisherRepository repository_;
    std::optional<QDate> fill_;
    std::optional<QDate> expiry_;
    AttachmentRef attachment_;
    bool show_ = true;

    TextFormField* location_;
    TextFormField* contact_;
    DateField* fillField_;
    DateField* expiryField_;
    EntityFormScaffold* form_;
};

}  // namespace davo
