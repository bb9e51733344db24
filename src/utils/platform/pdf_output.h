#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace davo {

// A print or share that could not be done; the message is Turkish and shown as it is.
class PdfOutputError : public std::runtime_error {
public:
    explicit PdfOutputError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Hands finished PDF bytes to the system: the print dialog, and on the desktop "save as" in place
// of a phone's share sheet. Screens build the bytes and call these; tests hand in a recording fake.
class PdfOutput {
public:
    virtual ~PdfOutput() = default;

    // Shows the system print dialog for the document and prints it when the user confirms.
    // Throws PdfOutputError when the document cannot be printed; a cancelled dialog is no error.
    virtual void print(const QByteArray& pdf, const QString& documentName) = 0;
    // Offers the document to be saved under `fileName` (a proposal the user may change) and opens
    // the saved file with its default program. False when the user cancelled; throws
    // PdfOutputError when the file cannot be written.
    virtual bool share(const QByteArray& pdf, const QString& fileName) = 0;

    // Until the program installs the desktop one at start, every call fails with "not available":
    // nothing outside the program's window ever opens by accident (tests).
    static PdfOutput& instance();
    // nullptr returns to that first state.
    static void setInstance(std::shared_ptr<PdfOutput> output);

    static const QString kUnavailable;
};

}  // namespace davo
