#pragma once

#include <QComboBox>
#include <QList>
#include <QWidget>
#include <optional>

#include "ui/kit/text_form_field.h"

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

// Fills `combo` with the names of `records` (each with `id`, and its name in `name`) and selects
// the one whose id is `wantedId`, else the entry at `fallback` (-1: nothing).
template <typename T>
void fillRecordChoice(QComboBox* combo, const QList<T>& records, const std::optional<QString>& wantedId,
                      int fallback = -1, QString T::*name = &T::name) {
    combo->clear();
    int selected = fallback;
    for (int i = 0; i < records.size(); ++i) {
        combo->addItem(records[i].*name, records[i].id);
        if (wantedId && records[i].id == *wantedId) selected = i;
    }
    combo->setCurrentIndex(selected);
}

// The id of the record chosen in a combo filled by fillRecordChoice, or none.
template <typename T>
std::optional<QString> chosenRecordId(const QComboBox* combo, const QList<T>& records) {
    const int i = combo->currentIndex();
    if (i < 0 || i >= records.size()) return std::nullopt;
    return records[i].id;
}

}  // namespace davo
