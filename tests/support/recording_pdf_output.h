#pragma once

#include <QList>

#include "utils/platform/pdf_output.h"

namespace davo::testing {

// Keeps every document it is given instead of printing or saving it; `failWith` makes every call
// throw that message, `shareAccepted` false answers share as a cancelled save dialog.
class RecordingPdfOutput : public PdfOutput {
public:
    struct Call {
        QByteArray pdf;
        QString name;
    };
    void print(const QByteArray& pdf, const QString& documentName) override {
        if (!failWith.isEmpty()) throw PdfOutputError(failWith);
        printed.append({pdf, documentName});
    }
    bool share(const QByteArray& pdf, const QString& fileName) override {
        if (!failWith.isEmpty()) throw PdfOutputError(failWith);
        if (!shareAccepted) return false;
        shared.append({pdf, fileName});
        return true;
    }

    QList<Call> printed;
    QList<Call> shared;
    QString failWith;
    bool shareAccepted = true;
};

}  // namespace davo::testing
