#pragma once

#include <QDate>
#include <optional>

#include "ui/kit/screen_page.h"

class QPushButton;

namespace davo {

// A person's clinical age between a birth date and a measurement date: years, months and days,
// the completed months of the growth references and the calendar days of infant assessments. It
// follows the two dates with no button.
class YasHesaplamaScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit YasHesaplamaScreen(QWidget* parent = nullptr);

    void setBirth(const QDate& date);
    void setMeasurement(const QDate& date);

private:
    void pick(bool birth);
    void refresh();

    std::optional<QDate> birth_;
    QDate measurement_;
    QPushButton* birthPick_;
    QPushButton* measurePick_;
    QWidget* result_;
};

}  // namespace davo
