/*
 * Lists the automatic backups and restores the one chosen, or a .zip picked by hand. The page is
 * redrawn whole: rebuild() clears the column and draws from found_, attachments_, loading_ and the
 * login state, so code that changes one of these calls rebuild() afterwards. The first showEvent()
 * starts the two loads, and until the backups are in, the list part shows a running bar. Both the
 * list buttons and the file picker end in restoreFromFile(), which reads the file's facts, asks
 * for confirmation, restores under a busy dialog and finally returns to the first screen.
 */
#include "backup/ui/backup_restore_screen.h"

#include <QDebug>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "backup/auto_backup_settings_repository.h"
#include "backup/ui/backup_busy_dialog.h"
#include "backup/ui/backup_password_dialog.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/pick_single_file.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

bool confirmRestore(QWidget* context, const QString& fileName, RestoreMode mode,
                    const std::optional<BackupFacts>& facts) {
    DialogFrame dialog(context, QStringLiteral("Dikkat: Eski Versiyona Dön"));
    dialog.setObjectName("geri-yukle-onay");
    auto* text = new QLabel(restoreConfirmationText(fileName, mode, facts), &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    text->setMaximumWidth(520);
    dialog.content()->addWidget(text);
    QPushButton* no = dialog.addCancelButton();
    QPushButton* yes = dialog.addFilledButton(QStringLiteral("Geri Yükle"));
    yes->setObjectName("geri-yukle-onayla");
    QPalette red = yes->palette();
    red.setColor(QPalette::Button, currentTheme().scheme.error);
    red.setColor(QPalette::ButtonText, currentTheme().scheme.onError);
    yes->setPalette(red);
    // Enter keeps the data: replacing it takes a deliberate click.
    yes->setDefault(false);
    no->setDefault(true);
    no->setFocus();
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

// Where the backups are: the first backup folder the user chose that is there.
QString backupFolder() {
    try {
        // Destinations are tried in the order the repository gives them; if the first is on a disk
        // that is not plugged in and the second exists, the second is returned.
        for (const BackupDestination& d : AutoBackupSettingsRepository().destinations())
            if (!d.path.isEmpty() && QFileInfo(d.path).isDir()) return d.path;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Yedekleme konumları okunamadı:" << userText(e);
    }
    // Reached when no destination's folder is there or the destinations could not be read.
    return {};
}

void showSummary(QWidget* context, const BackupRestoreSummary& summary) {
    DialogFrame dialog(context, QStringLiteral("Geri Yükleme Tamamlandı"));
    dialog.setObjectName("geri-yukle-ozet");
    auto* text = new QLabel(restoreSummaryText(summary), &dialog);
    text->setObjectName("dialog-message");
    text->setWordWrap(true);
    dialog.content()->addWidget(text);
    dialog.addFilledButton(QStringLiteral("Tamam"));
    DialogSeam::exec(dialog);
}

}  // namespace

BackupRestoreScreen::BackupRestoreScreen(RestoreMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    setObjectName("backup-restore-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(QStringLiteral("Eski Versiyona Dön"), this);
    outer->addWidget(page_);
    // Login and logout can swap the list for the login prompt and back, so normal mode redraws on
    // each change. Recovery mode never looks at the user, so it needs no connection.
    if (mode_ == RestoreMode::normal)
        connect(&AuthController::instance(), &AuthController::changed, this, &BackupRestoreScreen::rebuild);
    // Draws the first state: loading_ is still true, so unless the login prompt is due the page
    // has its running bar before the backups are looked for.
    rebuild();
}

void BackupRestoreScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent() comes again whenever the screen is hidden and shown; the flag keeps the loads to
    // the first time.
    if (started_) return;
    started_ = true;
    // Both loads start once the screen is on, each rebuilding it when done.
    QTimer::singleShot(0, this, [this] {
        loadAutoBackups();
        loadAttachmentStats();
    });
}

// Runs on the window's thread and ends with a redraw. A failed search is logged and leaves the
// list empty, and loading_ still falls, so the running bar goes away.
void BackupRestoreScreen::loadAutoBackups() {
    loading_ = true;
    QList<FoundBackupFile> files;
    try {
        files = findAutoBackups(AutoBackupSettingsRepository().destinations());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Otomatik yedekler okunamadı:" << userText(e);
    }
    found_ = files;
    loading_ = false;
    rebuild();
}

// attachments_ stays unset until this runs, and addList() leaves the attachment line out
// meanwhile.
void BackupRestoreScreen::loadAttachmentStats() {
    attachments_ = attachmentStats();
    rebuild();
}

// Clearing first matters: the column keeps what it holds, so a second call would otherwise append
// the whole page under the old one.
void BackupRestoreScreen::rebuild() {
    QVBoxLayout* col = page_->column();
    clearLayout(col);
    QWidget* body = page_->body();
    const ColorScheme& s = currentTheme().scheme;

    if (mode_ == RestoreMode::normal && !AuthController::instance().currentUser()) {
        col->addStretch(1);
        auto* lock = kit::iconLabel(body, QStringLiteral("lock"), s.primary, 56, 0);
        lock->setAlignment(Qt::AlignCenter);
        auto* text = bodyText(QStringLiteral("Eski bir yedeğe dönmek için giriş yapmalısınız."), body);
        text->setObjectName("backup-restore-login-text");
        text->setAlignment(Qt::AlignCenter);
        auto* login = new QPushButton(QStringLiteral("Giriş Yap"), body);
        login->setObjectName("backup-restore-login");
        setRole(login, "filled");
        connect(login, &QPushButton::clicked, this, &BackupRestoreScreen::openLogin);
        col->addWidget(lock);
        col->addWidget(text);
        col->addWidget(login, 0, Qt::AlignHCenter);
        col->addStretch(2);
        // Without a user the page ends here, with no list and no file picker. The stretches of 1
        // above and 2 below put a third of the free height over the prompt, so it sits a little
        // above the middle.
        return;
    }
    addList();
}

void BackupRestoreScreen::addList() {
    QVBoxLayout* col = page_->column();
    QWidget* body = page_->body();
    const ColorScheme& s = currentTheme().scheme;

    QHBoxLayout* infoRow = nullptr;
    QFrame* info = kit::card(body, QStringLiteral("backup-restore-info"), &infoRow);
    infoRow->addWidget(kit::iconLabel(info, QStringLiteral("info_outline"), s.primary, 22, 0));
    auto* infoText = bodyText(
        QStringLiteral(
            "Yakın zamandaki bir değişikliği/güncellemeyi beğenmediyseniz, aşağıdan bir yedeğe "
            "dönebilirsiniz. Adında \"kisisel\" yazan yedekler yalnız sizin verinizi (kayıtlar, şerhler, "
            "taslaklar) geri yükler; referans içeriğe dokunmaz. Tam yedekler menü ve notları da seçilen "
            "yedekteki haline döndürür — o tarihten sonraki değişiklikler kaybolur."),
        info);
    infoText->setObjectName("backup-restore-info-text");
    infoRow->addWidget(infoText, 1);
    col->addWidget(info);

    if (attachments_) {
        if (const std::optional<QString> line = attachmentLine(attachments_->first, attachments_->second)) {
            auto* row = new QWidget(body);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(4, 0, 4, 0);
            h->addWidget(kit::iconLabel(row, QStringLiteral("attach_file"), s.onSurfaceVariant, 18, 0));
            auto* text = bodyText(*line, row);
            text->setObjectName("backup-restore-attachments");
            h->addWidget(text, 1);
            col->addWidget(row);
        }
    }

    auto* pick = new QPushButton(MaterialIcons::icon(QStringLiteral("folder_open"), s.primary),
                                 QStringLiteral("Başka Bir Yedek Dosyası Seç (.zip)"), body);
    pick->setObjectName("backup-restore-pick");
    setRole(pick, "outlined");
    connect(pick, &QPushButton::clicked, this, &BackupRestoreScreen::pickOtherFile);
    col->addWidget(pick, 0, Qt::AlignLeft);

    auto* heading = new QLabel(QStringLiteral("Otomatik Yedekler"), body);
    heading->setObjectName("backup-restore-heading");
    setRelativeFont(heading, {1.15, QFont::DemiBold});
    col->addSpacing(8);
    col->addWidget(heading);

    if (loading_) {
        auto* bar = new QProgressBar(body);
        bar->setObjectName("backup-restore-loading");
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        col->addWidget(bar);
        col->addStretch(1);
        return;
    }
    // Asked anew on each draw, since the destinations may have changed after found_ was loaded.
    bool anyDestination = false;
    try {
        anyDestination = !AutoBackupSettingsRepository().destinations().isEmpty();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Yedekleme konumları okunamadı:" << userText(e);
    }
    // Two reasons for an empty list get two texts: destinations exist but no backup was found, or
    // no destination is set. With no destination, found_ is not shown even if it still has files
    // from the earlier load.
    if (!anyDestination || found_.isEmpty()) {
        auto* empty = bodyText(anyDestination ? QStringLiteral("Henüz otomatik yedek alınmadı.")
                                              : QStringLiteral("Hiç yedekleme konumu ayarlanmamış. Ayarlar → "
                                                               "Yedekleme Konumları'ndan ekleyebilirsiniz."),
                               body);
        empty->setObjectName("backup-restore-empty");
        setRole(empty, "muted");
        col->addWidget(empty);
        col->addStretch(1);
        return;
    }
    for (int i = 0; i < found_.size(); ++i) {
        const FoundBackupFile& file = found_.at(i);
        QHBoxLayout* h = nullptr;
        QFrame* row = kit::card(body, QStringLiteral("backup-restore-file-%1").arg(i), &h);
        h->addWidget(kit::iconLabel(row, QStringLiteral("history"), s.primary, 24, 0));
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(
            formatDateLong(file.modified) + QStringLiteral(" · ") + formatTime(file.modified), row);
        title->setObjectName("backup-restore-file-title");
        setRelativeFont(title, {1.0, QFont::DemiBold});
        auto* subtitle = new QLabel(
            file.destination.label + QStringLiteral(" · ") + mebibytesText(file.size) + QStringLiteral(" MB"),
            row);
        subtitle->setObjectName("backup-restore-file-subtitle");
        setRole(subtitle, "muted");
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts, 1);
        auto* restore = new QPushButton(QStringLiteral("Geri Yükle"), row);
        restore->setObjectName("backup-restore-file-restore");
        setRole(restore, "textButton");
        // Capturing the path by value keeps the click handler independent of found_ and of this
        // loop's reference.
        const QString path = file.path;
        connect(restore, &QPushButton::clicked, this, [this, path] { restoreFromFile(path); });
        h->addWidget(restore);
        col->addWidget(row);
    }
    col->addStretch(1);
}

void BackupRestoreScreen::openLogin() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // The outcome of the login screen is not looked at; rebuild() reads the current user again.
    whenClosed(nav->push(ModuleScreens::make(QStringLiteral("login"))), this, [this] { rebuild(); });
}

void BackupRestoreScreen::pickOtherFile() {
    const std::optional<PickedFile> picked = pickSingleFile({FilePickType::custom,
                                                             {QStringLiteral("zip")},
                                                             QStringLiteral("Yedek Dosyasını Seç"),
                                                             backupFolder()});
    if (!picked || !picked->path || picked->path->isEmpty()) return;
    restoreFromFile(*picked->path);
}

QCoro::Task<void> BackupRestoreScreen::restoreFromFile(QString path) {
    // The coroutine can outlive the screen, which may be destroyed during a co_await or a dialog,
    // so `self` is tested before `this` is used again.
    QPointer<BackupRestoreScreen> self(this);
    // What the backup is, before the question: a password it needs is asked for first.
    QCoro::Task<BackupFactsRead> reading = readFactsAskingPassword(this, path);
    const BackupFactsRead read = co_await std::move(reading);
    // Giving up at the password prompt ends everything before the confirmation. An unreadable file
    // does not: it goes on to the question with empty facts.
    if (!self || read.gaveUp) co_return;
    if (!confirmRestore(this, QFileInfo(path).fileName(), mode_, read.facts) || !self) co_return;
    QPointer<SnackBarHost> host = SnackBarHost::of(this);
    QPointer<BackupBusyDialog> progress = openBackupBusyDialog(this, QStringLiteral("Geri yükleniyor..."),
                                                               QStringLiteral("geri-yukle-ilerleme"));

    std::optional<BackupRestoreSummary> summary;
    std::exception_ptr failure;
    try {
        QCoro::Task<std::optional<BackupRestoreSummary>> restoring =
            restoreBackupFileAskingPassword(this, path, mode_, read.password);
        summary = co_await std::move(restoring);
    } catch (...) {
        // Kept rather than handled here, so that the busy dialog is finished on the one path that
        // success and failure share.
        failure = std::current_exception();
    }
    // Comes before the test of `self`: the dialog is opened over the window, not the screen, and
    // could stand on after the screen is gone.
    if (progress) progress->finish();
    if (!self) co_return;
    if (failure) {
        if (host)
            host->show(QStringLiteral("Geri yükleme başarısız: ") + maskHomeDir(userText(failure)), 4000);
        co_return;
    }
    // No summary and no failure means the restore was given up without an error; the screen stays
    // as it was.
    if (!summary) co_return;
    showSummary(this, *summary);
    if (!self) co_return;
    // Reached after a finished restore alone: failure and giving up return earlier and keep this
    // screen open.
    if (Navigator* nav = Navigator::of(this)) nav->popToFirst();
}

}  // namespace davo
