#include "ui/shell/module_screens.h"

#include <QLabel>
#include <QVBoxLayout>

#include "accounts/ui/login_screen.h"
#include "accounts/ui/membership_gate_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"
#include "ui/shell/data_health_screen.h"
#include "ui/shell/encryption_status_tile.h"

namespace davo {

namespace {

// The 16 and 8 pixel margins equal those of SettingsTile, so the text starts at the same left edge
// as the icons of the rows around it.
QWidget* standInTile(const QString& title) {
    auto* tile = new QLabel(title + QStringLiteral(": bu bölüm henüz yapılmadı."));
    tile->setObjectName("module-stand-in-tile");
    tile->setWordWrap(true);
    tile->setContentsMargins(16, 8, 16, 8);
    setRole(tile, "muted");
    return tile;
}

}  // namespace

QWidget* moduleStandIn(const QString& title) {
    return messagePage(title, QStringLiteral("construction"),
                       QStringLiteral("Bu bölüm henüz yapılmadı; programın sonraki bir sürümüyle gelecek."),
                       QStringLiteral("module-stand-in"));
}

QWidget* makeLoginScreen() {
    return new LoginScreen;
}
QWidget* makeMembershipGateScreen() {
    return new MembershipGateScreen;
}
QWidget* makeBackupSettingsScreen() {
    return moduleStandIn(QStringLiteral("Yedekleme"));
}
QWidget* makeFeedbackScreen() {
    return moduleStandIn(QStringLiteral("Geri Bildirimler"));
}
QWidget* makeSourceRegistryScreen() {
    return moduleStandIn(QStringLiteral("Kaynak Kayıt Defteri"));
}
QWidget* makeRecentChangesScreen() {
    return moduleStandIn(QStringLiteral("Ne Değişti"));
}
QWidget* makeAnnotationsScreen() {
    return moduleStandIn(QStringLiteral("Şerhlerim"));
}
QWidget* makeDataHealthScreen() {
    return new DataHealthScreen;
}
QWidget* makeDataPackScreen() {
    return moduleStandIn(QStringLiteral("Veri Paketi"));
}
QWidget* makeServiceHealthScreen() {
    return moduleStandIn(QStringLiteral("Servis Durumu"));
}
QWidget* makeNetTrafficScreen() {
    return moduleStandIn(QStringLiteral("İnternet Trafiği"));
}
QWidget* makeEncryptionStatusTile() {
    return new EncryptionStatusTile;
}
QWidget* makeDataPackAutoUpdateTile() {
    return standInTile(QStringLiteral("Otomatik veri paketi güncellemesi"));
}

}  // namespace davo
