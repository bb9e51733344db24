#include "app/ui/shell/desktop_pdf_output.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace davo;

namespace {

QByteArray reportPdf(const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont("Noto Sans", 16));
    painter.drawText(QRect(0, 0, 8000, 1000), Qt::AlignLeft, title);
    painter.end();
    return bytes;
}

}  // namespace

TEST(DesktopPdfOutput, PrintingToAFileWritesTheDocumentWithItsText) {
    QTemporaryDir dir;
    const QByteArray pdf = reportPdf(QStringLiteral("Eczane Yönetim Raporu"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("rapor"));
    const QString saved = DesktopPdfOutput::saveWhenPrintingToFile(printer, pdf);
    ASSERT_EQ(saved, dir.filePath("rapor.pdf"));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);  // the document as made, not page pictures

    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
    QProcess text;
    text.start("pdftotext", {saved, "-"});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("Eczane Yönetim Raporu"));

    // A real printer is left to the printing path.
    QPrinter paper(QPrinter::HighResolution);
    paper.setOutputFormat(QPrinter::NativeFormat);
    EXPECT_TRUE(DesktopPdfOutput::saveWhenPrintingToFile(paper, pdf).isEmpty());
}
