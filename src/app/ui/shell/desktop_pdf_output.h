#pragma once

#include "utils/platform/pdf_output.h"

class QPrinter;

namespace davo {

// The desktop's print and share: Qt's print dialog, and "save as" followed by opening the saved
// file with its default program. Dialogs open over the active window.
class DesktopPdfOutput : public PdfOutput {
public:
    void print(const QByteArray& pdf, const QString& documentName) override;
    bool share(const QByteArray& pdf, const QString& fileName) override;

    // When the print dialog was told to print into a file, the document itself goes there (text,
    // fonts and vectors as made, not page pictures): answers the file's path, or empty when the
    // printer is a real one.
    static QString saveWhenPrintingToFile(const QPrinter& printer, const QByteArray& pdf);
};

}  // namespace davo
