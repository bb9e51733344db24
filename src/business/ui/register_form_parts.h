#pragma once

#include <QLabel>
#include <QString>

#include "core/register_record.h"

namespace davo {

// A highlighted box of a form that tells a derived value (the next legal deadline); repainted
// with the theme.
QLabel* formHighlight(const QString& key, QWidget* parent);

class AttachmentPickerField;

// The attachment picker of a register form (any file, or with `imageOnly` only images) bound to
// the form's reference: a stored file takes its place, "Kaldır" clears it. `ref` outlives the field.
AttachmentPickerField* boundAttachmentField(AttachmentRef* ref, const QString& buttonText,
                                            const QString& kindFolder, QWidget* parent,
                                            bool imageOnly = false);

}  // namespace davo
