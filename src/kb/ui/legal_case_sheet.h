#pragma once

#include <QString>
#include <functional>

#include "agenda/legal_case.h"

class QWidget;

namespace davo {

// The brief of a court decision in a sheet: its fields as written, and "Aç" to open the note.
void showLegalCaseBriefSheet(QWidget* context, const QString& title, const LegalCase& decision,
                             const std::function<void()>& open);

}  // namespace davo
