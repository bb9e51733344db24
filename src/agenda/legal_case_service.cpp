/*
 * Files a court decision as a note in the menu tree and keeps its document in step with it. A save
 * first finds or makes the path down to the case type, then stores new document bytes, then writes
 * the note, and only after that deletes the replaced document and moves the note if its type
 * changed. That order matters, because each step relies on what the earlier ones have settled.
 */
#include "agenda/legal_case_service.h"

#include "core/document_store.h"
#include "kb/content_repository.h"
#include "kb/menu_opening.h"
#include "kb/menu_repository.h"
#include "utils/import_title.h"

namespace davo {

const QString LegalCaseService::kRootTitle = QStringLiteral("HUKUK");
const QString LegalCaseService::kBranchTitle = QStringLiteral("ECZACI DAVALARI");

std::optional<MenuNode> LegalCaseService::child(const std::optional<QString>& parentId,
                                                const QString& title) {
    const QString key = normalizeImportTitle(title);
    for (const MenuNode& n : MenuRepository::childrenOf(parentId))
        if (normalizeImportTitle(n.title) == key) return n;
    return std::nullopt;
}

MenuNode LegalCaseService::ensurePath() {
    std::optional<QString> parent;
    MenuNode node;
    // Each turn looks below the node of the turn before; the first has no parent and so works at
    // the top level.
    for (const QString& name : {kRootTitle, kBranchTitle}) {
        const std::optional<MenuNode> found = child(parent, name);
        node = found ? *found : MenuRepository::addNode(parent, name);
        parent = node.id;
    }
    return node;
}

ContentItem LegalCaseService::save(const LegalCase& legalCase, const std::optional<QByteArray>& docBytes,
                                   const std::optional<QString>& docName,
                                   const std::optional<ContentItem>& item, bool removeDocument) {
    MenuNode target = ensurePath();
    const QString type = legalCase.caseType.trimmed();
    // A case without a type stays directly under the branch node; an unknown type gets a node of
    // its own.
    if (!type.isEmpty()) {
        const std::optional<MenuNode> category = child(target.id, type);
        target = category ? *category : MenuRepository::addNode(target.id, type);
    }
    std::optional<QString> newDocId;
    const QString fileName = docName.value_or(QStringLiteral("karar"));
    // Stored before the note is touched, so a refusal thrown here leaves the note as it was,
    // though menu nodes made above remain.
    if (docBytes) newDocId = DocumentStore::put(*docBytes, fileName);

    const QString text = legalCase.toNoteText();
    ContentItem stored = item ? *item : ContentRepository::addNote(target.id, legalCase.displayTitle(), text);
    stored.title = legalCase.displayTitle();
    stored.noteText = text;
    // Taken before fileId changes, as it is needed below to find the document that was replaced.
    const std::optional<QString> formerDocId = stored.fileId;
    if (newDocId) {
        stored.fileId = newDocId;
        stored.fileName = fileName;
    } else if (removeDocument) {
        stored.fileId.reset();
        stored.fileName.reset();
    }
    stored.source = !legalCase.source.trimmed().isEmpty()
                        ? legalCase.source.trimmed()
                        : QStringLiteral("Mahkeme kararı: ") + legalCase.court.trimmed();
    if (legalCase.decisionDate) stored.sourceDate = LegalCase::formatDate(*legalCase.decisionDate);
    if (!stored.reviewStatus) stored.reviewStatus = QStringLiteral("derleme");
    ContentRepository::update(stored);
    // Runs after the update, so the stored item no longer points at the document being deleted.
    // With neither new bytes nor a removal the two ids are equal and nothing is deleted.
    if (formerDocId && formerDocId != stored.fileId) DocumentStore::remove(*formerDocId);
    if (stored.menuNodeId == target.id) return stored;
    return ContentRepository::moveTo(stored, target.id);
}

bool LegalCaseService::isInArchive(const QString& menuNodeId) {
    return isInBranchTitled(menuNodeId, kBranchTitle);
}

}  // namespace davo
