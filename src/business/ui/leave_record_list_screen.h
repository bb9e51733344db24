#pragma once

#include <QWidget>

namespace davo {

// The list of the register "Personel İzin Takibi". The register is not built yet: the screen says so.
class LeaveRecordListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaveRecordListScreen(QWidget* parent = nullptr);
};

}  // namespace davo
