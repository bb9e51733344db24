#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "core/register_record.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace davo {

// A check box with its title and, under it, a muted explanatory line. The box carries `key`.
QWidget* checkTile(const QString& key, const QString& title, const QString& subtitle, bool checked,
                   QCheckBox** box, QWidget* parent);

}  // namespace davo
