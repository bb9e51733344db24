/*
 * Builds and opens the busy dialog without blocking, so the caller keeps the pointer and must call
 * finish() when its work ends.
 */
#include "backup/ui/backup_busy_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace davo {

BackupBusyDialog::BackupBusyDialog(QWidget* parent, const QString& text, const QString& key)
    : DialogFrame(parent, QString()) {
    setObjectName(key);
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    content()->addWidget(bar);
    content()->addWidget(new QLabel(text, this));
    setModal(true);
}

void BackupBusyDialog::finish() {
    finishing_ = true;
    done(QDialog::Accepted);
}

// QDialog sends Escape and the close button here, so both are dropped until finish() has raised
// finishing_.
void BackupBusyDialog::reject() {
    if (finishing_) QDialog::reject();
}

BackupBusyDialog* openBackupBusyDialog(QWidget* context, const QString& text, const QString& key) {
    auto* dialog = new BackupBusyDialog(context ? context->window() : nullptr, text, key);
    // Closing deletes the object, so a caller that keeps the pointer across a wait needs a
    // QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

}  // namespace davo
