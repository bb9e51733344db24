/*
 * Makes the screens and settings rows of modules that are still to come, and shows a new recovery
 * code in a dialog. Most factories only pass a title to moduleStandIn or standInTile, while the
 * two login factories share PlainLoginScreen. The widgets are returned without a parent, so the
 * caller takes them over by placing them in a parent or layout.
 */
#include "screens/module_screens.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/user_repository.h"
#include "models/app_user.h"
#include "screens/plain_login_screen.h"
#include "widgets/app_theme.h"
#include "widgets/dialog_seam.h"
#include "widgets/material_icons.h"
#include "widgets/screen_page.h"
#include "widgets/snack_bar_host.h"

namespace davo {

namespace {

QWidget* standInTile(const QString& title) {
    auto* tile = new QLabel(title + QStringLiteral(": bu bölüm henüz yapılmadı."));
    tile->setObjectName("module-stand-in-tile");
    tile->setWordWrap(true);
    tile->setContentsMargins(16, 8, 16, 8);
    setRole(tile, "muted");
    return tile;
}

}  // namespace

// The texts and the icon are children of the page body and go away with the page.
QWidget* moduleStandIn(const QString& title) {
    auto* page = new ScreenPage(title);
    page->setObjectName("module-stand-in");
    auto* icon = new QLabel(page->body());
    icon->setPixmap(MaterialIcons::pixmap("construction", currentTheme().scheme.primary, 48));
    icon->setAlignment(Qt::AlignCenter);
    auto* text = bodyText(
        QStringLiteral("Bu bölüm henüz yapılmadı; programın sonraki bir sürümüyle gelecek."), page->body());
    text->setObjectName("module-stand-in-text");
    text->setAlignment(Qt::AlignCenter);
    // The stretches of 1 above and 2 below share the spare height, so the content sits a little
    // above the middle: of 300 spare pixels, 100 go above and 200 below.
    page->column()->addStretch(1);
    page->column()->addWidget(icon);
    page->column()->addWidget(text);
    page->column()->addStretch(2);
    return page;
}

QWidget* makeLoginScreen() {
    return new PlainLoginScreen(QStringLiteral("Giriş Yap"));
}
QWidget* makeMembershipGateScreen() {
    auto* screen = new PlainLoginScreen(QStringLiteral("Üye Girişi"));
    // This replaces the name set in the PlainLoginScreen constructor, so it has to come after
    // construction. It lets the gate be told apart from the ordinary login.
    screen->setObjectName("membership-gate");
    return screen;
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
    return moduleStandIn(QStringLiteral("Veri Sağlığı"));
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
    return standInTile(QStringLiteral("Şifreleme durumu"));
}
QWidget* makeDataPackAutoUpdateTile() {
    return standInTile(QStringLiteral("Otomatik veri paketi güncellemesi"));
}

// The code is created before any dialog exists, so a failure ends with a message and never with an
// empty dialog. The code is held only in a local variable and the label.
void regenerateRecoveryCode(QWidget* context, const AppUser& user) {
    QString code;
    try {
        code = UserRepository().createRecoveryCode(user.id);
    } catch (const std::exception& e) {
        if (SnackBarHost* host = SnackBarHost::of(context))
            host->show(QStringLiteral("Kurtarma kodu oluşturulamadı: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The dialog lives on the stack and owns its labels. It has to be run to its end inside this
    // function, because it is destroyed on return.
    DialogFrame dialog(context, QStringLiteral("Kurtarma Kodu"));
    dialog.setObjectName("recovery-code-dialog");
    auto* note =
        bodyText(QStringLiteral("Bu kodu güvenli bir yere yazın; yalnızca şimdi gösterilir."), &dialog);
    auto* label = new QLabel(code, &dialog);
    label->setObjectName("recovery-code");
    // Selectable text lets the user copy the code with the mouse.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // This is a copy of the label's font, so the changes take effect only through setFont. The
    // size grows by three points, from 10 to 13 for example.
    QFont mono = label->font();
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(mono.pointSize() + 3);
    mono.setBold(true);
    label->setFont(mono);
    dialog.content()->addWidget(note);
    dialog.content()->addWidget(label);
    dialog.addFilledButton(QStringLiteral("Tamam"));
    DialogSeam::exec(dialog);
}

}  // namespace davo
