/*
 * Draws the settings page as a fixed app bar above one replaceable body, which is a login prompt
 * or a scrolling list of rows. Nothing in the body is updated in place: a change of account or
 * theme, a switch, a new recovery code or the closing of a pushed screen ends in rebuild(), which
 * reads the stored state again and makes new widgets. Rows emit clicked, the screen builds the
 * target at that moment, and push() hands it to the navigator.
 */
#include "ui/shell/settings_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/ui/recovery_dialogs.h"
#include "accounts/user_repository.h"
#include "agenda/recall_watcher.h"
#include "kb/menu_seed_service.h"
#include "reminders/notification_service.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/shell/appearance_screen.h"
#include "ui/shell/home_panels.h"
#include "ui/shell/module_screens.h"

namespace davo {

// The key becomes the object name of the row and the stem of its labels' names: "data-pack" gives
// "data-pack-title" and "data-pack-subtitle". An empty subtitle is hidden, so it takes no height.
// The text column has the only stretch, which pushes a trailing control added later to the right
// edge.
SettingsTile::SettingsTile(const QString& key, const QString& icon, const QString& title,
                           const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 8, 16, 8);
    row_->setSpacing(16);
    auto* i = new QLabel(this);
    i->setPixmap(MaterialIcons::pixmap(icon, currentTheme().scheme.onSurfaceVariant, 24));
    i->setFixedWidth(28);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(title, this);
    title_->setObjectName(key + "-title");
    subtitle_ = new QLabel(subtitle, this);
    subtitle_->setObjectName(key + "-subtitle");
    subtitle_->setWordWrap(true);
    subtitle_->setVisible(!subtitle.isEmpty());
    setRole(subtitle_, "muted");
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row_->addWidget(i, 0, Qt::AlignTop);
    row_->addLayout(texts, 1);
}

// Makes the tile the owner of the control. Each call appends to the row, so a second control would
// stand beside the first instead of replacing it.
void SettingsTile::setTrailing(QWidget* trailing) {
    trailing->setParent(this);
    row_->addWidget(trailing);
}

QString SettingsTile::title() const {
    return title_->text();
}
QString SettingsTile::subtitle() const {
    return subtitle_->text();
}

// A press that is dragged off the row and released outside does not count as a click. The signal
// goes out before the base handler runs, so a slot must not delete the tile directly; deleteLater,
// as in rebuild(), leaves it alive until the event is done. Clicks on an enabled trailing button
// or check box are consumed there and do not reach the row.
void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

// The app bar goes in first and stays; rebuild() only appends a body below it. The theme has to
// trigger a rebuild because the icons are pixmaps painted in the scheme's colours when the widgets
// are made.
SettingsScreen::SettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("settings-screen");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(new AppBar(QStringLiteral("Ayarlar ve Yetkilendirme"), this));
    connect(&AuthController::instance(), &AuthController::changed, this, &SettingsScreen::rebuild);
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
}

void SettingsScreen::rebuild() {
    // The old body often holds the very button or check box whose signal led here, so it may only
    // be deleted once control is back in the event loop. Until then it is still in the layout;
    // hiding it keeps it from sharing the space with the new body.
    if (body_) {
        body_->hide();
        body_->deleteLater();
    }
    // This test is what allows loggedInBody() to dereference the current user without checking it.
    body_ = AuthController::instance().currentUser() ? loggedInBody() : loggedOutBody();
    layout_->addWidget(body_, 1);
}

// Takes over the screen in both cases: the navigator receives it, or it is deleted when this
// widget is in no navigator. The rebuild on closing lets the rows show what was changed on the
// pushed screen.
void SettingsScreen::push(QWidget* screen) {
    Navigator* nav = Navigator::of(this);
    if (!nav) {
        delete screen;
        return;
    }
    whenClosed(nav->push(screen), this, [this] { rebuild(); });
}

QWidget* SettingsScreen::loggedOutBody() {
    auto* body = new QWidget(this);
    body->setObjectName("settings-logged-out");
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(24, 24, 24, 24);
    // One part of the free height goes above the content and two parts below it, so the prompt
    // sits higher than the middle: 300 spare pixels split into 100 and 200.
    col->addStretch(1);
    auto* lock = new QLabel(body);
    lock->setPixmap(MaterialIcons::pixmap("lock_outline", currentTheme().scheme.primary, 48));
    lock->setAlignment(Qt::AlignCenter);
    col->addWidget(lock);
    col->addSpacing(12);
    auto* text =
        new QLabel(QStringLiteral("İçerik düzenleme ve kullanıcı yönetimi için giriş yapmalısınız."), body);
    text->setObjectName("settings-login-text");
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    col->addWidget(text);
    col->addSpacing(16);
    auto* login = new QPushButton(QStringLiteral("Giriş Yap"), body);
    login->setObjectName("settings-login");
    setRole(login, "filled");
    connect(login, &QPushButton::clicked, this, [this] { push(makeLoginScreen()); });
    col->addWidget(login, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    auto* appearance = new QPushButton(MaterialIcons::icon("palette", currentTheme().scheme.primary),
                                       QStringLiteral("Görünüm (tema, yazı boyutu)"), body);
    appearance->setObjectName("settings-appearance");
    setRole(appearance, "outlined");
    connect(appearance, &QPushButton::clicked, this, [this] { push(new AppearanceScreen); });
    col->addWidget(appearance, 0, Qt::AlignHCenter);
    col->addStretch(2);
    return body;
}

// Needs a logged-in user. The user is copied, because the recovery button's handler keeps using
// the value after this function has returned. The local helpers add to the column in call order,
// so the order of the statements is the order on screen.
QWidget* SettingsScreen::loggedInBody() {
    const AppUser user = *AuthController::instance().currentUser();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("settings-logged-in");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 8, 0, 16);
    col->setSpacing(0);
    scroll->setWidget(body);
    auto divider = [body, col] {
        auto* line = new QFrame(body);
        line->setFrameShape(QFrame::HLine);
        col->addWidget(line);
    };
    // Without a target the row only shows text: no hand cursor, and clicks lead nowhere. The
    // target is copied into the connection and called on each click, so every visit gets a new
    // screen and none is built in advance. The returned tile lets the caller attach a trailing
    // control.
    auto tile = [this, body, col](const QString& key, const QString& icon, const QString& title,
                                  const QString& subtitle, std::function<QWidget*()> target = {}) {
        auto* t = new SettingsTile(key, icon, title, subtitle, body);
        if (target) {
            t->setCursor(Qt::PointingHandCursor);
            connect(t, &SettingsTile::clicked, this, [this, target] { push(target()); });
        }
        col->addWidget(t);
        return t;
    };

    col->addWidget(new SettingsSectionHeader(QStringLiteral("Hesap"), body));
    SettingsTile* account =
        tile("settings-account", "account_circle", user.username, QStringLiteral("Kullanıcı"));
    auto* logout = new QPushButton(QStringLiteral("Çıkış Yap"));
    logout->setObjectName("settings-logout");
    setRole(logout, "textButton");
    account->setTrailing(logout);
    // No rebuild is called here; the screen follows the controller's changed signal.
    connect(logout, &QPushButton::clicked, this, [] { AuthController::instance().logout(); });
    tile("settings-appearance", "palette", QStringLiteral("Görünüm"),
         QStringLiteral("Tema (açık/koyu) ve yazı boyutu"), [] { return new AppearanceScreen; });
    bool hasCode = false;
    try {
        hasCode = UserRepository().hasRecoveryCode(user.id);
    } catch (const std::exception&) {
        // An unreadable account reads as one without a code; making one repairs it.
    }
    SettingsTile* recovery = tile(
        "settings-recovery", "vpn_key", QStringLiteral("Kurtarma Kodu"),
        hasCode
            ? QStringLiteral("Oluşturuldu. Şifrenizi unutursanız giriş ekranındaki \"Şifremi unuttum\" ile "
                             "kullanılır.")
            : QStringLiteral("Henüz oluşturulmadı. Şifrenizi unutursanız hesabınıza dönmek için oluşturun."));
    auto* code = new QPushButton(hasCode ? QStringLiteral("Yenile") : QStringLiteral("Oluştur"));
    code->setObjectName("settings-recovery-button");
    setRole(code, "textButton");
    recovery->setTrailing(code);
    // The rebuild runs whatever the outcome of the dialog, and reads from the repository again
    // whether a code exists. After a first code is stored, the button changes from "Oluştur" to
    // "Yenile".
    connect(code, &QPushButton::clicked, this, [this, user] {
        regenerateRecoveryCode(this, user);
        rebuild();
    });
    divider();

    col->addWidget(new SettingsSectionHeader(QStringLiteral("Bildirimler"), body));
    SettingsTile* recall =
        tile("recall-tile", "warning_amber", QStringLiteral("TİTCK geri çekme bildirimleri"),
             QStringLiteral(
                 "Yeni geri çekme duyurusu yayımlanınca bildirim gösterir (uygulama açıkken 3 saatte bir "
                 "denetlenir)."));
    auto* recallSwitch = new QCheckBox();
    recallSwitch->setObjectName("recall-switch");
    // The state is set before connecting, and the connection uses clicked, which setChecked does
    // not emit. Filling in the stored value therefore never writes it back.
    recallSwitch->setChecked(RecallWatcher::instance().isEnabled());
    recall->setTrailing(recallSwitch);
    connect(recallSwitch, &QCheckBox::clicked, this, &SettingsScreen::onRecallSwitched);
    SettingsTile* pushTile =
        tile("push-tile", "notifications_none", QStringLiteral("Push bildirimleri etkin"),
             QStringLiteral(
                 "Uygulama kapalıyken de, hatırlatmalar (vade/geçerlilik tarihleri, randevular vb.) için "
                 "sistem bildirimi gösterir. İlk açılışta bildirim izni istenir."));
    auto* pushSwitch = new QCheckBox();
    pushSwitch->setObjectName("push-switch");
    pushSwitch->setChecked(NotificationSettingsRepository().isEnabled());
    pushTile->setTrailing(pushSwitch);
    connect(pushSwitch, &QCheckBox::clicked, this, &SettingsScreen::onPushSwitched);

    // The block appears only if the seed service has a result to report. The red line is added
    // only when parent menus were missing; two names A and B are shown as "A, B".
    if (const std::optional<MenuSeedResult> seed = MenuSeedService::lastResult()) {
        divider();
        auto* block = new QWidget(body);
        block->setObjectName("menu-seed");
        auto* b = new QVBoxLayout(block);
        b->setContentsMargins(16, 4, 16, 4);
        auto* heading = new QLabel(QStringLiteral("Menü Kurulumu"), block);
        setRelativeFont(heading, {1.15, QFont::Medium});
        auto* count = new QLabel(QStringLiteral("%1 yeni menü eklendi.").arg(seed->createdCount), block);
        count->setObjectName("menu-seed-count");
        b->addWidget(heading);
        b->addWidget(count);
        if (!seed->missingRoots.isEmpty()) {
            b->addSpacing(6);
            auto* missing =
                new QLabel(QStringLiteral("Şu üst menüler bulunamadığı için atlandı (tam adlarını "
                                          "bildirirseniz eklenir): ") +
                               seed->missingRoots.join(QStringLiteral(", ")),
                           block);
            missing->setObjectName("menu-seed-missing");
            missing->setWordWrap(true);
            missing->setStyleSheet(QStringLiteral("color: red;"));
            b->addWidget(missing);
        }
        col->addWidget(block);
    }

    col->addWidget(new SettingsSectionHeader(QStringLiteral("İçerik ve veri"), body));
    tile("source-registry", "checklist", QStringLiteral("Kaynak Kayıt Defteri"),
         QStringLiteral("İçeriklerin kaynakları, tarihleri ve güncellik uyarıları"),
         makeSourceRegistryScreen);
    tile("recent-changes", "update", QStringLiteral("Ne Değişti"),
         QStringLiteral("Son günlerde güncellenen notlar ve her birinde neyin değiştiği"),
         makeRecentChangesScreen);
    tile("my-annotations", "sticky_note_2", QStringLiteral("Şerhlerim"),
         QStringLiteral("İçeriklere iliştirdiğiniz kişisel notlar; yalnızca size görünür"),
         makeAnnotationsScreen);
    tile("data-health", "shield", QStringLiteral("Veri Sağlığı"),
         QStringLiteral("Yedek alınıyor mu ve dolu mu, şifreleme, boş dallar, eksik künye"),
         makeDataHealthScreen);
    // This row arrives without a parent; adding it to the column makes the body its owner, so it
    // goes away with the body on the next rebuild.
    col->addWidget(makeEncryptionStatusTile());
    tile("data-pack", "cloud", QStringLiteral("Veri Paketi"),
         QStringLiteral("Menü, içerik ve ilaç veritabanı sürümü; güncelleme"), makeDataPackScreen);
    col->addWidget(makeDataPackAutoUpdateTile());
    divider();

    col->addWidget(new SettingsSectionHeader(QStringLiteral("Yedekleme"), body));
    tile("backup-settings", "backup", QStringLiteral("Yedekleme"),
         QStringLiteral("Yedek al, geri yükle, konumlar ve yedek parolası"), makeBackupSettingsScreen);
    tile("servis-durumu", "lan", QStringLiteral("Servis Durumu"),
         QStringLiteral("Kur, haber, nöbetçi eczane gibi dış servisler çalışıyor mu"),
         makeServiceHealthScreen);
    tile("internet-trafigi", "swap_vert", QStringLiteral("İnternet Trafiği"),
         QStringLiteral("Uygulamanın yaptığı istekler, indirilen veri ve hatalar"), makeNetTrafficScreen);
    // The body fills the viewport when the rows are shorter than it; the stretch takes the surplus
    // so that the rows stay together at the top.
    col->addStretch(1);
    return scroll;
}

// Permission is requested only after the setting was saved and only when switching on, so
// switching off never prompts. A refusal leaves the setting on and just shows the message. The
// closing rebuild reads the watcher again, so after a failed save the box returns to the value in
// force.
void SettingsScreen::onRecallSwitched(bool on) {
    const bool ok = guardedWrite(
        this, [on] { RecallWatcher::instance().setEnabled(on); }, QStringLiteral("Ayar kaydedilemedi"));
    if (ok && on && !NotificationService::requestPermission())
        if (SnackBarHost* host = SnackBarHost::of(this))
            host->show(
                QStringLiteral("Bildirim izni verilmedi; yeni duyuru sayısı ana ekranda yine görünür."),
                4000);
    rebuild();
}

// Here setEnabled itself reports whether permission was given. The result is written through a
// reference to a local, so the write has to finish before guardedWrite returns. If the save fails,
// granted is still false; testing ok first keeps the permission message from appearing for what
// was a storage error. When switching off, granted is ignored.
void SettingsScreen::onPushSwitched(bool on) {
    bool granted = false;
    const bool ok = guardedWrite(
        this, [on, &granted] { granted = NotificationService::setEnabled(on); },
        QStringLiteral("Bildirim ayarı kaydedilemedi"));
    if (ok && on && !granted)
        if (SnackBarHost* host = SnackBarHost::of(this))
            host->show(QStringLiteral(
                           "Bildirim izni verilmedi. Sistem Ayarları'ndan uygulamaya bildirim izni vermeniz "
                           "gerekiyor."),
                       4000);
    rebuild();
}

}  // namespace davo
