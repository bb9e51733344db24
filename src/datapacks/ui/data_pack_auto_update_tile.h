#pragma once

#include <QWidget>

class QCheckBox;

namespace davo {

// The switch of the automatic data-pack update in the settings; follows the service.
class DataPackAutoUpdateTile : public QWidget {
    Q_OBJECT
public:
    explicit DataPackAutoUpdateTile(QWidget* snackHost, QWidget* parent = nullptr);
    QCheckBox* toggle() const { return switch_; }

private:
    void change(bool on);
    QWidget* snackHost_;
    QCheckBox* switch_;
};

}  // namespace davo
