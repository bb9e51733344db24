/*
 * Prints a PDF or saves it under a name the user picks, turning failures it catches into
 * PdfOutputError with a text for the user. print() counts the pages, shows Qt's print dialog and
 * then takes one of two paths: a file target receives the PDF bytes unchanged through
 * saveWhenPrintingToFile(), a real printer receives one rendered image per page. share() skips the
 * print dialog and opens the saved file afterwards. Both saving paths go through
 * writeFileAtomically().
 */
#include "app/ui/shell/desktop_pdf_output.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "app/ui/shell/desktop_file_dialogs.h"
#include "core/document_store.h"
#include "core/user_text.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/atomic_file.h"
#include "utils/mask_home_dir.h"
#include "utils/pdf_pages.h"
#include "utils/pdf_text.h"
#include "utils/platform/link_opener.h"
#include "utils/platform/start_folders.h"

namespace davo {

void DesktopPdfOutput::print(const QByteArray& pdf, const QString& documentName) {
    int pages = 0;
    try {
        // Counting first makes an unreadable document fail before a dialog opens, and gives the
        // dialog its page range.
        pages = pdfPageCount(pdf);
    } catch (const PdfTextException& e) {
        throw PdfOutputError(e.message());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setFromTo(1, pages);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, pages);
    // Printing to a file proposes the folder PDFs were last saved in (else the documents), not
    // the home or the program's folder Qt would take.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        file->setText(QDir(StartFolders::startIn(StartFolders::kindOf({QStringLiteral("pdf")})))
                          .filePath(withExtension(safeFileName(documentName), QStringLiteral("pdf"))));
    if (dialog.exec() != QDialog::Accepted) return;
    // This has to come before painter.begin(), which would start Qt's own output to the chosen
    // file.
    const QString saved = saveWhenPrintingToFile(printer, pdf);
    if (!saved.isEmpty()) {
        showSnackBar(QApplication::activeWindow(),
                     QStringLiteral("Belge PDF olarak kaydedildi: ") + maskHomeDir(saved), 6000);
        return;
    }
    // QPrinter reports 0 for both ends when no range is set, which here means the whole document.
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? printer.toPage() : pages;
    QPainter painter;
    if (!painter.begin(&printer)) throw PdfOutputError(QStringLiteral("Yazıcı başlatılamadı."));
    int number = 0;
    bool any = false;
    try {
        // The cap limits image size: a printer at 1200 dpi still gets pages rendered at 300.
        renderPdfPages(pdf, std::min(printer.resolution(), 300), [&](const QImage& image) {
            ++number;
            // Returning true asks for the next page, false ends the rendering. For pages 3 to 4,
            // pages 1 and 2 are passed over and page 5 stops the run.
            if (number < first) return true;
            if (number > last) return false;
            // begin() has already opened the first sheet, so a new one is started just between
            // printed pages.
            if (any) printer.newPage();
            any = true;
            const QRect area = painter.viewport();
            const QSize size = image.size().scaled(area.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRect(area.topLeft(), size), image);
            return true;
        });
    } catch (const PdfTextException& e) {
        painter.end();
        throw PdfOutputError(e.message());
    }
    painter.end();
}

QString DesktopPdfOutput::saveWhenPrintingToFile(const QPrinter& printer, const QByteArray& pdf) {
    // The empty result tells print() to carry on with the printer.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return {};
    const QString path = withExtension(printer.outputFileName(), QStringLiteral("pdf"));
    try {
        writeFileAtomically(path, pdf);
    } catch (const FileWriteError& e) {
        throw PdfOutputError(userText(e));
    }
    // Reached after a successful write, so a folder that failed is not remembered.
    StartFolders::rememberFile(StartFolders::kindOf({QStringLiteral("pdf")}), path);
    return path;
}

bool DesktopPdfOutput::share(const QByteArray& pdf, const QString& fileName) {
    const std::optional<QString> chosen = DesktopFileDialogs::askSavePath(QStringLiteral("PDF olarak kaydet"),
                                                                          fileName, {QStringLiteral("pdf")});
    if (!chosen) return false;
    const QString& path = *chosen;
    try {
        writeFileAtomically(path, pdf);
    } catch (const FileWriteError& e) {
        throw PdfOutputError(userText(e));
    }
    // The result reports the save alone; whether a program opened the file does not change it.
    LinkOpener::instance().openFile(path);
    return true;
}

}  // namespace davo
