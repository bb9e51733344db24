#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "business/register_record.h"
#include "ui/kit/text_form_field.h"

class QCheckBox;
class QLabel;
class QWidget;

namespace davo {

// A check box with its title and, under it, a muted explanatory line. The box carries `key`.
QWidget* checkTile(const QString& key, const QString& title, const QString& subtitle, bool checked,
                   QCheckBox** box, QWidget* parent);

// A bold caption above a form's block (the attachment).
QLabel* boldCaption(const QString& text, QWidget* parent);

// A lira amount field: digits are taken as kuruş and shown in Turkish form as they are typed; it
// starts with the amount rounded to whole kuruş, or empty.
TextFormField* moneyField(const QString& key, const QString& label, const QString& hint,
                          const std::optional<double>& amount, TextValidator validator, QWidget* parent);

// The change action of a form's attachment field that keeps `ref` up to date: a newly stored file
// (id, name) takes the place of what was attached, a removal clears all three values.
std::function<void(const std::optional<std::pair<QString, QString>>&)> keepAttachmentIn(AttachmentRef& ref);

}  // namespace davo
