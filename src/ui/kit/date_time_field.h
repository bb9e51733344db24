#pragma once

#include <QDateTime>
#include <QTime>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

namespace davo {

// A date and time of a form: the label above a field that shows the moment written out
// ("14 Mart 2025 · 09:30") or "Seçiniz" while there is none. Pressing the field asks for the day
// (1 January 5 years back to 1 January 10 years ahead, starting at the value or today; buttons
// "Vazgeç" and "İleri"), then for the time (starting at the value's time or now); only when both
// are confirmed does the local date-time of that day, hour and minute go to the change action.
// The pressable field carries the key "date-time-field-value".
class DateTimeField : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const QDateTime&)>;

    DateTimeField(const std::optional<QDateTime>& value, OnChange onChange,
                  const QString& label = QStringLiteral("Randevu Tarihi ve Saati"),
                  QWidget* parent = nullptr);

    std::optional<QDateTime> value() const { return value_; }
    void setValue(const std::optional<QDateTime>& value);
    QString shownText() const;
    QPushButton* field() const { return field_; }
    // The days the date picker offers.
    QDate firstDate() const;
    QDate lastDate() const;

private:
    void pick();
    void paint();

    QString label_;
    std::optional<QDateTime> value_;
    OnChange onChange_;
    QPushButton* field_;
};

// A time of day in hours and minutes (key "time-picker", its input "time-picker-edit"), confirmed
// with "Tamam" or dropped with "Vazgeç"; none when dropped.
std::optional<QTime> pickTime(QWidget* context, const QTime& initial, const QString& title);

}  // namespace davo
