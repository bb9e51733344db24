#pragma once

#include "utils/platform/pdf_output.h"

namespace davo {

// The desktop's print and share: Qt's print dialog, and "save as" followed by opening the saved
// file with its default program. Dialogs open over the active window.
class DesktopPdfOutput : public PdfOutput {
public:
    void print(const QByteArray& pdf, const QString& documentName) override;
    bool share(const QByteArray& pdf, const QString& fileName) override;
};

}  // namespace davo
