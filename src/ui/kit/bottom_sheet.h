#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "ui/kit/dialog_seam.h"

namespace davo {

// A sheet that rises from the bottom edge of the window, full width up to 640 pixels.
// Content goes into `content()`; a choice closes it with `done(index + kChoiceBase)`.
class BottomSheet : public DialogFrame {
    Q_OBJECT
public:
    BottomSheet(QWidget* parent, const QString& title);
    static constexpr int kChoiceBase = 100;

protected:
    void showEvent(QShowEvent* event) override;
};

// A sheet with one row per option; the index of the chosen one, or none when dismissed.
// Rows carry the object names "sheet-option-0", "sheet-option-1", …
std::optional<int> showOptionSheet(QWidget* context, const QString& title, const QStringList& options);

}  // namespace davo
