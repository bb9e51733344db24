#pragma once

#include <QString>

#include "ui/kit/text_form_field.h"

class QWidget;

namespace davo {

// A text field whose input carries `key` itself; `helper` is a muted line under it (up to two
// lines, keyed `key` + "-aciklama"), `suffix` a short text at the end of the input ("TL", keyed
// `key` + "-birim").
TextFormField* keyedTextField(const QString& key, const QString& label, const QString& initial,
                              QWidget* parent, const QString& helper = QString(),
                              TextValidator validator = {}, const QString& suffix = QString());

}  // namespace davo
