#pragma once

#include <QWidget>

namespace davo {

// The list of the register "Kira Sözleşmeleri Takibi". The register is not built yet: the screen says so.
class LeaseContractListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaseContractListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
