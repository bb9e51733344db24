#include "app/ui/shell/desktop_pdf_output.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ui/shell/desktop_file_dialogs.h"
#include "support/temp_documents.h"
#include "utils/platform/link_opener.h"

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

namespace {

// Runs `answer` on the next modal dialog of type T once it is open (a user at the keyboard).
template <typename T>
void answerNextDialog(std::function<void(T&)> answer) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start();
}

struct SaveProposalTest : TempDocumentsTest {
    std::shared_ptr<RecordingLinkOpener> opener = std::make_shared<RecordingLinkOpener>();
    void SetUp() override {
        TempDocumentsTest::SetUp();
        LinkOpener::setInstance(opener);
    }
    // The name the file dialog proposes; `typed` replaces it before Enter when given.
    void answerFileDialog(QString* proposed, const QString& typed = QString()) {
        answerNextDialog<QFileDialog>([proposed, typed](QFileDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            *proposed = name->text();
            if (!typed.isEmpty()) {
                name->clear();
                QTest::keyClicks(name, typed);
            }
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
};

}  // namespace

// "Eczane Yönetim Raporu.pdf" handed to print or save comes out with one extension, whether
// printed into a file or saved as PDF; every save proposal carries its type's extension once.
TEST_F(SaveProposalTest, ReportIsSavedWithOneExtension) {
    const QString name = QStringLiteral("Eczane Yönetim Raporu.pdf");
    const QByteArray pdf = reportPdf(QStringLiteral("Eczane Yönetim Raporu"));

    // Print, the file printer chosen in the dialog: the proposal and the file have one ".pdf".
    QString proposedPrint;
    answerNextDialog<QPrintDialog>([&](QPrintDialog& d) {
        auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)"
        proposedPrint = d.findChild<QLineEdit*>(QStringLiteral("filename"))->text();
        for (QDialogButtonBox* buttons : d.findChildren<QDialogButtonBox*>())
            if (buttons->window() == &d) buttons->button(QDialogButtonBox::Ok)->click();
    });
    DesktopPdfOutput().print(pdf, name);
    EXPECT_EQ(QFileInfo(proposedPrint).fileName(), name);
    EXPECT_TRUE(QFile::exists(file(name)));
    EXPECT_FALSE(QFile::exists(file(name + ".pdf")));

    // Save as PDF: the same name proposed and saved, then opened.
    QFile::remove(file(name));
    QString proposedSave;
    answerFileDialog(&proposedSave);
    EXPECT_TRUE(DesktopPdfOutput().share(pdf, name));
    EXPECT_EQ(proposedSave, name);
    EXPECT_EQ(opener->openedFiles, QStringList({file(name)}));
    EXPECT_EQ(bytesOf(name), pdf);

    // Every save proposal: the extension once; a name typed without one gets it.
    QFile::remove(file(name));
    const QString source = root.filePath("kaynak");
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pdf);
    }
    const struct {
        QString suggested;
        QStringList extensions;
        QString typed;
        QString proposed;
        QString saved;
    } cases[] = {
        {"Eczane Yönetim Raporu", {"pdf"}, "", "Eczane Yönetim Raporu.pdf", "Eczane Yönetim Raporu.pdf"},
        {"Şube.RTF.rtf", {"rtf"}, "", "Şube.rtf", "Şube.rtf"},
        {"davo_yedek.zip", {"zip"}, "", "davo_yedek.zip", "davo_yedek.zip"},
        {"Hasta Kartı H-0001.pdf", {"pdf"}, "kart", "Hasta Kartı H-0001.pdf", "kart.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suggested.toStdString());
        QString proposed;
        answerFileDialog(&proposed, c.typed);
        const std::optional<QString> saved =
            DesktopFileDialogs().saveFile("Kaydet", c.suggested, c.extensions, source);
        EXPECT_EQ(proposed, c.proposed);
        ASSERT_TRUE(saved);
        EXPECT_EQ(QFileInfo(*saved).fileName(), c.saved);
        EXPECT_TRUE(QFile::exists(*saved));
    }
}
