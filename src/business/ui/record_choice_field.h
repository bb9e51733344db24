#pragma once

#include <QWidget>

#include "ui/kit/text_form_field.h"

class QComboBox;
class QLabel;

namespace davo {

// A form's drop-down of linked records (a supplier, a staff member) under its caption. An empty
// choice is marked under the field with `emptyText`; the form's precheck then says what to do,
// so the check itself lets the save go on to it. The drop-down carries `key`, the mark `key` +
// "-hata". Long names are cut rather than widening the form.
class RecordChoiceField : public QWidget, public ValidatedField {
    Q_OBJECT
public:
    RecordChoiceField(const QString& key, const QString& caption, const QString& emptyText,
                      QWidget* parent = nullptr);

    QComboBox* combo() const { return combo_; }
    bool validate() override;

private:
    QComboBox* combo_;
    QLabel* error_;
};

}  // namespace davo
