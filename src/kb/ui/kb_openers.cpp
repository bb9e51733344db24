/*
 * Opens menus, notes, links and documents of the knowledge base on the navigator found above a
 * given widget. Screens are made by builder functions held in two static tables; other areas
 * assign them through the reference-returning accessors, so this code needs no knowledge of those
 * screens. openContentItem branches on the item type, and its note and document branches run as
 * coroutines that resume after a screen is closed or a download ends. Widgets may be destroyed
 * during such a wait, so they are held in QPointer and tested again afterwards.
 */
#include "kb/ui/kb_openers.h"

#include <qcoro/qcorofuture.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/badge_service.h"
#include "accounts/user_access.h"
#include "core/app_settings.h"
#include "core/document_store.h"
#include "core/platform_errors.h"
#include "core/shell_rules.h"
#include "core/user_text.h"
#include "kb/code_titles.h"
#include "kb/content_repository.h"
#include "kb/document_download_error.h"
#include "kb/drug_db_link.h"
#include "kb/menu_opening.h"
#include "kb/menu_repository.h"
#include "kb/nav_history.h"
#include "kb/note_format.h"
#include "kb/ui/branch_export_sheet.h"
#include "kb/ui/note_versions_screen.h"
#include "kb/ui/note_view_screen.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/link_opener.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

// menu, tree, drugList and download start empty and are tested before they are called. noteView,
// labelledView and codeItem are called untested by openContentItem, so they need a callable at all
// times; the constructor gives them one.
struct Slots {
    KbScreens::MenuBuilder menu;
    KbScreens::MenuBuilder tree;
    KbScreens::DrugListBuilder drugList;
    KbScreens::NoteViewBuilder noteView;
    KbScreens::LabelledViewBuilder labelledView;
    KbScreens::ItemBuilder codeItem;
    KbScreens::NodeBuilder codeNodeCard;
    KbScreens::DocumentDownload download;
    KbScreens::NodeAction branchExport;
    KbScreens::ItemBuilder provenanceBanner;
    KbScreens::ItemBuilder noteVersions;
    KbScreens::FeedbackAction sendFeedback;

    Slots() {
        noteView = [](const ContentItem& item, bool forceEdit, const std::optional<QString>& highlight) {
            return new NoteViewScreen(item, forceEdit, highlight);
        };
        provenanceBanner = [](const ContentItem&) -> QWidget* { return nullptr; };
        noteVersions = [](const ContentItem& item) -> QWidget* { return new NoteVersionsScreen(item); };
        // The clinical area hands these in at start-up; until then nothing opens.
        labelledView = [](const ContentItem&, const QStringList&) -> QWidget* { return nullptr; };
        codeItem = [](const ContentItem&) -> QWidget* { return nullptr; };
        codeNodeCard = [](const QString&) -> QWidget* { return nullptr; };
        branchExport = [](QWidget* context, const QString& nodeId, const QString& title) {
            exportBranchFlow(context, *ContentRepository::all(), false, *MenuRepository::all(), nodeId,
                             title);
        };
    }
};

// Built on first use, so an area may assign its builders during static start-up without depending
// on the order of initialisation.
Slots& slots() {
    static Slots s;
    return s;
}

// Unlike Slots these have no defaults, so an unassigned hook is empty and has to be tested before
// use. KbScreens::resetForTests leaves them as they are.
struct AreaHooks {
    KbScreens::DocumentDownload packDownload;
    KbAreaHooks::NodeTest isExtraPackRoot;
    KbAreaHooks::TextTest isLegalCase;
    KbAreaHooks::TextWidget legalCaseBrief;
    KbAreaHooks::BriefSheet legalCaseSheet;
};

AreaHooks& areaHooks() {
    static AreaHooks h;
    return h;
}

// Does nothing while there is no settings box. The reference is captured by value, so the callback
// does not depend on the caller's string.
void recordVisit(const QString& ref) {
    if (!settingsBox()) return;
    PlatformErrors::start(QStringLiteral("NavHistory.recordVisit"),
                          [ref] { appNavHistory().recordVisit(ref); });
}

// Returns an empty future when there is no builder or no navigator. The builder runs only once a
// navigator is found, so no screen is created that nobody would own. The route name given here is
// the one goToMenuScreen searches for.
QFuture<QVariant> pushNamed(QWidget* context, const KbScreens::MenuBuilder& builder, const QString& nodeId,
                            const QString& title) {
    if (!builder) return {};
    Navigator* nav = Navigator::of(context);
    if (!nav) return {};
    return nav->push(builder(nodeId, title), menuRouteName(nodeId));
}

// Callers pass a QPointer that may have become null during a wait; the message is then dropped.
void showError(SnackBarHost* host, const QString& text) {
    if (host) host->show(text, 4000);
}

// Pushes an unnamed screen above `context` and waits until it is closed.
QCoro::Task<void> pushAndWait(QPointer<QWidget> context, QWidget* screen) {
    // The context may already be gone, in which case no navigator is looked up.
    Navigator* nav = context ? Navigator::of(context) : nullptr;
    if (!nav) {
        // The screen belongs to this function until it is pushed, so it is freed here when there
        // is nowhere to push it.
        delete screen;
        co_return;
    }
    QFuture<QVariant> closed = nav->push(screen);
    co_await closed;
}

// The download dialog may not be closed by the user; only the download ends it.
class DownloadDialog : public DialogFrame {
public:
    explicit DownloadDialog(QWidget* parent) : DialogFrame(parent, QStringLiteral("Belge indiriliyor")) {
        setObjectName("document-download-dialog");
        auto* text = new QLabel(
            QStringLiteral("Bu belge ilk kez açılıyor; indirildikten sonra cihazınızda kalır."), this);
        text->setWordWrap(true);
        bar_ = new QProgressBar(this);
        bar_->setObjectName("document-download-progress");
        bar_->setTextVisible(false);
        // An empty range makes the bar show a busy animation, used until a fraction is known.
        bar_->setRange(0, 0);
        content()->addWidget(text);
        content()->addWidget(bar_);
        setModal(true);
    }
    // No value means the progress is unknown and returns the bar to its busy state. A number is
    // clamped to 0..1 and scaled to thousandths: 0.426 gives 426, and 1.2 gives 1000.
    void setFraction(std::optional<double> fraction) {
        if (!fraction) {
            bar_->setRange(0, 0);
            return;
        }
        bar_->setRange(0, 1000);
        bar_->setValue(qRound(qBound(0.0, *fraction, 1.0) * 1000));
    }
    // Calls done() directly, because reject() is blocked until the flag is set. The flag goes
    // first so that a reject() arriving during closing is no longer swallowed.
    void finish() {
        finishing_ = true;
        done(QDialog::Accepted);
    }
    // QDialog sends Escape and the window's close button through here, so ignoring the call keeps
    // the dialog open while the download runs.
    void reject() override {
        if (finishing_) QDialog::reject();
    }

private:
    QProgressBar* bar_;
    bool finishing_ = false;
};

// The item is taken by reference across waits, so the caller must keep it alive until the task
// ends; both callers hold their own copy and await the result.
QCoro::Task<void> openDocument(QPointer<QWidget> context, QPointer<SnackBarHost> host,
                               const ContentItem& item) {
    // Without a file id the item's own path is used, if its type may be opened. With neither, the
    // task ends without a message.
    if (!item.fileId) {
        // Documents stored before the document store existed keep their own path.
        if (item.filePath && !item.filePath->isEmpty()) {
            if (!isOpenableDocumentType(*item.filePath)) {
                showError(host, open_messages::kDocumentType);
                co_return;
            }
            LinkOpener::instance().openFile(*item.filePath);
        }
        co_return;
    }
    const QString id = *item.fileId;
    std::exception_ptr failure;
    try {
        // Null when the widget is gone; a document that still needs a download is then reported as
        // not ready.
        QWidget* asking = context;
        QCoro::Task<bool> ensuring = ensureDocumentForOpen(asking, id);
        const bool ready = co_await std::move(ensuring);
        if (!ready) co_return;
    } catch (...) {
        // Kept and rethrown inside the next block, so that a failed download and a failed copy end
        // in the same message.
        failure = std::current_exception();
    }
    try {
        if (failure) std::rethrow_exception(failure);
        // Being ready only means that no download is outstanding, so the bytes are checked before
        // they are copied out.
        if (!isValidDocumentId(id) || !DocumentStore::blobs().hasBytes(id)) {
            if (context) showError(host, open_messages::kDocumentMissing);
            co_return;
        }
        QString name = item.fileName.value_or(QString());
        // The name is the item's own, else the store's, else the id. Only a null name falls
        // through; an empty but non-null one is kept.
        if (name.isNull()) name = DocumentStore::name(id).value_or(id);
        // The type is judged on the cleaned file name and before anything is written to the
        // temporary folder.
        if (!isOpenableDocumentType(safeFileName(name))) {
            showError(host, open_messages::kDocumentType);
            co_return;
        }
        const QString path = DocumentStore::materialize(id, AppFolders::temporary(), name);
        LinkOpener::instance().openFile(path);
    } catch (...) {
        // A failed copy into the temporary folder is told, never thrown into the event loop.
        if (context)
            showError(host,
                      QStringLiteral("Belge açılamadı: ") + maskHomeDir(userText(std::current_exception())));
    }
}

}  // namespace

// Like the accessors below, returns the stored function itself, so assigning to the result
// installs a builder.
KbScreens::MenuBuilder& KbScreens::menuScreen() {
    return slots().menu;
}
KbScreens::MenuBuilder& KbScreens::treeMenuScreen() {
    return slots().tree;
}
KbScreens::DrugListBuilder& KbScreens::drugList() {
    return slots().drugList;
}
KbScreens::NoteViewBuilder& KbScreens::noteView() {
    return slots().noteView;
}
KbScreens::LabelledViewBuilder& KbScreens::labelledView() {
    return slots().labelledView;
}
KbScreens::ItemBuilder& KbScreens::codeItem() {
    return slots().codeItem;
}
KbScreens::NodeBuilder& KbScreens::codeNodeCard() {
    return slots().codeNodeCard;
}
KbScreens::DocumentDownload& KbScreens::documentDownload() {
    return slots().download;
}
KbScreens::NodeAction& KbScreens::branchExport() {
    return slots().branchExport;
}
KbScreens::ItemBuilder& KbScreens::provenanceBanner() {
    return slots().provenanceBanner;
}
KbScreens::ItemBuilder& KbScreens::noteVersions() {
    return slots().noteVersions;
}
KbScreens::FeedbackAction& KbScreens::sendFeedback() {
    return slots().sendFeedback;
}
// Assigns fresh defaults into the same object, so references obtained earlier stay valid but now
// see the defaults.
void KbScreens::resetForTests() {
    slots() = Slots();
}

// Used by ensureDocumentForOpen only when KbScreens::documentDownload is empty.
KbScreens::DocumentDownload& KbAreaHooks::packDownload() {
    return areaHooks().packDownload;
}
KbAreaHooks::NodeTest& KbAreaHooks::isExtraPackRoot() {
    return areaHooks().isExtraPackRoot;
}
KbAreaHooks::TextTest& KbAreaHooks::isLegalCase() {
    return areaHooks().isLegalCase;
}
KbAreaHooks::TextWidget& KbAreaHooks::legalCaseBrief() {
    return areaHooks().legalCaseBrief;
}
KbAreaHooks::BriefSheet& KbAreaHooks::legalCaseSheet() {
    return areaHooks().legalCaseSheet;
}

QString menuRouteName(const QString& nodeId) {
    return routes::menu(nodeId);
}

// Records the visit before pushing, so it counts even if no screen can be shown; openMenuScreen
// records none.
QFuture<QVariant> openMenuNode(QWidget* context, const MenuNode& node) {
    recordVisit(NavRef::menu(node.id));
    // A node meant for the tree falls back to the plain menu screen while no tree builder is
    // installed.
    const bool tree = opensAsTree(node) && KbScreens::treeMenuScreen();
    return pushNamed(context, tree ? KbScreens::treeMenuScreen() : KbScreens::menuScreen(), node.id,
                     node.title);
}

QFuture<QVariant> openMenuScreen(QWidget* context, const QString& nodeId, const QString& title) {
    return pushNamed(context, KbScreens::menuScreen(), nodeId, title);
}

// Calls to this and menuScreenClosed must be paired: goToMenuScreen trusts the record, and a
// missed close would make it pop towards a route that is no longer there.
void menuScreenOpened(const QString& nodeId) {
    OpenMenuScreens::opened(nodeId);
}
void menuScreenClosed(const QString& nodeId) {
    OpenMenuScreens::closed(nodeId);
}
bool isMenuScreenOpen(const QString& nodeId) {
    return OpenMenuScreens::isOpen(nodeId);
}

// Returns to a menu already on the stack by closing the screens above it. The fallback runs only
// when that menu is not recorded as open, not when the navigator is missing.
void goToMenuScreen(QWidget* context, const QString& nodeId, const std::function<void()>& fallback) {
    if (!isMenuScreenOpen(nodeId)) {
        if (fallback) fallback();
        return;
    }
    Navigator* nav = Navigator::of(context);
    if (!nav) return;
    const QString name = menuRouteName(nodeId);
    nav->popUntil([&name](const QString& route, QWidget*) { return route == name; });
}

// Item and highlight are taken by value because the coroutine can outlive the caller's variables.
QCoro::Task<void> openContentItem(QWidget* context, ContentItem item, bool forceEdit, QStringList highlight) {
    QPointer<QWidget> ctx(context);
    QPointer<SnackBarHost> host = SnackBarHost::of(context);
    // Badge and visit are recorded before any check, so an item whose link is then refused counts
    // too.
    recordBadge(BadgeAction::openContent, item.id);
    recordVisit(NavRef::item(item.id));
    switch (item.type) {
        case ContentType::link: {
            const std::optional<QString> safe = safeHttpLink(item.linkUrl);
            if (!safe) {
                showError(host, open_messages::kBadLink);
                co_return;
            }
            if (!openExternal(*safe) && ctx) showError(host, open_messages::kLinkFailed);
            co_return;
        }
        case ContentType::note: {
            // A note can be a stored link into the drug list. This is tested before forceEdit is
            // looked at, so such a note opens the list even when editing was asked for.
            if (const std::optional<DrugDbLink> drug = parseDrugDbLink(item.noteText)) {
                const bool loggedIn = AuthController::instance().currentUser().has_value();
                if (!UserAccess::instance().isEnabledFor(AppFeature::drugDb, loggedIn)) {
                    showError(host, open_messages::kDrugDbOff);
                    co_return;
                }
                QCoro::Task<void> shown =
                    openDrugList(ctx, drug->description, drug->prescriptionType, item.title);
                co_await std::move(shown);
                co_return;
            }
            QWidget* screen = nullptr;
            // The order matters: a code tree wins unless editing is forced, then the lab marker at
            // the start of the text, then the ordinary note view. The labelled view gets the whole
            // highlight list, the note view only its first entry: "a", "b" passes "a", and an
            // empty list passes none.
            if (!forceEdit && codeTreeOfItem(item))
                screen = slots().codeItem(item);
            else if (item.noteText.value_or(QString()).startsWith(kLabNoteMarker))
                screen = slots().labelledView(item, highlight);
            else
                screen = slots().noteView(
                    item, forceEdit, highlight.isEmpty() ? std::nullopt : std::optional(highlight.first()));
            QCoro::Task<void> shown = pushAndWait(ctx, screen);
            co_await std::move(shown);
            co_return;
        }
        case ContentType::document: {
            QCoro::Task<void> opening = openDocument(ctx, host, item);
            co_await std::move(opening);
        }
            co_return;
    }
}

// The builder takes the title first, whereas this function takes it last.
QCoro::Task<void> openDrugList(QWidget* context, QString description, std::optional<QString> prescriptionType,
                               QString title) {
    QPointer<QWidget> ctx(context);
    const KbScreens::DrugListBuilder builder = slots().drugList;
    if (!builder) {
        showError(context ? SnackBarHost::of(context) : nullptr, open_messages::kDrugDbFailed);
        co_return;
    }
    QCoro::Task<void> shown = pushAndWait(ctx, builder(title, description, prescriptionType));
    co_await std::move(shown);
}

// Opens the document without recording a badge or a visit, unlike openContentItem.
QCoro::Task<void> openItemDocument(QWidget* context, ContentItem item) {
    QPointer<QWidget> ctx(context);
    QPointer<SnackBarHost> host = SnackBarHost::of(context);
    QCoro::Task<void> opening = openDocument(ctx, host, item);
    co_await std::move(opening);
}

// True means no download was needed or it finished. False means there was no widget, no download
// function or a DocumentDownloadException, whose message is shown here. Other exceptions reach the
// caller.
QCoro::Task<bool> ensureDocumentForOpen(QWidget* context, QString documentId) {
    if (!documentNeedsDownload(documentId)) co_return true;
    if (!context) co_return false;
    QPointer<SnackBarHost> host = SnackBarHost::of(context);
    // A copy, so the function object survives the wait even if the slot is reassigned meanwhile.
    // The KbScreens entry takes precedence over the area hook.
    const KbScreens::DocumentDownload download =
        slots().download ? slots().download : areaHooks().packDownload;
    // The data packs hand theirs in at start (the tests' start refuses it missing).
    if (!download) co_return false;
    // The dialog can be destroyed with its parent window during the wait, hence the QPointer,
    // which the progress callback tests as well.
    QPointer<DownloadDialog> dialog = new DownloadDialog(context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once instead of running a nested event loop, so the download can start below.
    dialog->open();
    std::optional<QString> message;
    std::exception_ptr other;
    try {
        const KbScreens::Progress progress = [dialog](std::optional<double> fraction) {
            if (dialog) dialog->setFraction(fraction);
        };
        QCoro::Task<void> running = download(documentId, progress);
        co_await std::move(running);
    } catch (const DocumentDownloadException& e) {
        message = e.message();
    } catch (...) {
        other = std::current_exception();
    }
    // Closed before the rethrow or message, since the user cannot close it and it would otherwise
    // stay on screen.
    if (dialog) dialog->finish();
    if (other) std::rethrow_exception(other);
    if (!message) co_return true;
    showError(host, *message);
    co_return false;
}

}  // namespace davo
