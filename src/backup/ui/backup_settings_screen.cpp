/*
 * Shows and edits the backup settings (destinations, password, automatic schedule) and starts
 * backups at once. rebuild() draws the whole page from the repository and passwordSet_;
 * destination and frequency edits write through guardedWrite() and then rebuild, so the page shows
 * what is stored even if the write failed. Manual and automatic runs share writeBackupTo(), which
 * passes cloudWithoutPasswordGate() first, then writes under a busy dialog and shows a result per
 * destination. With no manual destination, backupDatabase() saves to a file the user picks. The
 * coroutines that write hold the screen in a QPointer, since it can go while they are suspended.
 */
#include "backup/ui/backup_settings_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "backup/auto_backup_settings_repository.h"
#include "backup/backup_actions.h"
#include "backup/backup_password.h"
#include "backup/ui/add_backup_destination_dialog.h"
#include "backup/ui/backup_busy_dialog.h"
#include "backup/ui/backup_password_dialog.h"
#include "backup/ui/backup_restore_screen.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/settings_rows.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/file_dialog_seam.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kBusyText = QStringLiteral("Yedek hazırlanıyor...");
const QString kBusyKey = QStringLiteral("backup-progress");
const QString kDestinationFailure = QStringLiteral("Yedekleme konumu kaydedilemedi");

enum class CloudChoice { setPassword, plainOnce, cancel };

// True when at least one destination took the backup; an empty list gives false.
bool anySuccess(const QList<BackupWriteResult>& results) {
    return std::any_of(results.cbegin(), results.cend(),
                       [](const BackupWriteResult& r) { return r.outcome == BackupWriteOutcome::success; });
}

// The pointer is null once the dialog has closed and deleted itself, so calling this a second time
// does no harm.
void finishBusy(const QPointer<BackupBusyDialog>& busy) {
    if (busy) busy->finish();
}

CloudChoice askCloudChoice(QWidget* context, const QList<BackupDestination>& cloud) {
    DialogFrame dialog(context, QStringLiteral("Şifresiz bulut yedeği"));
    dialog.setObjectName("backup-cloud-confirm");
    dialog.content()->addWidget(
        kit::iconLabel(&dialog, QStringLiteral("lock_open"), currentTheme().scheme.error, 32, 0), 0,
        Qt::AlignLeft);
    auto* text = new QLabel(cloudQuestionText(cloud), &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    text->setMaximumWidth(480);
    dialog.content()->addWidget(text);
    // Starts as cancel and is changed just by the two answer buttons, so another way out of the
    // dialog leads to no backup.
    CloudChoice choice = CloudChoice::cancel;
    QPushButton* cancel = dialog.addCancelButton();
    cancel->setObjectName("backup-cloud-cancel");
    QPushButton* once = dialog.addFilledButton(QStringLiteral("Bu kez şifresiz kaydet"), false);
    once->setObjectName("backup-cloud-once");
    setRole(once, "textButton");
    once->setDefault(false);
    QObject::connect(once, &QPushButton::clicked, &dialog, [&] {
        choice = CloudChoice::plainOnce;
        dialog.accept();
    });
    QPushButton* password = dialog.addFilledButton(QStringLiteral("Parola belirle"), false);
    password->setObjectName("backup-cloud-dialog-password");
    QObject::connect(password, &QPushButton::clicked, &dialog, [&] {
        choice = CloudChoice::setPassword;
        dialog.accept();
    });
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return CloudChoice::cancel;
    return choice;
}

}  // namespace

BackupSettingsScreen::BackupSettingsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("backup-settings-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(QStringLiteral("Yedekleme"), this);
    outer->addWidget(page_);
    // Comes before rebuild(), which reads passwordSet_ for the cloud banner and for the password
    // tile.
    loadPasswordState();
    rebuild();
}

// Updates what the page believes about the password. A store that reports itself unavailable
// counts as set, so the page does not warn about unencrypted backups; another read failure is
// logged and leaves passwordSet_ as it was.
void BackupSettingsScreen::loadPasswordState() {
    try {
        passwordSet_ = backupPasswordStore().read().has_value();
    } catch (const BackupPasswordUnavailable&) {
        passwordSet_ = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Yedek parolası okunamadı:" << userText(e);
    }
}

// Read afresh from the repository on each call. A failure is logged and answered with an empty
// list, which callers treat as no destinations.
QList<BackupDestination> BackupSettingsScreen::destinations() const {
    try {
        return AutoBackupSettingsRepository().destinations();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Yedekleme konumları okunamadı:" << userText(e);
        return {};
    }
}

void BackupSettingsScreen::rebuild() {
    QVBoxLayout* col = page_->column();
    clearLayout(col);
    QWidget* body = page_->body();
    const QList<BackupDestination> all = destinations();
    QList<BackupDestination> manual;
    QList<BackupDestination> automatic;
    QList<BackupDestination> cloud;
    // One destination can land in several lists. With no password set, a synced one with Manuel on
    // and Otomatik off goes into manual and cloud; with both switches off it goes into none of
    // them and causes no warning.
    for (const BackupDestination& d : all) {
        if (d.manualEnabled) manual << d;
        if (d.autoEnabled) automatic << d;
        if (passwordSet_ == false && d.isCloudSynced() && (d.manualEnabled || d.autoEnabled)) cloud << d;
    }

    if (!cloud.isEmpty()) col->addWidget(cloudWarningBanner(cloud));

    auto* now = new SettingsTile(QStringLiteral("backup-now"), QStringLiteral("backup"),
                                 QStringLiteral("Veritabanını Yedekle"), backupNowSubtitle(manual), body);
    connect(now, &SettingsTile::clicked, this, [this] { backupDatabase(); });
    col->addWidget(now);

    auto* restore = new SettingsTile(
        QStringLiteral("backup-restore"), QStringLiteral("restore"),
        QStringLiteral("Yedekten Geri Yükle (Eski Versiyona Dön)"),
        QStringLiteral("Otomatik yedeklerden birine ya da seçeceğiniz bir .zip yedeğine döner"), body);
    restore->setTrailing(kit::iconLabel(restore, QStringLiteral("chevron_right"),
                                        currentTheme().scheme.onSurfaceVariant, 22, 0));
    connect(restore, &SettingsTile::clicked, this, &BackupSettingsScreen::openRestore);
    col->addWidget(restore);

    const bool set = passwordSet_ == true;
    auto* password = new SettingsTile(
        QStringLiteral("backup-password"), set ? QStringLiteral("lock") : QStringLiteral("lock_open"),
        QStringLiteral("Yedek parolası"),
        set ? QStringLiteral("Açık: yedek .zip dosyaları AES ile şifreleniyor")
            : QStringLiteral("Kapalı: yedek .zip dosyaları şifresiz, kopyalayan herkes açabilir"),
        body);
    connect(password, &SettingsTile::clicked, this, &BackupSettingsScreen::setBackupPassword);
    col->addWidget(password);

    col->addSpacing(8);
    col->addWidget(new SettingsSectionHeader(QStringLiteral("Yedekleme konumları"), body));
    auto* about = bodyText(
        QStringLiteral(
            "Bulut hesabı (Google Drive/OneDrive/iCloud Drive masaüstü uygulamasının klasörü), bu "
            "bilgisayarda bir klasör ya da harici disk/flash bellek — istediğiniz kadar ekleyin. Her konum "
            "için \"Manuel\" (Veritabanını Yedekle ile) ve \"Otomatik\" (zamanlanmış) yazma ayrı ayrı "
            "açılır."),
        body);
    setRole(about, "muted");
    setRelativeFont(about, {0.9});
    col->addWidget(about);
    for (const BackupDestination& d : all) col->addWidget(destinationCard(d));
    auto* add = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary),
                                QStringLiteral("Konum Ekle"), body);
    add->setObjectName("backup-dest-add");
    setRole(add, "outlined");
    connect(add, &QPushButton::clicked, this, &BackupSettingsScreen::addBackupDestination);
    col->addWidget(add, 0, Qt::AlignLeft);

    // The schedule and its run button need an automatic destination to act on; switching the last
    // one off removes the section at the next rebuild.
    if (!automatic.isEmpty()) {
        col->addSpacing(8);
        col->addWidget(autoSection());
    }
    col->addStretch(1);
}

// Reads the stored settings and builds the two tiles from them. The frequency starts at
// kDefaultFrequencyDays, which stands if its read fails. If frequencyDays() succeeds and
// lastBackupAt() throws, the read frequency is kept and the last backup shows as not taken yet.
QWidget* BackupSettingsScreen::autoSection() {
    QWidget* body = page_->body();
    auto* section = new QWidget(body);
    section->setObjectName("backup-auto-section");
    auto* col = new QVBoxLayout(section);
    col->setContentsMargins(0, 0, 0, 0);
    const AutoBackupSettingsRepository settings;
    int days = AutoBackupSettingsRepository::kDefaultFrequencyDays;
    std::optional<QDateTime> last;
    try {
        days = settings.frequencyDays();
        last = settings.lastBackupAt();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Otomatik yedek ayarları okunamadı:" << userText(e);
    }

    auto* frequency = new SettingsTile(QStringLiteral("backup-frequency-tile"), QStringLiteral("timer"),
                                       QStringLiteral("Otomatik Yedekleme Sıklığı"), QString(), section);
    auto* choice = new QComboBox(frequency);
    choice->setObjectName("backup-frequency");
    const QList<std::pair<QString, int>> options{
        {QStringLiteral("Günlük"), 1}, {QStringLiteral("Haftalık"), 7}, {QStringLiteral("Aylık"), 30}};
    for (const auto& [text, value] : options) choice->addItem(text, value);
    // A stored 7 is found at index 1. A stored 14 is not among 1, 7 and 30, so findData() gives
    // -1, "14 gün" is appended as the fourth entry and index becomes 3. Without the extra entry
    // the box would show no selection.
    int index = choice->findData(days);
    if (index < 0) {
        choice->addItem(QStringLiteral("%1 gün").arg(days), days);
        index = choice->count() - 1;
    }
    choice->setCurrentIndex(index);
    // activated comes from the user's pick and not from setCurrentIndex(), so drawing the box does
    // not write the setting and rebuild in a circle.
    connect(choice, &QComboBox::activated, this,
            [this, choice](int i) { setAutoBackupFrequency(choice->itemData(i).toInt()); });
    frequency->setTrailing(choice);
    col->addWidget(frequency);

    auto* lastTile = new SettingsTile(
        QStringLiteral("backup-last-auto"), QStringLiteral("history"), QStringLiteral("Son Otomatik Yedek"),
        last ? formatDateTimeLong(*last) : QStringLiteral("Henüz yedek alınmadı"), section);
    auto* run = new QPushButton(QStringLiteral("Şimdi Al"), lastTile);
    run->setObjectName("backup-auto-now");
    setRole(run, "textButton");
    connect(run, &QPushButton::clicked, this, [this] { runAutoDestinationsNow(); });
    lastTile->setTrailing(run);
    col->addWidget(lastTile);
    return section;
}

// The button opens the same password dialog as the password tile; once a password is set,
// rebuild() puts no destination into its cloud list and the banner is gone.
QWidget* BackupSettingsScreen::cloudWarningBanner(const QList<BackupDestination>& cloud) {
    const ColorScheme& s = currentTheme().scheme;
    auto* banner = new QFrame(page_->body());
    banner->setObjectName("backup-cloud-unencrypted-warning");
    // The selector picks this frame by its object name, so the background does not spread to the
    // labels and the button inside. The name here and in setObjectName() must stay the same.
    banner->setStyleSheet(
        QStringLiteral("#backup-cloud-unencrypted-warning { background: %1; border-radius: 12px; }")
            .arg(s.errorContainer.name()));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(14, 12, 12, 12);
    row->addWidget(kit::iconLabel(banner, QStringLiteral("warning_amber"), s.onErrorContainer, 22, 0), 0,
                   Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("Bulut yedekleri şifresiz"), banner);
    setRelativeFont(title, {1.0, QFont::Black});
    kit::setTextColor(title, s.onErrorContainer);
    auto* text = bodyText(cloudBannerText(cloud), banner);
    text->setObjectName("backup-cloud-unencrypted-text");
    kit::setTextColor(text, s.onErrorContainer);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    auto* button = new QPushButton(MaterialIcons::icon(QStringLiteral("lock"), s.onError, 18),
                                   QStringLiteral("Parola belirle"), banner);
    button->setObjectName("backup-cloud-set-password");
    setRole(button, "filled");
    QPalette red = button->palette();
    red.setColor(QPalette::Button, s.error);
    red.setColor(QPalette::ButtonText, s.onError);
    button->setPalette(red);
    connect(button, &QPushButton::clicked, this, &BackupSettingsScreen::setBackupPassword);
    row->addWidget(button, 0, Qt::AlignVCenter);
    return banner;
}

// Draws one destination with its menu, path and two switches. The handlers capture `d` by value:
// it refers to an element of a list local to rebuild(), which is gone by the time the user clicks.
QWidget* BackupSettingsScreen::destinationCard(const BackupDestination& d) {
    const ColorScheme& s = currentTheme().scheme;
    // Tested at each draw, so a disk plugged in later shows as present after the next rebuild, not
    // by itself.
    const bool present = QFileInfo(d.path).isDir();
    auto* holder = new QWidget(page_->body());
    holder->setObjectName(QStringLiteral("backup-dest-exists-%1-%2").arg(d.id, d.path));
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* card = kit::card(holder, QStringLiteral("backup-dest-row-") + d.id);
    holderLayout->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 10, 8, 10);
    col->setSpacing(4);

    auto* first = new QHBoxLayout();
    first->addWidget(kit::iconLabel(card, backupKindIcon(d.kind), s.primary, 22, 0));
    auto* label = new QLabel(d.label, card);
    label->setObjectName(QStringLiteral("backup-dest-label-") + d.id);
    setRelativeFont(label, {1.0, QFont::Bold});
    auto* kind = new QLabel(backupKindTitle(d.kind), card);
    setRole(kind, "muted");
    setRelativeFont(kind, {0.85});
    first->addWidget(label);
    first->addWidget(kind);
    first->addStretch(1);
    auto* menuButton = new QToolButton(card);
    menuButton->setObjectName(QStringLiteral("backup-dest-menu-") + d.id);
    menuButton->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), s.onSurfaceVariant, 20));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    auto* menu = new QMenu(menuButton);
    QAction* update = menu->addAction(QStringLiteral("Yolu Güncelle"));
    update->setObjectName(QStringLiteral("backup-dest-update-") + d.id);
    QAction* remove = menu->addAction(QStringLiteral("Kaldır"));
    remove->setObjectName(QStringLiteral("backup-dest-delete-") + d.id);
    connect(update, &QAction::triggered, this, [this, d] { updateDestinationPath(d); });
    connect(remove, &QAction::triggered, this, [this, d] { removeBackupDestination(d); });
    menuButton->setMenu(menu);
    first->addWidget(menuButton);
    col->addLayout(first);

    if (present) {
        auto* path = new QLabel(d.path, card);
        path->setObjectName(QStringLiteral("backup-dest-path-") + d.id);
        setRole(path, "muted");
        setRelativeFont(path, {0.85});
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        path->setMinimumWidth(40);
        // Ignored lets the layout make the label narrower than its text, down to the minimum of
        // 40; a long path would otherwise force the page wide.
        path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        col->addWidget(path);
    } else {
        auto* missingRow = new QHBoxLayout();
        missingRow->addWidget(kit::iconLabel(card, QStringLiteral("warning_amber"), s.error, 18, 0), 0,
                              Qt::AlignTop);
        auto* missing =
            new QLabel(QStringLiteral("Bulunamadı: %1 — bağlı/açık mı, yolu değişmiş olabilir mi kontrol "
                                      "edin; \"Yolu Güncelle\" ile düzeltin.")
                           .arg(d.path),
                       card);
        missing->setObjectName(QStringLiteral("backup-dest-missing-") + d.id);
        missing->setWordWrap(true);
        kit::setTextColor(missing, s.error);
        setRelativeFont(missing, {0.85});
        missingRow->addWidget(missing, 1);
        col->addLayout(missingRow);
    }

    auto* switches = new QHBoxLayout();
    auto* manual = new QCheckBox(QStringLiteral("Manuel"), card);
    manual->setObjectName(QStringLiteral("backup-dest-manual-") + d.id);
    manual->setChecked(d.manualEnabled);
    auto* automatic = new QCheckBox(QStringLiteral("Otomatik"), card);
    automatic->setObjectName(QStringLiteral("backup-dest-auto-") + d.id);
    automatic->setChecked(d.autoEnabled);
    // Connected after setChecked() above: toggled also fires on changes made by code, so an
    // earlier connection would write the destination and rebuild while the card is still being
    // built.
    connect(manual, &QCheckBox::toggled, this, [this, d](bool on) { setDestinationManual(d, on); });
    connect(automatic, &QCheckBox::toggled, this, [this, d](bool on) { setDestinationAuto(d, on); });
    switches->addWidget(manual);
    switches->addWidget(automatic);
    switches->addStretch(1);
    col->addLayout(switches);
    return holder;
}

// The whole record is written as the card held it, with one flag changed. The rebuild runs even
// when the write failed and puts the switch back to the stored value.
void BackupSettingsScreen::setDestinationManual(const BackupDestination& destination, bool on) {
    BackupDestination changed = destination;
    changed.manualEnabled = on;
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().updateDestination(changed); }, kDestinationFailure);
    rebuild();
}

// Works as setDestinationManual() does, for the scheduled side. The rebuild also adds or removes
// the automatic section when this was the first or the last automatic destination.
void BackupSettingsScreen::setDestinationAuto(const BackupDestination& destination, bool on) {
    BackupDestination changed = destination;
    changed.autoEnabled = on;
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().updateDestination(changed); }, kDestinationFailure);
    rebuild();
}

void BackupSettingsScreen::updateDestinationPath(const BackupDestination& destination) {
    QPointer<BackupSettingsScreen> self(this);
    const std::optional<QString> folder =
        FileDialogSeam::instance().folder(destination.label + QStringLiteral(" İçin Yeni Klasör Seç"));
    // None means the folder choice was cancelled, and the old path stays. The screen is tested
    // too, because it may have gone while the folder dialog was open.
    if (!folder || !self) return;
    BackupDestination changed = destination;
    changed.path = *folder;
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().updateDestination(changed); }, kDestinationFailure);
    rebuild();
}

void BackupSettingsScreen::removeBackupDestination(const BackupDestination& destination) {
    DialogFrame dialog(this, QStringLiteral("Konumu Kaldır"));
    dialog.setObjectName("backup-dest-remove-confirm");
    auto* text =
        new QLabel(QStringLiteral("\"%1\" yedekleme konumlarından kaldırılsın mı? Daha önce oraya yazılmış "
                                  "yedek dosyaları silinmez.")
                       .arg(destination.label),
                   &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addCancelButton();
    dialog.addFilledButton(QStringLiteral("Kaldır"));
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return;
    // Removal goes by id, so two destinations with the same label or folder are not confused.
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().removeDestination(destination.id); },
        QStringLiteral("Yedekleme konumu kaldırılamadı"));
    rebuild();
}

// Asks two questions in a row, kind with label and then the folder; cancelling either stores
// nothing.
void BackupSettingsScreen::addBackupDestination() {
    QPointer<BackupSettingsScreen> self(this);
    const auto answer = AddBackupDestinationDialog::ask(this);
    if (!answer || !self) return;
    const std::optional<QString> folder =
        FileDialogSeam::instance().folder(answer->second + QStringLiteral(" İçin Klasör Seç"));
    if (!folder || !self) return;
    BackupDestination d;
    // A fresh UUID names the destination from now on: removal and the card's object names use it,
    // while the path may change and a label may repeat.
    d.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    d.label = answer->second;
    d.kind = answer->first;
    d.path = *folder;
    // A new destination takes part in manual backups at once, but in automatic ones not until the
    // user switches that on.
    d.manualEnabled = true;
    d.autoEnabled = false;
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().addDestination(d); }, kDestinationFailure);
    rebuild();
}

// A false answer covers both cancelling and a failed save, so the page and passwordSet_ are then
// left alone.
void BackupSettingsScreen::setBackupPassword() {
    if (showBackupPasswordDialog(this)) {
        loadPasswordState();
        rebuild();
    }
}

void BackupSettingsScreen::openRestore() {
    // Tested at the click: for anyone but the device owner the tile does nothing.
    if (!AuthController::instance().isDeviceOwner()) return;
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    whenClosed(nav->push(new BackupRestoreScreen), this, [this] { rebuild(); });
}

// The rebuild after a failed write sets the box back to the stored frequency.
void BackupSettingsScreen::setAutoBackupFrequency(int days) {
    guardedWrite(
        this, [&] { AutoBackupSettingsRepository().setFrequencyDays(days); },
        QStringLiteral("Yedekleme sıklığı kaydedilemedi"));
    rebuild();
}

// Decides whether a backup to `targets` may start. Targets without a cloud one pass at once, and
// so does a set password; otherwise the user chooses. One cloud target is enough to hold up the
// whole run: cancelling also skips the local targets, since writeBackupTo() writes nothing after
// false.
bool BackupSettingsScreen::cloudWithoutPasswordGate(const QList<BackupDestination>& targets) {
    QList<BackupDestination> cloud;
    for (const BackupDestination& d : targets)
        if (d.isCloudSynced()) cloud << d;
    if (cloud.isEmpty()) return true;
    try {
        if (backupPasswordStore().read()) return true;
    } catch (const BackupPasswordUnavailable&) {
        // Unavailable counts as set here too, as in loadPasswordState(), so no question is asked.
        return true;
    }
    QPointer<BackupSettingsScreen> self(this);
    switch (askCloudChoice(this, cloud)) {
        case CloudChoice::plainOnce:
            return true;
        case CloudChoice::setPassword:
            if (!self) return false;
            setBackupPassword();
            // The password dialog may have been cancelled, its save may have failed, or the screen
            // may be gone. setBackupPassword() refreshes passwordSet_ after a saved change, so the
            // backup goes on when a password is now known to be set.
            return self && passwordSet_ == true;
        case CloudChoice::cancel:
            break;
    }
    return false;
}

void BackupSettingsScreen::showFailure(const std::exception_ptr& failure) {
    if (SnackBarHost* host = SnackBarHost::of(this))
        host->show(QStringLiteral("Yedekleme başarısız: ") + maskHomeDir(userText(failure)), 4000);
}

void BackupSettingsScreen::showResults(const QList<BackupWriteResult>& results) {
    const ColorScheme& s = currentTheme().scheme;
    DialogFrame dialog(this, QStringLiteral("Yedekleme Sonucu"));
    dialog.setObjectName("backup-results");
    for (const BackupWriteResult& r : results) {
        const bool ok = r.outcome == BackupWriteOutcome::success;
        auto* row = new QHBoxLayout();
        row->addWidget(kit::iconLabel(&dialog, ok ? QStringLiteral("check_circle") : QStringLiteral("error"),
                                      ok ? currentTheme().status.ok : s.error, 20, 0),
                       0, Qt::AlignTop);
        // A success names the destination; a failure adds its message, or nothing after the colon
        // if it has none.
        auto* text =
            new QLabel(ok ? r.destination.label + QStringLiteral(": kaydedildi")
                          : r.destination.label + QStringLiteral(": ") + r.message.value_or(QString()),
                       &dialog);
        text->setObjectName(QStringLiteral("backup-result-") + r.destination.id);
        text->setWordWrap(true);
        text->setMaximumWidth(480);
        if (!ok) kit::setTextColor(text, s.error);
        row->addWidget(text, 1);
        dialog.content()->addLayout(row);
    }
    dialog.addFilledButton(QStringLiteral("Tamam"));
    DialogSeam::exec(dialog);
}

// Destinations are read again at the click, not taken from the last rebuild. With no manual one
// the backup goes to a file the user picks; otherwise one call covers all the manual ones.
QCoro::Task<void> BackupSettingsScreen::backupDatabase() {
    QList<BackupDestination> manual;
    for (const BackupDestination& d : destinations())
        if (d.manualEnabled) manual << d;
    if (manual.isEmpty()) {
        QCoro::Task<void> picking = backupToPickedFile();
        co_await std::move(picking);
        co_return;
    }
    QCoro::Task<void> writing = writeBackupTo(manual, manualBackupFileName);
    co_await std::move(writing);
}

// Builds the backup first and asks where to save it second, so the user is not asked when the
// building fails. `prepared` must live until saveFile() returns, since that call is given its
// path.
QCoro::Task<void> BackupSettingsScreen::backupToPickedFile() {
    QPointer<BackupSettingsScreen> self(this);
    QPointer<BackupBusyDialog> busy = openBackupBusyDialog(this, kBusyText, kBusyKey);
    std::exception_ptr failure;
    try {
        QCoro::Task<PreparedBackup> building = PreparedBackup::build();
        const PreparedBackup prepared = co_await std::move(building);
        // The busy dialog is modal and has to close before the save dialog opens.
        finishBusy(busy);
        // One time serves both the suggested file name and the stored last backup, so the two
        // agree.
        const QDateTime now = Clock::now();
        const std::optional<QString> location =
            FileDialogSeam::instance().saveFile(QStringLiteral("Yedeği Kaydet"), pickedBackupFileName(now),
                                                {QStringLiteral("zip")}, prepared.path());
        // Cancelled: nothing is recorded as a backup, and the busy dialog is already finished.
        if (!location) co_return;
        // Recorded before the screen is tested, because the backup counts whether or not the
        // screen is still there.
        AutoBackupSettingsRepository().setLastBackupAt(now);
        if (self) {
            const SnackText snack = savedBackupSnack(*location);
            if (SnackBarHost* host = SnackBarHost::of(this)) host->show(snack.text, snack.durationMs);
            rebuild();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // A failure while building finds the busy dialog still open; a later one comes after it was
    // finished, which finishBusy() allows for.
    finishBusy(busy);
    if (self) showFailure(failure);
}

QCoro::Task<void> BackupSettingsScreen::runAutoDestinationsNow() {
    QList<BackupDestination> automatic;
    for (const BackupDestination& d : destinations())
        if (d.autoEnabled) automatic << d;
    if (automatic.isEmpty()) co_return;
    // writeBackupTo() calls the name function with the time and the scope; this name needs the
    // time alone, so the scope is dropped.
    QCoro::Task<void> writing =
        writeBackupTo(automatic, [](const QDateTime& at, BackupScope) { return autoNowBackupFileName(at); });
    co_await std::move(writing);
}

// One backup to each of `targets` with the busy dialog up, then what became of each; the backup
// time is kept once any of them took it.
QCoro::Task<void> BackupSettingsScreen::writeBackupTo(QList<BackupDestination> targets,
                                                      BackupFileName fileName) {
    QPointer<BackupSettingsScreen> self(this);
    // The gate comes before the busy dialog, since it may ask questions of its own. The screen can
    // go while it asks, hence the second test.
    if (!cloudWithoutPasswordGate(targets) || !self) co_return;
    QPointer<BackupBusyDialog> busy = openBackupBusyDialog(this, kBusyText, kBusyKey);
    std::exception_ptr failure;
    QList<BackupWriteResult> results;
    try {
        // Taken before the writing starts and used for both the file name and the stored time.
        const QDateTime now = Clock::now();
        const BackupScope scope = defaultBackupScope();
        QCoro::Task<QList<BackupWriteResult>> writing =
            backupToDestinations(targets, fileName(now, scope), scope);
        results = co_await std::move(writing);
        if (anySuccess(results)) AutoBackupSettingsRepository().setLastBackupAt(now);
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs on success and failure alike, and before the screen is tested, so the busy dialog does
    // not stay up when the screen is gone.
    finishBusy(busy);
    if (!self) co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    // The redraw comes before the dialog, so a new last backup time is already on the page behind
    // the results.
    rebuild();
    showResults(results);
}

}  // namespace davo
