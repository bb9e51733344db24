/*
 * Shows the state of the data pack, and installs, updates and removes packs through
 * DataPackService. The constructor builds the fixed frame once; loadBundled() reads the service
 * into member snapshots, and rebuild() redraws three variable areas from them. Installs are handed
 * to run() as a job, while check() and downloadAllDocuments() are coroutines of their own. These
 * three set busy_ for as long as they last and hold the screen through a QPointer, because it may
 * be closed while they wait. The results then go back into the snapshots or into a snack bar.
 */
#include "datapacks/ui/data_pack_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "accounts/auth_controller.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/user_text.h"
#include "datapacks/data_pack_errors.h"
#include "datapacks/data_pack_view.h"
#include "datapacks/remote_notice_service.h"
#include "drugs/paid_drug_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {

// The counts of the installed data: menus, content items with code-list entries, drugs.
QString installedCounts() {
    // Both start at zero because the block below can stop halfway. If the menu count succeeds with
    // 12 and the content store then throws, the line reads 12 menus and 0 contents: the sum is
    // assigned only when both of its parts were read.
    qint64 menus = 0;
    qint64 contents = 0;
    try {
        menus = MainBoxes::menu().length();
        contents = ContentStore::length() + CodeListStore::totalEntries();
    } catch (const std::exception&) {
        // A store that is not open counts nothing.
    }
    const QString drugBox = QStringLiteral("paid_drugs");
    // An open drug box is counted directly; only without it is the repository's list asked for its
    // size.
    const qint64 drugs = BoxStore::isBoxOpen(drugBox) ? BoxStore::box(drugBox).length()
                                                      : PaidDrugRepository::instance().drugs().size();
    return QStringLiteral("%1 menü · %2 içerik · %3 ilaç").arg(menus).arg(contents).arg(drugs);
}

QString errorText(const std::exception& e) {
    return userText(e);
}

// A dialog of the program's frame with a text; true when the filled button was chosen.
bool ask(QWidget* context, const QString& key, const QString& title, const QString& text,
         const QString& confirm) {
    // The frame lives on the stack, so the dialog and its body label are gone when the function
    // returns. The event loop keeps running while the question is open, so service signals can
    // rebuild the screen behind it before the answer arrives.
    DialogFrame dialog(context, title);
    dialog.setObjectName(key);
    auto* body = new QLabel(text, &dialog);
    body->setObjectName(QStringLiteral("dialog-text"));
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    dialog.content()->addWidget(body);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    dialog.addFilledButton(confirm);
    return DialogSeam::exec(dialog) == QDialog::Accepted;
}

}  // namespace

DataPackScreen::DataPackScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("data-pack-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QStringLiteral("Veri Paketi"), 760);
    column->setSpacing(10);

    // The variable areas each get a host widget with its own layout. rebuild() can empty those
    // layouts without touching the progress box, the address field or the check button between
    // them.
    auto* topHost = new QWidget(this);
    top_ = new QVBoxLayout(topHost);
    top_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(topHost);

    progressBox_ = new QWidget(this);
    progressBox_->setObjectName("pack-progress");
    auto* progressCol = new QVBoxLayout(progressBox_);
    progressCol->setContentsMargins(0, 0, 0, 0);
    busyLabel_ = new QLabel(progressBox_);
    busyLabel_->setObjectName("pack-busy-label");
    bar_ = new QProgressBar(progressBox_);
    bar_->setObjectName("pack-progress-bar");
    bar_->setTextVisible(false);
    bar_->setMaximumHeight(6);
    progressCol->addWidget(busyLabel_);
    progressCol->addWidget(bar_);
    progressBox_->hide();
    column->addWidget(progressBox_);

    auto* middleHost = new QWidget(this);
    middle_ = new QVBoxLayout(middleHost);
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(10);
    column->addWidget(middleHost);

    column->addSpacing(8);
    column->addWidget(kit::heading(QStringLiteral("İnternetten güncelleme"), this));
    column->addWidget(kit::mutedText(
        QStringLiteral("Yeni sürüm varsa indirilir, sağlama toplamı doğrulanır ve kurulur."), this));
    auto* urlLabel = new QLabel(QStringLiteral("Manifest adresi"), this);
    column->addWidget(urlLabel);
    url_ = new QLineEdit(DataPackService::instance().remoteManifestUrl(), this);
    url_->setObjectName("pack-url");
    // The field only displays an address and cannot be edited. Checks and remote installs take
    // theirs from effectiveUrl(), so changing the text here would not redirect them.
    url_->setEnabled(false);
    url_->setPlaceholderText(QStringLiteral("https://…/manifest.json"));
    url_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    urlLabel->setBuddy(url_);
    column->addWidget(url_);
    auto* help = kit::mutedText(
        QStringLiteral("Adres uygulamanın yayın adresine sabittir; güncellemeyi buradan alırsınız."), this);
    // Caps the help text at two lines and 4 pixels of slack: with a line spacing of 16 that is 16
    // * 2 + 4 = 36.
    help->setMaximumHeight(help->fontMetrics().lineSpacing() * 2 + 4);
    column->addWidget(help);
    checkButton_ = new QPushButton(QStringLiteral("Güncellemeyi denetle"), this);
    checkButton_->setObjectName("pack-check");
    setRole(checkButton_, "outlined");
    connect(checkButton_, &QPushButton::clicked, this, [this] { check(); });
    column->addWidget(checkButton_, 0, Qt::AlignLeft);
    message_label_ = kit::mutedText(QString(), this, QStringLiteral("pack-message"));
    message_label_->hide();
    column->addWidget(message_label_);

    auto* bottomHost = new QWidget(this);
    bottom_ = new QVBoxLayout(bottomHost);
    bottom_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bottomHost);
    column->addStretch(1);

    DataPackService& service = DataPackService::instance();
    // A service signal redraws from the snapshots and does not reread the catalogue, the newer
    // bundled pack or the pending documents; that takes loadBundled(). With `this` as context the
    // connections end with the screen.
    connect(&service, &DataPackService::changed, this, [this] { rebuild(); });
    // The signed-in user matters to the cards, as the remove button is offered to the device owner
    // only.
    connect(&AuthController::instance(), &AuthController::changed, this, [this] { rebuild(); });
    whenThemeChanges(this, [this] { rebuild(); });
    // No data host set: the screen says so at once instead of offering a check that cannot run.
    if (effectiveUrl().isEmpty()) message_ = kServiceNotConfigured;
    // Has to come last: it ends in rebuild(), which uses the three layouts, the message label and
    // the check button created above, and shows the message set just before.
    loadBundled();
}

// Static, so the jobs given to run() can call it without holding on to the screen.
QString DataPackScreen::effectiveUrl() {
    return DataPackService::defaultManifestUrl().trimmed();
}

// Two sources count: busy_ for work started here, including a mere check, and the service's own
// state for work started elsewhere. Each action asks this first, before it opens a dialog or
// starts a job.
bool DataPackScreen::isBusy() const {
    return busy_ || DataPackService::instance().isBusy();
}

// Takes a fresh snapshot of what the service offers and redraws. Call it after anything that
// changes the installed packs or their documents; for a change of message, theme or busy state
// rebuild() or refreshBusy() is enough.
void DataPackScreen::loadBundled() {
    DataPackService& service = DataPackService::instance();
    std::optional<DataPackManifest> newer = service.newerBundledManifest();
    QList<DataPackExtra> catalogue = service.bundledExtras();
    // Comes before the loop, so the installed checks and document counts below see the service's
    // state after this call.
    service.adoptNestedExtras();
    QHash<QString, QString> parents;
    QHash<QString, PendingDocuments> pending;
    for (const DataPackExtra& extra : std::as_const(catalogue)) {
        // Only packs with a parent get an entry. extraCard() turns a missing one into nullopt,
        // which keeps "no parent" apart from an empty title.
        if (const std::optional<DataPackExtra> parent = service.parentExtra(extra))
            parents.insert(extra.id, parent->title);
        if (!service.isExtraInstalled(extra)) continue;
        try {
            const PendingDocuments p = service.pendingDocuments(extra);
            // A pack with nothing left to download gets no entry, and a missing entry is what
            // makes extraCard() leave out the document line and its button.
            if (p.count >= 1) pending.insert(extra.id, p);
        } catch (const std::exception&) {
            // Without its documents' state the pack simply shows no document line.
        }
    }
    // The members are replaced together, once everything has been read. A redraw set off by a
    // signal during the calls above would still find the previous set whole instead of a mixture
    // of old and new.
    newerBundled_ = std::move(newer);
    catalogue_ = std::move(catalogue);
    parentTitles_ = std::move(parents);
    pending_ = std::move(pending);
    rebuild();
}

// Creates a button for one of the redrawn areas and records it in actions_, which is how
// refreshBusy() reaches it. A button made without this helper would stay clickable while a job
// runs.
QPushButton* DataPackScreen::actionButton(const QString& key, const QString& text, const char* role,
                                          QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    setRole(button, role);
    actions_.append(button);
    return button;
}

// Throws away the contents of the three variable areas and builds them again from the snapshots.
// The list of buttons is emptied first, because the buttons it names belong to the layouts cleared
// next; the builders below fill it again.
void DataPackScreen::rebuild() {
    actions_.clear();
    clearLayout(top_);
    clearLayout(middle_);
    clearLayout(bottom_);
    top_->addWidget(installedCard());

    const AppTheme& theme = currentTheme();
    if (newerBundled_) {
        QFrame* offer = kit::card(this, QStringLiteral("pack-newer-bundled"));
        offer->setAttribute(Qt::WA_StyledBackground);
        // The id selector has to match the card's object name. It also keeps the colour and the
        // rounded corners on the card itself instead of passing them to the labels and button
        // inside.
        offer->setStyleSheet(
            QStringLiteral("QFrame#pack-newer-bundled { background: %1; border-radius: 12px; }")
                .arg(theme.scheme.primaryContainer.name()));
        auto* row = new QHBoxLayout(offer);
        row->setContentsMargins(16, 12, 16, 12);
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(QStringLiteral("Uygulamayla daha yeni bir veri paketi geldi"), offer);
        setRelativeFont(title, {1.0, QFont::Bold});
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(new QLabel(QStringLiteral("Sürüm ") + newerBundled_->version, offer));
        row->addLayout(texts, 1);
        QPushButton* install =
            actionButton(QStringLiteral("pack-install-bundled"), QStringLiteral("Kur"), "filled", offer);
        connect(install, &QPushButton::clicked, this, [this] { installBundled(); });
        row->addWidget(install, 0, Qt::AlignVCenter);
        middle_->addWidget(offer);
    }

    if (!catalogue_.isEmpty()) {
        middle_->addSpacing(6);
        middle_->addWidget(kit::heading(QStringLiteral("Ek paketler"), this));
        middle_->addWidget(
            kit::mutedText(QStringLiteral("Sık kullanılmayan büyük bölümler ana paketten ayrıdır; "
                                          "ihtiyaç olunca kurulur, uygulamayı ve belleği hafif tutar."),
                           this));
        for (const DataPackExtra& extra : std::as_const(catalogue_)) middle_->addWidget(extraCard(extra));
    }

    // An unset message hides the label altogether, so an empty line takes no room in the column.
    message_label_->setText(message_.value_or(QString()));
    message_label_->setVisible(message_.has_value());

    if (found_) {
        QFrame* offer = kit::card(this, QStringLiteral("pack-found"));
        auto* row = new QHBoxLayout(offer);
        row->setContentsMargins(16, 12, 16, 12);
        auto* texts = new QVBoxLayout();
        auto* title = new QLabel(QStringLiteral("Yeni sürüm: ") + found_->version, offer);
        setRelativeFont(title, {1.0, QFont::Bold});
        texts->addWidget(title);
        // A manifest without a size, that is with fewer than 1 byte stated, shows an empty text
        // instead of a size of zero.
        texts->addWidget(kit::mutedText(found_->bytes < 1 ? QString() : packSizeText(found_->bytes), offer));
        row->addLayout(texts, 1);
        QPushButton* download =
            actionButton(QStringLiteral("pack-download"), QStringLiteral("İndir ve kur"), "filled", offer);
        connect(download, &QPushButton::clicked, this, [this] { downloadRemote(); });
        row->addWidget(download, 0, Qt::AlignVCenter);
        bottom_->addWidget(offer);
    }
    // Drawn again on each rebuild because the icon is painted in the theme's primary colour, and a
    // theme change arrives here.
    checkButton_->setIcon(MaterialIcons::icon(QStringLiteral("refresh"), theme.scheme.primary, 18));
    // Must follow the building: new buttons start out enabled, and during a job this call is what
    // disables them.
    refreshBusy();
}

// Applies the busy state to the existing widgets without a redraw. The buttons follow isBusy(),
// but the progress box follows busy_ alone: work started elsewhere locks the buttons without
// showing a bar, since its progress is not reported to this screen.
void DataPackScreen::refreshBusy() {
    const bool busy = isBusy();
    checkButton_->setEnabled(!busy && !effectiveUrl().isEmpty());
    for (const QPointer<QPushButton>& button : std::as_const(actions_))
        if (button) button->setEnabled(!busy);
    progressBox_->setVisible(busy_);
}

QWidget* DataPackScreen::installedCard() {
    const DataPackService& service = DataPackService::instance();
    QFrame* box = kit::card(this, QStringLiteral("pack-installed"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Kurulu veri"), box);
    setRelativeFont(title, {1.0, QFont::Bold});
    col->addWidget(title);
    auto line = [&](const QString& key, const QString& text) {
        auto* label = new QLabel(text, box);
        label->setObjectName(key);
        label->setWordWrap(true);
        col->addWidget(label);
    };
    // A missing version appears as a dash, so the card keeps its lines even when no pack is
    // installed.
    line(QStringLiteral("pack-version"),
         QStringLiteral("Sürüm: ") + service.installedVersion().value_or(QStringLiteral("—")));
    line(QStringLiteral("pack-source"),
         QStringLiteral("Kaynak: ") + packSourceLabel(service.installedSource()));
    line(QStringLiteral("pack-installed-at"),
         QStringLiteral("Kurulum zamanı: ") + packDateText(service.installedAt()));
    col->addWidget(kit::mutedText(installedCounts(), box, QStringLiteral("pack-counts")));
    return box;
}

// Builds the card of one extra pack. extraPackCard() decides the state and the subtitle; this
// method only turns them into a mark, at most one main button and, for an installed pack, the
// document line.
QWidget* DataPackScreen::extraCard(const DataPackExtra& extra) {
    const DataPackService& service = DataPackService::instance();
    const ExtraPackCard model = extraPackCard(
        service, extra,
        parentTitles_.contains(extra.id) ? std::optional(parentTitles_.value(extra.id)) : std::nullopt);
    const AppTheme& theme = currentTheme();
    QFrame* box = kit::card(this, QStringLiteral("extra-") + extra.id);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 10, 16, 10);
    col->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    const bool locked = model.state == ExtraPackCard::State::locked;
    const bool installed =
        model.state == ExtraPackCard::State::installed || model.state == ExtraPackCard::State::local;
    // A local pack shares the check mark and the ok colour with an installed one, though it gets
    // no button below. Locked packs show the lock, and what remains is offered for download.
    const char* mark = locked ? "lock" : installed ? "check_circle" : "download_for_offline";
    auto* icon = new QLabel(box);
    icon->setObjectName(QStringLiteral("extra-mark-") + extra.id);
    // The pixmap is made for the screen's pixel ratio, so the 24-pixel mark stays sharp on scaled
    // displays.
    icon->setPixmap(MaterialIcons::pixmap(QString::fromLatin1(mark),
                                          installed ? theme.status.ok : theme.scheme.onSurfaceVariant, 24,
                                          devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new QLabel(extra.title, box);
    title->setWordWrap(true);
    setRelativeFont(title, {1.0, QFont::DemiBold});
    texts->addWidget(title);
    texts->addWidget(kit::mutedText(model.subtitle, box, QStringLiteral("extra-subtitle-") + extra.id));
    row->addLayout(texts, 1);

    QPushButton* button = nullptr;
    switch (model.state) {
        case ExtraPackCard::State::locked:
        case ExtraPackCard::State::local:
            break;
        case ExtraPackCard::State::notInstalled:
            button = actionButton(QStringLiteral("extra-install-") + extra.id, QStringLiteral("Kur"),
                                  "filled", box);
            // The handlers capture the pack by value, because `extra` refers to an element of
            // catalogue_, which loadBundled() replaces.
            connect(button, &QPushButton::clicked, this, [this, extra] { installExtra(extra, false); });
            break;
        case ExtraPackCard::State::installed:
            // An available update takes precedence over removal, so even the device owner sees the
            // remove button only once the pack is up to date. Other users get no button on an
            // up-to-date pack.
            if (model.update) {
                button = actionButton(QStringLiteral("extra-update-") + extra.id, QStringLiteral("Güncelle"),
                                      "filled", box);
                connect(button, &QPushButton::clicked, this, [this, extra] { installExtra(extra, true); });
            } else if (AuthController::instance().isDeviceOwner()) {
                button = actionButton(QStringLiteral("extra-remove-") + extra.id, QStringLiteral("Kaldır"),
                                      "outlined", box);
                connect(button, &QPushButton::clicked, this, [this, extra] { removeExtra(extra); });
            }
            break;
    }
    if (button) row->addWidget(button, 0, Qt::AlignVCenter);
    col->addLayout(row);

    const auto pending = pending_.constFind(extra.id);
    if (installed && pending != pending_.constEnd()) {
        auto* docs = new QHBoxLayout();
        // 36 is the 24-pixel mark plus the row spacing of 12, which puts the document line under
        // the title instead of under the mark.
        docs->addSpacing(36);
        docs->addWidget(
            kit::mutedText(pendingDocumentsLine(*pending), box, QStringLiteral("extra-docs-") + extra.id), 1);
        QPushButton* all = actionButton(QStringLiteral("extra-docs-all-") + extra.id,
                                        downloadAllLabel(*pending), "textButton", box);
        all->setIcon(MaterialIcons::icon(QStringLiteral("download"), theme.scheme.primary, 18));
        connect(all, &QPushButton::clicked, this, [this, extra] { downloadAllDocuments(extra); });
        docs->addWidget(all, 0, Qt::AlignVCenter);
        col->addLayout(docs);
    }
    return box;
}

// The label matters only when work starts; it also resets the bar to the indeterminate state, so a
// new job does not begin with the last one's value. On the way out the bar is just hidden.
void DataPackScreen::setBusy(bool busy, const QString& label) {
    busy_ = busy;
    if (busy) showProgress(label, std::nullopt);
    refreshBusy();
}

void DataPackScreen::showProgress(const QString& label, std::optional<double> fraction) {
    busyLabel_->setText(label);
    if (fraction) {
        bar_->setRange(0, 1000);
        // The bar counts in thousandths and the fraction is clamped first: 0.4567 gives 456, while
        // 1.7 gives 1000 instead of a value outside the range.
        bar_->setValue(int(std::clamp(*fraction, 0.0, 1.0) * 1000));
    } else {
        bar_->setRange(0, 0);  // indeterminate
    }
}

// Carries out one install from start to finish: busy state, progress, refresh and closing message.
// The job is taken by value, so it lives in the coroutine's frame after the caller has returned.
// Callers drop the returned task; a QCoro task starts at once and runs on without being awaited,
// and so errors are handled in here.
QCoro::Task<void> DataPackScreen::run(Job job) {
    QPointer<DataPackScreen> self(this);
    setBusy(true, QStringLiteral("Hazırlanıyor"));
    // The callback holds the guarded pointer and not `this`, as the service may still report
    // progress after the screen has been closed.
    const DataPackProgressCallback progress = [self](const QString& label, std::optional<double> fraction) {
        if (self) self->showProgress(label, fraction);
    };
    try {
        QCoro::Task<DataPackInstallSummary> running = job(progress);
        const DataPackInstallSummary summary = co_await std::move(running);
        if (self) {
            // The offer and message are dropped only after success. When an install fails, found_
            // stays, and the download card can be used for another try.
            self->found_.reset();
            self->message_.reset();
            RemoteNoticeService::instance().notify();
            // busy_ is still set here, so the redrawn buttons come out disabled; the
            // setBusy(false) at the end releases them.
            self->loadBundled();
        }
        if (self) showSnackBar(self, installedSnack(summary));
    } catch (const std::exception& e) {
        if (self) showSnackBar(self, QStringLiteral("Kurulum başarısız: ") + errorText(e));
    }
    // Reached after success and failure alike. Without it the buttons would stay disabled and the
    // bar visible after a failed install.
    if (self) self->setBusy(false);
}

// Asked before either install of the main pack, bundled or downloaded, since both replace the
// reference data. Extra packs have a question of their own.
bool DataPackScreen::confirmReplace() {
    return ask(
        this, QStringLiteral("pack-replace-dialog"), QStringLiteral("Veri paketini kur"),
        QStringLiteral("Menüler, içerikler ve ilaç veritabanı pakettekiyle değiştirilir; pakette olmayan "
                       "kayıtlar silinir. Bu cihazda referans veride yaptığınız değişiklikler kaybolur. "
                       "Kişisel modülleriniz (Vazed Orivuzu/Hayatım), favorileriniz ve kullanıcılarınız "
                       "etkilenmez.\n\nDevam edilsin mi?"),
        QStringLiteral("Kur"));
}

void DataPackScreen::installBundled() {
    if (isBusy() || !confirmReplace()) return;
    run([](DataPackProgressCallback progress) {
        return DataPackService::instance().installBundled(progress);
    });
}

void DataPackScreen::downloadRemote() {
    if (isBusy() || !found_ || !confirmReplace()) return;
    // The manifest is copied into the job, because found_ is cleared by run() and by the next
    // check.
    run([manifest = *found_](DataPackProgressCallback progress) {
        return DataPackService::instance().downloadAndInstall(effectiveUrl(), manifest, progress);
    });
}

// Looks for a newer pack on the data host and leaves either found_ or message_ set for rebuild()
// to show. It installs nothing; that takes a click on the download card.
QCoro::Task<void> DataPackScreen::check() {
    if (isBusy()) co_return;
    QPointer<DataPackScreen> self(this);
    // The previous result goes first, so an old offer cannot be mistaken for the outcome of this
    // check if it fails.
    message_.reset();
    found_.reset();
    const QString address = effectiveUrl();
    if (address.isEmpty()) {
        message_ = kServiceNotConfigured;
        rebuild();
        co_return;
    }
    // Shows the bar and locks the buttons; the rebuild after it removes the old message and offer
    // from view.
    setBusy(true, QStringLiteral("Denetleniyor"));
    rebuild();
    DataPackService& service = DataPackService::instance();
    try {
        service.setRemoteManifestUrl(address);
        QCoro::Task<std::optional<DataPackManifest>> checking = service.checkRemoteUpdate(address);
        std::optional<DataPackManifest> found = co_await std::move(checking);
        QCoro::Task<void> refreshing = RemoteNoticeService::instance().refresh();
        co_await std::move(refreshing);
        // Reached only when both the check and the notice refresh have finished; an exception from
        // either one leads to the message below. No manifest from the check means that the pack is
        // up to date.
        if (self) {
            self->found_ = std::move(found);
            if (!self->found_) self->message_ = QStringLiteral("Veri paketiniz güncel.");
        }
    } catch (const std::exception& e) {
        if (self) self->message_ = QStringLiteral("Denetlenemedi: ") + errorText(e);
    }
    // After the awaits the screen may be gone, and from here on members are used directly.
    if (!self) co_return;
    setBusy(false);
    rebuild();
}

void DataPackScreen::installExtra(const DataPackExtra& extra, bool update) {
    if (isBusy()) return;
    // The wording depends on whether this is a first install or an update, hence the flag from the
    // card's button.
    const ExtraInstallQuestion q = extraInstallQuestion(extra, update);
    if (!ask(this, QStringLiteral("extra-install-dialog"), q.title, q.text, q.confirm)) return;
    run([extra](DataPackProgressCallback progress) {
        DataPackService& service = DataPackService::instance();
        // A pack shipped with the program is installed from there; otherwise it is fetched using
        // the manifest address.
        return extra.bundled ? service.installExtraBundled(extra, progress)
                             : service.installExtraRemote(effectiveUrl(), extra, progress);
    });
}

void DataPackScreen::removeExtra(const DataPackExtra& pack) {
    const DataPackExtra extra = pack;  // the card that asked goes away with the next rebuild
    // Ownership is asked again here, in addition to the card's check, because the user may have
    // changed since the card was drawn.
    if (isBusy() || !AuthController::instance().isDeviceOwner()) return;
    QPointer<DataPackScreen> self(this);
    if (!ask(this, QStringLiteral("extra-remove-dialog"), extra.title + QStringLiteral(" kaldırılsın mı?"),
             QStringLiteral("Bu bölümün içeriği cihazdan silinir (ek paketi yeniden kurabilirsiniz). Diğer "
                            "verileriniz etkilenmez."),
             QStringLiteral("Kaldır")) ||
        !self)
        return;
    const bool removed = guardedWrite(
        this, [&extra] { DataPackService::instance().removeExtra(extra); },
        extra.title + QStringLiteral(" kaldırılamadı"));
    // Reloads whether or not the removal succeeded, so the cards show the service's actual state;
    // only the success message depends on the result.
    loadBundled();
    if (removed) showSnackBar(this, extra.title + QStringLiteral(" kaldırıldı."));
}

// Downloads the documents an installed pack still lacks. The pack is a by-value parameter, so the
// coroutine has its own copy while it waits, even after the card and its handler have been
// replaced.
QCoro::Task<void> DataPackScreen::downloadAllDocuments(DataPackExtra extra) {
    if (isBusy()) co_return;
    QPointer<DataPackScreen> self(this);
    setBusy(true, QStringLiteral("Belgeler indiriliyor"));
    const DataPackProgressCallback progress = [self](const QString& label, std::optional<double> fraction) {
        if (self) self->showProgress(label, fraction);
    };
    // Each outcome only fills in this text, and one common ending shows it. The specific exception
    // is caught ahead of the general one, as handlers are tried in order and it can tell a lost
    // connection from other errors.
    QString result;
    try {
        QCoro::Task<int> downloading = DataPackService::instance().downloadAllDocuments(extra, progress);
        const int count = co_await std::move(downloading);
        result = QStringLiteral("%1 belge indirildi; artık çevrimdışı açılır.").arg(count);
    } catch (const DocumentDownloadException& e) {
        result = e.needsConnection()
                     ? QStringLiteral(
                           "İndirme yarıda kaldı: internet bağlantısı yok. İnen belgeler cihazda; "
                           "bağlantı kurulunca kalanları indirebilirsiniz.")
                     : QStringLiteral("İndirme yarıda kaldı: ") + e.message();
    } catch (const std::exception& e) {
        result = QStringLiteral("İndirme yarıda kaldı: ") + errorText(e);
    }
    if (!self) co_return;
    // Also needed after an interrupted download: the documents that did arrive change the pending
    // count on the card. As in run(), the busy state ends after the redraw.
    loadBundled();
    setBusy(false);
    showSnackBar(this, result);
}

}  // namespace davo
