#pragma once

#include <QString>
#include <optional>
#include <utility>

#include "backup/backup_destination.h"
#include "ui/kit/dialog_seam.h"

class QLineEdit;
class QPushButton;

namespace davo {

// "Yedekleme Konumu Ekle": the kind of the new destination and its label. A default label follows
// the chosen kind, a typed one stays; "Klasör Seç" answers the trimmed label and does nothing while
// it is blank.
class AddBackupDestinationDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit AddBackupDestinationDialog(QWidget* parent);

    // Shows the dialog; none when it was cancelled.
    static std::optional<std::pair<BackupDestinationKind, QString>> ask(QWidget* context);

    BackupDestinationKind kind() const { return kind_; }
    void choose(BackupDestinationKind kind);

private:
    void next();

    BackupDestinationKind kind_ = BackupDestinationKind::cloud;
    QLineEdit* label_;
    QList<std::pair<BackupDestinationKind, QPushButton*>> chips_;
};

}  // namespace davo
