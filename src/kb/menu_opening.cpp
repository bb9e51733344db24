/*
 * Answers how a menu node opens and what its screen offers: tree or ordinary menu, one pane or
 * two, which entries can be added, and whether a document still has to be fetched. The only state
 * that changes here is the process-wide count of open screens, which stays right when each
 * opened() is paired with one closed(). The branch and document checks read the stores anew on
 * each call and answer false when a store throws.
 */
#include "kb/menu_opening.h"

#include <QRegularExpression>

#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/document_store.h"
#include "kb/menu_repository.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

QHash<QString, int>& openCounts() {
    static QHash<QString, int> counts;
    return counts;
}

QString normalisedTitle(const QString& title) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return turkishLower(title.trimmed()).replace(spaces, QStringLiteral(" "));
}

}  // namespace

const QSet<QString>& treeMenuTitles() {
    // Matched letter for letter. The SGK title is also a leaf in MenuSeedService::groups();
    // changing it in one place only would make the seeded branch open as an ordinary menu.
    static const QSet<QString> titles{QStringLiteral("ATC"), QStringLiteral("ICD-10"),
                                      QStringLiteral("ICD-11"), QStringLiteral("NFC"),
                                      QStringLiteral("SGK ETKEN MADDE KOD LİSTESİ")};
    return titles;
}

bool opensAsTree(const MenuNode& node) {
    return node.parentId.has_value() && treeMenuTitles().contains(node.title);
}

void OpenMenuScreens::opened(const QString& nodeId) {
    ++openCounts()[nodeId];
}

void OpenMenuScreens::closed(const QString& nodeId) {
    auto& counts = openCounts();
    // Two screens of one node give 2: the first close stores 1, the second removes the id, so
    // counts() holds no zero entries.
    const int count = counts.value(nodeId, 1);
    if (count <= 1)
        counts.remove(nodeId);
    else
        counts[nodeId] = count - 1;
}

bool OpenMenuScreens::isOpen(const QString& nodeId) {
    return openCounts().value(nodeId, 0) > 0;
}

const QHash<QString, int>& OpenMenuScreens::counts() {
    return openCounts();
}

void OpenMenuScreens::resetForTests() {
    openCounts().clear();
}

bool isTwoPaneWide(int windowWidth, bool sideMenuDocked) {
    // With the side menu docked, 1252 leaves 1000 and gives two panes; 1251 leaves 999 and gives
    // one.
    return windowWidth - (sideMenuDocked ? 252 : 0) >= kTwoPaneMinWidth;
}

bool isInBranchTitled(const std::optional<QString>& nodeId, const QString& title) {
    if (!nodeId) return false;
    const QString wanted = normalisedTitle(title);
    try {
        const DataBox& box = MainBoxes::menu();
        QString id = *nodeId;
        // The bound ends the walk even if parent ids form a ring. It covers the node itself and up
        // to 63 ancestors; a root has no parentId text, so id turns empty and the loop stops.
        for (int step = 0; step < 64 && !id.isEmpty(); ++step) {
            const QVariant v = box.get(id);
            if (v.typeId() != QMetaType::QVariantMap) return false;
            const QVariantMap m = v.toMap();
            if (normalisedTitle(m.value(QStringLiteral("title")).toString()) == wanted) return true;
            id = m.value(QStringLiteral("parentId")).toString();
        }
    } catch (const std::exception&) {
        // Without the menu box no branch can be told.
    }
    return false;
}

QStringList menuAddOptions(const std::optional<QString>& nodeId) {
    QStringList out{QStringLiteral("menu")};
    if (!nodeId) return out;
    out << QStringLiteral("note") << QStringLiteral("link") << QStringLiteral("document");
    if (isInBranchTitled(nodeId, kLibraryRootTitle)) out << QStringLiteral("library");
    if (isInBranchTitled(nodeId, kLegalCaseRootTitle)) out << QStringLiteral("case");
    return out;
}

bool documentNeedsDownload(const QString& documentId) {
    try {
        const DocumentBlobStore blobs = DocumentStore::blobs();
        if (blobs.hasBytes(documentId)) return false;
        const std::optional<QVariantMap> record =
            isValidDocumentId(documentId) ? blobs.raw(documentId) : std::nullopt;
        if (!record) return false;
        const QVariant url = record->value(QStringLiteral("url"));
        // The type is checked first because toString() would also turn a stored number into
        // non-empty text.
        return url.typeId() == QMetaType::QString && !url.toString().isEmpty();
    } catch (const std::exception&) {
        return false;  // no document store: opening reports the missing document
    }
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { OpenMenuScreens::resetForTests(); });
}  // namespace

}  // namespace davo
