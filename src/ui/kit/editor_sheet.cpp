/*
 * Follows the sheet's input from construction, and lets a rejection through only once
 * mayDiscardInput agrees.
 */
#include "ui/kit/editor_sheet.h"

#include "ui/kit/unsaved_input.h"

namespace davo {

EditorSheet::EditorSheet(QWidget* parent, const QString& title) : BottomSheet(parent, title) {
    UnsavedInput::track(this);
}

void EditorSheet::reject() {
    if (!mayDiscardInput(this)) return;
    BottomSheet::reject();
}

}  // namespace davo
