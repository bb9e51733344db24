#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace davo {

// Page texts could not be read. The message begins "PDF okunamadı: " for a file that is not a
// readable PDF, and names the file for one over a budget (pdfOverBudgetMessage).
class PdfTextException : public std::runtime_error {
public:
    explicit PdfTextException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// What reading one PDF may take. A real SGK invoice or bank statement is a few pages of a few
// thousand characters and reads in well under a second; a crafted file (a tiny compressed stream
// that shows text millions of times, a page tree of thousands of pages) stops at these instead
// of taking gigabytes. Memory and time are held by reading in a child process (the program itself,
// started afresh in its reading mode) that is stopped at either limit; pages and characters are
// checked page by page as they arrive.
struct PdfTextLimits {
    qint64 maxFileBytes = qint64(50) << 20;
    int maxPages = 500;
    qint64 maxPageChars = 200'000;  // a dense A4 page holds about 5,000
    qint64 maxChars = 2'000'000;
    // Above the program's size when reading starts; what the program had reserved but not yet touched
    // comes on top, so this sits well below the 300 MB the program allows any outside file.
    qint64 maxMemoryBytes = qint64(160) << 20;
    int maxMilliseconds = 30'000;
};

// "<name>: dosya beklenenden çok büyük veya bozuk; okunmadı." ("PDF" when there is no name).
QString pdfOverBudgetMessage(const QString& fileName);

// The plain text of every page, in page order. Throws PdfTextException when the file cannot be
// read or goes over a limit; nothing is returned in part.
QStringList extractPdfPages(const QByteArray& bytes, const QString& fileName = {},
                            const PdfTextLimits& limits = {});

// `<program> --pdf-metni <limits…>`: the program started as the reading child, the file on its
// standard input and the pages on its standard output. Every program that reads PDFs (the
// application and its test programs) hands over to runPdfReader first thing in main().
inline constexpr char kPdfReaderArgument[] = "--pdf-metni";
bool isPdfReaderMode(int argc, char** argv);
int runPdfReader(int argc, char** argv);

}  // namespace davo
