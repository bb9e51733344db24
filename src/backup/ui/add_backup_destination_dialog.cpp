/*
 * Asks for the kind and the label of a new backup destination and hands both back as a pair; the
 * folder is not chosen here. ask() runs the dialog: the constructor builds the kind chips and the
 * label field, choose() keeps the chips, kind_ and the label in step, and next() accepts the
 * dialog once the label has text.
 */
#include "backup/ui/add_backup_destination_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/backup_actions.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"

namespace davo {

AddBackupDestinationDialog::AddBackupDestinationDialog(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Yedekleme Konumu Ekle")) {
    setObjectName("backup-dest-add-dialog");
    auto* heading = new QLabel(QStringLiteral("Tür"), this);
    setRelativeFont(heading, {1.0, QFont::Bold});
    content()->addWidget(heading);
    auto* chips = new QHBoxLayout();
    for (const BackupDestinationKind kind :
         {BackupDestinationKind::cloud, BackupDestinationKind::computer, BackupDestinationKind::external}) {
        auto* chip =
            new QPushButton(MaterialIcons::icon(backupKindIcon(kind), currentTheme().scheme.primary, 18),
                            backupKindTitle(kind), this);
        chip->setObjectName(QStringLiteral("backup-dest-kind-") + backupDestinationKindName(kind));
        chip->setCheckable(true);
        // Without this a chip could become the button that Enter presses from the label field.
        chip->setAutoDefault(false);
        setRole(chip, "outlined");
        connect(chip, &QPushButton::clicked, this, [this, kind] { choose(kind); });
        chips->addWidget(chip);
        chips_.append({kind, chip});
    }
    chips->addStretch(1);
    content()->addLayout(chips);

    auto* caption = new QLabel(QStringLiteral("Ad (ör. \"Google Drive\", \"İş Bilgisayarı\")"), this);
    label_ = new QLineEdit(backupKindDefaultLabel(kind_), this);
    label_->setObjectName("backup-dest-label");
    auto* note = new QLabel(
        QStringLiteral(
            "Sonraki adımda bu konum için bir klasör seçmeniz istenecek (bulut hesabınızın masaüstü "
            "uygulamasının senkronladığı klasör, bilgisayarınızda bir klasör ya da takılı harici "
            "disk/flash bellek üzerinde bir klasör)."),
        this);
    note->setWordWrap(true);
    note->setMaximumWidth(460);
    setRole(note, "muted");
    setRelativeFont(note, {0.9});
    content()->addWidget(caption);
    content()->addWidget(label_);
    content()->addWidget(note);

    addCancelButton();
    QPushButton* next = addFilledButton(QStringLiteral("Klasör Seç"), false);
    next->setObjectName("backup-dest-next");
    connect(next, &QPushButton::clicked, this, &AddBackupDestinationDialog::next);
    // Comes last because choose() writes to label_ and walks chips_, so both must be filled first;
    // it checks the chip of the starting kind, cloud.
    choose(kind_);
}

void AddBackupDestinationDialog::choose(BackupDestinationKind kind) {
    kind_ = kind;
    label_->setText(labelAfterKindChange(label_->text(), kind));
    // A click on a checkable button flips it by itself, so clicking the chip already chosen would
    // uncheck it; setting every chip here leaves exactly the chosen one checked.
    for (const auto& [k, chip] : chips_) chip->setChecked(k == kind);
}

void AddBackupDestinationDialog::next() {
    if (label_->text().trimmed().isEmpty()) return;
    accept();
}

std::optional<std::pair<BackupDestinationKind, QString>> AddBackupDestinationDialog::ask(QWidget* context) {
    AddBackupDestinationDialog dialog(context);
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    const QString label = dialog.label_->text().trimmed();
    // Tested again although next() refuses a blank label: a dialog accepted by another route must
    // not yield an empty label.
    if (label.isEmpty()) return std::nullopt;
    return std::pair{dialog.kind_, label};
}

}  // namespace davo
