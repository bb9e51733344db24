#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "agenda/duty_pharmacy_service.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

// Tonight's duty pharmacies of a province that publishes them as open data: the profile's
// province first, a search, district chips and per pharmacy call, directions and copy. Says when
// the list may not be today's or is an older stored copy, and points other provinces to the
// e-government query.
class DutyPharmacyScreen : public QWidget {
    Q_OBJECT
public:
    explicit DutyPharmacyScreen(QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    const DutyProvider* provider() const { return provider_; }
    void load(bool force = false);
    void pick(const DutyProvider* provider);

private:
    void rebuildHead();
    void rebuildBody();
    void open(const QString& address);
    void copy(const DutyPharmacy& pharmacy);

    const DutyProvider* provider_ = nullptr;
    std::optional<DutyLoad> last_;
    std::optional<QString> error_;
    bool loading_ = false;
    std::optional<QString> district_;
    QToolButton* refresh_;
    QVBoxLayout* head_;
    QLineEdit* search_;
    QVBoxLayout* body_;
};

}  // namespace davo
