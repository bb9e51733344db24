#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace davo {

// A date of a form: the label above a field that shows the date written out ("5 Mart 2025") or
// "Seçiniz" while there is none. The date can be typed as "gg.aa.yyyy" into the field (it reads
// that way while it has the focus) and is checked on leaving it: a text that is not a date
// between the first and last date shows its message under the field and changes nothing.
// The calendar button beside it opens the picker between the first and last date (by default
// 1 January 15 years back to 1 January 20 years ahead), starting at the date or today; a picked
// or typed date goes to the change action. The value cannot be emptied from here. The calendar
// button carries the key "date-field-value", the typing field "date-field-text".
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
    QLineEdit* textField() const { return text_; }
    // The message of a typed text that is not a date in range; empty when there is none.
    QString typingError() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick();
    void paint();
    void readTyped();
    void commit(const QDate& date);

    QString label_;
    std::optional<QDate> value_;
    OnChange onChange_;
    QDate first_;
    QDate last_;
    QLineEdit* text_;
    QPushButton* field_;
    QLabel* error_;
};

}  // namespace davo
