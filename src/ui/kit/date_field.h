#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace davo {

// A date of a form: the label above a field that shows the date written out ("5 Mart 2025") or
// "Seçiniz" while there is none. Pressing the field opens the calendar between the first and last
// date (by default 1 January 15 years back to 1 January 20 years ahead), starting at the date or
// today; a picked date goes to the change action, a cancelled calendar changes nothing. The value
// cannot be emptied from here. The pressable field carries the key "date-field-value".
class DateField : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const QDate&)>;

    DateField(const QString& label, const std::optional<QDate>& value, OnChange onChange,
              QWidget* parent = nullptr, const QDate& first = QDate(), const QDate& last = QDate());

    std::optional<QDate> value() const { return value_; }
    void setValue(const std::optional<QDate>& value);
    QString shownText() const;
    QPushButton* field() const { return field_; }

private:
    void pick();
    void paint();

    QString label_;
    std::optional<QDate> value_;
    OnChange onChange_;
    QDate first_;
    QDate last_;
    QPushButton* field_;
};

}  // namespace davo
