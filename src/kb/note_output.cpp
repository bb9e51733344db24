/*
 * Chooses the layout in which a note becomes a PDF and names the resulting file. The caller asks
 * first whether the note is a petition and passes the answer on; the building step takes that flag
 * as given and does not examine the body again. A builder installed by a test goes before both
 * real layouts.
 */
#include "kb/note_output.h"

#include "core/document_store.h"
#include "kb/menu_node.h"
#include "kb/menu_repository.h"
#include "kb/note_format.h"
#include "kb/note_pdf.h"
#include "kb/pdf_export.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

NoteOutput::Builder& builderSlot() {
    static NoteOutput::Builder b;
    return b;
}

}  // namespace

bool NoteOutput::isPetition(const ContentItem& item, const QString& body) {
    try {
        QStringList titles;
        for (const MenuNode& n : menuAncestors(item.menuNodeId, MenuRepository::byId())) titles << n.title;
        return isPetitionTemplate(body, item.title, titles);
    } catch (...) {
        return false;
    }
}

QCoro::Task<QByteArray> NoteOutput::pdfBytes(QString body, QString title, bool petition) {
    // The builder is copied into the coroutine, so replacing the slot during the await leaves this
    // call's builder alive.
    if (const Builder builder = builderSlot()) {
        QCoro::Task<QByteArray> built = builder(std::move(body), std::move(title), petition);
        co_return co_await std::move(built);
    }
    if (petition) {
        QCoro::Task<QByteArray> built = buildDilekcePdfFromAssets(std::move(body), std::move(title));
        co_return co_await std::move(built);
    }
    QCoro::Task<QByteArray> built = buildNotePdf(std::move(body), std::move(title));
    co_return co_await std::move(built);
}

QString NoteOutput::fileName(const QString& title) {
    return notePdfFileName(title.trimmed());
}

void NoteOutput::setBuilderForTests(Builder builder) {
    builderSlot() = std::move(builder);
}

namespace {
// An empty builder makes pdfBytes use the real layouts again.
const TestResets::On kTestReset(ResetStage::Seams, [] { NoteOutput::setBuilderForTests({}); });
}  // namespace

}  // namespace davo
