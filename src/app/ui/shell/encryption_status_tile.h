#pragma once

#include <QWidget>

namespace davo {

struct PersonalBoxesReport;

// One line in the settings telling whether personal data is stored encrypted on this device.
class EncryptionStatusTile : public QWidget {
    Q_OBJECT
public:
    // Shows the latest opening of the personal boxes unless another report is given.
    explicit EncryptionStatusTile(QWidget* parent = nullptr);
    EncryptionStatusTile(const PersonalBoxesReport& report, QWidget* parent);
};

}  // namespace davo
