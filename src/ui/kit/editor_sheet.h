#pragma once

#include "ui/kit/bottom_sheet.h"

namespace davo {

// A bottom sheet that holds an editor. Once its input differs from what it opened with, every way
// of closing it other than its own accept (Esc, a cancel button, the title bar's cross) asks
// "Kaydedilmemiş değişiklikler var. Çıkmak istiyor musunuz?" first, and "Vazgeç" there keeps the
// sheet open with what was typed. The window's close asks about it as about any changed form.
class EditorSheet : public BottomSheet {
    Q_OBJECT
public:
    EditorSheet(QWidget* parent, const QString& title);
    void reject() override;
};

}  // namespace davo
