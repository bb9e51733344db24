#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "business/register_record.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace davo {

// A check box with its title and, under it, a muted explanatory line. The box carries `key`.
QWidget* checkTile(const QString& key, const QString& title, const QString& subtitle, bool checked,
                   QCheckBox** box, QWidget* parent);

// The change action of a form's attachment field that keeps `ref` up to date: a newly stored file
// (id, name) takes the place of what was attached, a removal clears all three values.
std::function<void(const std::optional<std::pair<QString, QString>>&)> keepAttachmentIn(AttachmentRef& ref);

}  // namespace davo
