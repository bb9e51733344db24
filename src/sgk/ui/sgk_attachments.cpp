/*
 * Links files in the attachment store to SGK invoices and opens them again. Attaching goes through
 * three steps in a fixed order: the picked file enters the store, the invoice is saved with its
 * id, and only then may the earlier file go. A failure at any step is reported on the given widget
 * and yields no invoice. Opening goes the other way, from the invoice's id and name to a temporary
 * copy that the system opens.
 */
#include "sgk/ui/sgk_attachments.h"

#include <QPointer>
#include <QWidget>
#include <stdexcept>

#include "business/attachment_store.h"
#include "core/document_store.h"
#include "core/user_text.h"
#include "sgk/sgk_repository.h"
#include "ui/kit/save_error.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/link_opener.h"

namespace davo {

namespace {

const QString kMissing = QStringLiteral("Belge veritabanında bulunamadı.");
const QString kRefusedType = QStringLiteral("Bu dosya türü güvenlik nedeniyle açılamıyor.");

}  // namespace

std::optional<SgkInvoice> attachToSgkInvoice(QWidget* context, SgkInvoice invoice, bool dropReplaced) {
    // The file dialog can outlive the widget. Messages are then dropped, but a picked file is
    // still saved with the invoice.
    QPointer<QWidget> self(context);
    std::optional<PickedAttachment> picked;
    try {
        picked = pickAttachmentIntoDb();
    } catch (const std::invalid_argument& refused) {
        if (self) showSnackBar(self, userText(refused));
        return std::nullopt;
    } catch (...) {
        if (self)
            showSnackBar(
                self, QStringLiteral("Dosya eklenemedi: ") + maskHomeDir(userText(std::current_exception())));
        return std::nullopt;
    }
    if (!picked) return std::nullopt;
    // The invoice is the function's own copy, so the caller's record stays unchanged if the save
    // fails.
    const std::optional<QString> replaced = invoice.attachmentFileId;
    invoice.attachmentFileId = picked->id;
    invoice.attachmentName = picked->name;
    try {
        invoice = SgkRepository().saveInvoice(invoice);
    } catch (...) {
        // The file was stored before the invoice, so without this a failed save would leave a file
        // that no invoice points to.
        AttachmentStore::deleteQuietly(picked->id);
        if (self) showSaveError(self, userText(std::current_exception()));
        return std::nullopt;
    }
    // Equal ids mean that the earlier file is the one just saved, and deleting it would empty the
    // new link.
    if (dropReplaced && replaced != picked->id) AttachmentStore::deleteQuietly(replaced);
    return invoice;
}

void openSgkAttachment(QWidget* context, const SgkInvoice& invoice) {
    if (!invoice.attachmentFileId || invoice.attachmentFileId->isEmpty()) return;
    const QString& id = *invoice.attachmentFileId;
    // The name comes from the record, which a restored backup may have written: only documents
    // and pictures go to the system, never a program or a script.
    QString name = invoice.attachmentName.value_or(QString());
    // Name order is the record's, then the store's, then the bare id, so the type check and the
    // temporary file have some name to work with.
    if (name.isEmpty()) name = AttachmentStore::name(id).value_or(id);
    if (!isOpenableDocumentType(safeFileName(name))) return showSnackBar(context, kRefusedType);
    QString path;
    try {
        // Missing bytes can show up here as an empty result or below as AttachmentMissing; both
        // give the same message.
        if (!AttachmentStore::bytes(id)) return showSnackBar(context, kMissing, 4000);
        path = AttachmentStore::materialize(id, AppFolders::temporary(), name);
    } catch (const AttachmentMissing&) {
        return showSnackBar(context, kMissing, 4000);
    } catch (...) {
        return showSnackBar(
            context, QStringLiteral("Belge açılamadı: ") + maskHomeDir(userText(std::current_exception())));
    }
    LinkOpener::instance().openFile(path);
}

}  // namespace davo
