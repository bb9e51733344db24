#pragma once

#include "ui/kit/dialog_seam.h"

namespace davo {

// The dialog that stands while a backup or a restore runs: a spinning bar and a line of text.
// Neither Escape nor the window's close button ends it; only finish() does.
class BackupBusyDialog : public DialogFrame {
    Q_OBJECT
public:
    BackupBusyDialog(QWidget* parent, const QString& text, const QString& key);
    void finish();
    void reject() override;

private:
    bool finishing_ = false;
};

// Opens one over the window of `context` without waiting; it deletes itself once finished.
BackupBusyDialog* openBackupBusyDialog(QWidget* context, const QString& text, const QString& key);

}  // namespace davo
