#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "agenda/duty_pharmacy_service.h"

class QVBoxLayout;

namespace davo {

// Tonight's duty pharmacies of the profile's province on the home screen: the count and the first
// names; a tap opens the duty pharmacy screen. Takes no space without a supported province.
class HomeDutyPanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeDutyPanel(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void rebuild();

    QString loadedId_;  // the provider last loaded
    QString province_;
    std::optional<DutyList> list_;
    QVBoxLayout* layout_;
};

// The latest stored headline of the own chamber on the home screen; never fetches. A tap opens
// the chambers directory, a long press (or the context menu) the headline itself.
class HomeChamberPanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeChamberPanel(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QVBoxLayout* layout_;
};

}  // namespace davo
