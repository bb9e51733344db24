#pragma once

#include <QString>

class QCheckBox;
class QVBoxLayout;
class QWidget;

namespace davo {

// A calculator's on/off choice: the box with its title, and a muted line under it; both go into
// `column`. The box carries `key`.
QCheckBox* calcSwitchRow(const QString& key, const QString& title, const QString& subtitle, QWidget* parent,
                         QVBoxLayout* column);

}  // namespace davo
