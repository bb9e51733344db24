/*
 * Shows the encryption state of the personal data as an icon beside a title and an explaining
 * text. Both constructors end in the one that takes a report, where encryptionStatus() turns that
 * report into a locked flag and a text. The labels are filled once, so a later report needs a new
 * tile.
 */
#include "app/ui/shell/encryption_status_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/encryption_status.h"
#include "core/personal_boxes.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"

namespace davo {

EncryptionStatusTile::EncryptionStatusTile(QWidget* parent)
    : EncryptionStatusTile(PersonalBoxes::last(), parent) {}

EncryptionStatusTile::EncryptionStatusTile(const PersonalBoxesReport& report, QWidget* parent)
    : QWidget(parent) {
    setObjectName("encryption-status");
    const EncryptionStatus status = encryptionStatus(report);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    auto* icon = new QLabel(this);
    icon->setObjectName("encryption-status-icon");
    const StatusColors& tone = currentTheme().status;
    const QColor color = status.locked ? tone.ok : tone.warn;
    // The pixel ratio of the screen is passed along so the icon is drawn sharp on scaled displays.
    icon->setPixmap(
        MaterialIcons::pixmap(status.locked ? "lock" : "lock_open", color, 24, devicePixelRatioF()));
    // Exposes the state on the widget itself, since a pixmap cannot be asked which icon it holds.
    icon->setProperty("locked", status.locked);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Kişisel veri şifrelemesi"), this);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.1);
    title->setFont(f);
    texts->addWidget(title);
    auto* text = new QLabel(status.text, this);
    text->setObjectName("encryption-status-text");
    text->setWordWrap(true);
    texts->addWidget(text);
    row->addLayout(texts, 1);
}

}  // namespace davo
