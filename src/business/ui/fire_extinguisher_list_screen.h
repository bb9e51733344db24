#pragma once

#include <QWidget>

namespace davo {

// The list of the register "Yangın Tüpü Geçerlilik Takibi". The register is not built yet: the screen says
// so.
class FireExtinguisherListScreen : public QWidget {
    Q_OBJECT
public:
    explicit FireExtinguisherListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
