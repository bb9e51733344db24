#pragma once

namespace davo {

// Loads Qt's own Turkish texts (file dialogs, the print dialog, a text field's context menu,
// the standard buttons), so no standard dialog or menu speaks English. False when the
// translation files are not installed.
bool installQtTranslations();

}  // namespace davo
