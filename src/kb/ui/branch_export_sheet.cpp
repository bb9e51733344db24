/*
 * Runs a branch export from start to finish in one coroutine. The branch is flattened into entries
 * and counted, a modal sheet returns the chosen format, and the entries then become either a PDF
 * for the share dialog or an RTF file that the save dialog copies from a temporary one. Errors
 * raised while building or writing are kept as text and shown after the try block. Widgets are
 * held weakly, because the sheet and the PDF build both let other events run.
 */
#include "kb/ui/branch_export_sheet.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "core/user_text.h"
#include "kb/branch_export.h"
#include "kb/note_pdf.h"
#include "kb/pdf_export.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/file_dialog_seam.h"
#include "utils/platform/pdf_output.h"

namespace davo {

namespace {

enum class ExportFormat { pdf, rtf };

// The sheet's result carries the choice: row i ends it with kChoiceBase + i, so 0 gives PDF and 1
// gives RTF. Any other result, such as closing the sheet, gives none. The order of `choices` must
// match the two tests at the end.
std::optional<ExportFormat> askFormat(QWidget* context, const QString& title, int contentCount) {
    BottomSheet sheet(context, QStringLiteral("\"%1\" dalını dışa aktar").arg(title));
    sheet.setObjectName("dal-disa-aktar-sheet");
    QFont headingFont = sheet.titleLabel()->font();
    headingFont.setBold(true);
    sheet.titleLabel()->setFont(headingFont);
    auto* count = new QLabel(QStringLiteral("%1 içerik").arg(contentCount), &sheet);
    count->setObjectName("dal-disa-aktar-sayi");
    sheet.content()->addWidget(count);
    const QColor iconColour = currentTheme().scheme.primary;
    const struct {
        const char* icon;
        QString text;
        const char* key;
    } choices[] = {{"picture_as_pdf", QStringLiteral("PDF olarak paylaş"), "dal-disa-aktar-pdf"},
                   {"description", QStringLiteral("Word (RTF) olarak kaydet"), "dal-disa-aktar-rtf"}};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QPushButton(MaterialIcons::icon(QString::fromLatin1(choices[i].icon), iconColour, 22),
                                    choices[i].text, &sheet);
        row->setObjectName(QString::fromLatin1(choices[i].key));
        row->setAutoDefault(false);
        setRole(row, "textButton");
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        // `i` is copied because the loop variable is gone by the time of the click; `sheet`
        // outlives its rows, so a reference is enough.
        QObject::connect(row, &QPushButton::clicked, &sheet,
                         [&sheet, i] { sheet.done(BottomSheet::kChoiceBase + i); });
        sheet.content()->addWidget(row);
    }
    const int result = DialogSeam::exec(sheet);
    if (result == BottomSheet::kChoiceBase) return ExportFormat::pdf;
    if (result == BottomSheet::kChoiceBase + 1) return ExportFormat::rtf;
    return std::nullopt;
}

// Writes the RTF to a temporary file and lets the save dialog copy it where the user chooses;
// the path written, or none when the user cancelled.
std::optional<QString> saveRtf(const QList<BranchExportEntry>& entries, const QString& title) {
    const QByteArray bytes = buildBranchRtf(entries, title).toUtf8();
    // The X's become a unique part of the name while the .rtf ending stays. The file is deleted
    // when `file` leaves scope, so the copy has to be finished before this function returns.
    QTemporaryFile file(QDir(AppFolders::temporary()).filePath(QStringLiteral("dal-XXXXXX.rtf")));
    // The write is buffered, so a full disk may show only at the flush; that is why both are
    // checked.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("Geçici dosya yazılamadı.").toStdString());
    // Closing keeps the file on disk under its name, and the copy does not meet an open handle.
    file.close();
    return FileDialogSeam::instance().saveFile(QStringLiteral("Belgeyi Kaydet"),
                                               titleFileName(title, QStringLiteral(".rtf")),
                                               {QStringLiteral("rtf")}, file.fileName());
}

}  // namespace

// The parameters are taken by value so that they live in the coroutine's frame across the
// co_await; references could dangle there.
QCoro::Task<void> exportBranchFlow(QWidget* context, QList<ContentItem> contents, bool includeUnpublished,
                                   QList<MenuNode> menus, QString rootId, QString title) {
    const QList<BranchExportEntry> entries = flattenBranch(contents, includeUnpublished, menus, rootId);
    const int count = exportContentCount(entries);
    // A branch may flatten to entries with no content among them, so the count is tested as well.
    if (entries.isEmpty() || count == 0) {
        if (context) showSnackBar(context, QStringLiteral("Bu dalda dışa aktarılacak içerik yok."), 4000);
        co_return;
    }
    QPointer<QWidget> screen(context);
    const std::optional<ExportFormat> format = askFormat(context, title, count);
    if (!format || !screen) co_return;
    // The messages go to the window the flow started from, even if the screen closes meanwhile.
    QPointer<QWidget> messenger(screen->window());
    std::optional<QString> failure;
    try {
        if (*format == ExportFormat::pdf) {
            QCoro::Task<QByteArray> building = buildBranchPdf(entries, title);
            const QByteArray pdf = co_await std::move(building);
            PdfOutput::instance().share(pdf, titleFileName(title, QStringLiteral(".pdf")));
        } else if (const std::optional<QString> path = saveRtf(entries, title)) {
            // A cancelled save leaves `path` empty and ends without a message.
            if (messenger)
                showSnackBar(messenger, QStringLiteral("Kaydedildi: ") + QDir::toNativeSeparators(*path));
        }
    } catch (const std::exception& e) {
        failure = userText(e);
    } catch (...) {
        failure = QStringLiteral("Bilinmeyen hata");
    }
    if (failure && messenger) showSnackBar(messenger, QStringLiteral("Dışa aktarılamadı: ") + *failure);
}

}  // namespace davo
