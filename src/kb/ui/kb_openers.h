#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"

class QWidget;

namespace davo {

// The screens that open nodes and items of the knowledge base, reached through slots so that the
// browsing code never names a screen of another area. The menu screen fills the menu and tree
// slots each time one starts; the note viewer and the versions screen are this area's own; the
// slots of screens another area owns (drug list, labelled view, code item and card) open nothing
// until that area registers its screen at start-up.
class KbScreens {
public:
    using MenuBuilder = std::function<QWidget*(const QString& nodeId, const QString& title)>;
    using DrugListBuilder = std::function<QWidget*(const QString& title, const QString& description,
                                                   const std::optional<QString>& prescriptionType)>;
    using NoteViewBuilder = std::function<QWidget*(const ContentItem& item, bool forceEdit,
                                                   const std::optional<QString>& highlight)>;
    using LabelledViewBuilder =
        std::function<QWidget*(const ContentItem& item, const QStringList& highlight)>;
    using ItemBuilder = std::function<QWidget*(const ContentItem& item)>;
    using NodeBuilder = std::function<QWidget*(const QString& nodeId)>;
    using Progress = std::function<void(std::optional<double> fraction)>;
    // Brings a document onto the device; throws DocumentDownloadException.
    using DocumentDownload = std::function<QCoro::Task<void>(const QString& documentId, Progress progress)>;

    static MenuBuilder& menuScreen();
    static MenuBuilder& treeMenuScreen();
    // The drug list of a drug-list link; empty until the drug area registers it.
    static DrugListBuilder& drugList();
    static NoteViewBuilder& noteView();
    static LabelledViewBuilder& labelledView();
    static ItemBuilder& codeItem();
    // The code-node card of an empty code menu; nullptr when there is nothing to show.
    static NodeBuilder& codeNodeCard();
    static DocumentDownload& documentDownload();
    // Exports a branch; tests swap it.
    using NodeAction = std::function<void(QWidget* context, const QString& nodeId, const QString& title)>;
    static NodeAction& branchExport();

    // Beside the note viewer: the provenance band above a note (nullptr: none), the versions
    // screen of an item ("Değişiklikler"), and sending feedback about a note. The areas that own
    // them fill these; until then the band is left out and the feedback button does nothing.
    static ItemBuilder& provenanceBanner();
    static ItemBuilder& noteVersions();
    using FeedbackAction = std::function<void(QWidget* context, const QString& title)>;
    static FeedbackAction& sendFeedback();

    // Tests: every slot back to its first state (the screens of higher areas open nothing).
    static void resetForTests();
};

// What higher areas lend these screens for good: set by their registrations at start-up and kept
// by KbScreens::resetForTests, since they are no stand-ins a test swaps.
class KbAreaHooks {
public:
    // The data-pack service's download of a document it announced; a document opens through it
    // unless KbScreens::documentDownload is set.
    static KbScreens::DocumentDownload& packDownload();
    // Whether a menu node is the root of an extra pack that is not installed here; its empty menu
    // then offers the extra packs.
    using NodeTest = std::function<bool(const std::optional<QString>& nodeId)>;
    static NodeTest& isExtraPackRoot();
    // Court decisions kept as labelled notes: whether a note text is one, its brief (nullptr for
    // any other text), and the sheet with the brief whose "Kaydın tamamını aç" runs `openRecord`.
    using TextTest = std::function<bool(const QString& noteText)>;
    using TextWidget = std::function<QWidget*(const QString& noteText, QWidget* parent)>;
    using BriefSheet = std::function<void(QWidget* context, const QString& noteText, const QString& title,
                                          const std::function<void()>& openRecord)>;
    static TextTest& isLegalCase();
    static TextWidget& legalCaseBrief();
    static BriefSheet& legalCaseSheet();
};

// "menu:" and the node id.
QString menuRouteName(const QString& nodeId);

// Records the visit and pushes the node's menu screen, or its tree screen for a code-list branch
// below the top level, on the navigator of `context` under the menu route name. The future ends
// when that screen is closed, at once when nothing opens (no builder yet).
QFuture<QVariant> openMenuNode(QWidget* context, const MenuNode& node);
// The menu screen only, without recording a visit (note links, related notes).
QFuture<QVariant> openMenuScreen(QWidget* context, const QString& nodeId, const QString& title);
// Counted by the menu and tree screens of a node while they live.
void menuScreenOpened(const QString& nodeId);
void menuScreenClosed(const QString& nodeId);
bool isMenuScreenOpen(const QString& nodeId);
// Back to the open screen of the node (or the first route), else `fallback`.
void goToMenuScreen(QWidget* context, const QString& nodeId, const std::function<void()>& fallback);

// Opens a content item: records the badge action and the visit, then by its kind opens the link
// with the system, the drug list, the code entry, the labelled-field or note viewer, or hands the
// document to the system. Ends when the viewer is closed or the step has ended with a message.
QCoro::Task<void> openContentItem(QWidget* context, ContentItem item, bool forceEdit = false,
                                  QStringList highlight = {});
// Opens the drug list of a drug-list link through the builder the drug area registered, titled
// with the item's title; says "İlaç Veritabanı açılamadı." when there is none. Ends when the list
// is closed.
QCoro::Task<void> openDrugList(QWidget* context, QString description, std::optional<QString> prescriptionType,
                               QString title);
// True when the document can be opened now; downloads it first under a dialog when needed.
QCoro::Task<bool> ensureDocumentForOpen(QWidget* context, QString documentId);
// Opens the item's document with the system as a document item opens, downloading it first when
// needed; the messages appear on the snack bar above `context`.
QCoro::Task<void> openItemDocument(QWidget* context, ContentItem item);

// The messages of the opening road.
namespace open_messages {
inline const QString kBadLink = QStringLiteral("Bağlantı geçerli bir http(s) adresi değil.");
inline const QString kLinkFailed = QStringLiteral("Bağlantı açılamadı.");
inline const QString kDrugDbOff = QStringLiteral("İlaç Veritabanı bu hesapta kapalı.");
inline const QString kDrugDbFailed = QStringLiteral("İlaç Veritabanı açılamadı.");
inline const QString kDocumentMissing = QStringLiteral("Belge veritabanında bulunamadı.");
inline const QString kDocumentType =
    QStringLiteral("Bu belge türü güvenlik nedeniyle açılmıyor; yalnızca belge ve resim dosyaları açılır.");
}  // namespace open_messages

}  // namespace davo
