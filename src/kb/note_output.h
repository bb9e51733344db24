#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <functional>

#include "kb/content_item.h"

namespace davo {

// How a note becomes the PDF that is printed or shared: a petition template in the petition
// layout, every other note as a note document. Printing and sharing the bytes go through
// PdfOutput (utils/platform/pdf_output.h).
class NoteOutput {
public:
    using Builder = std::function<QCoro::Task<QByteArray>(QString body, QString title, bool petition)>;

    // Whether the item is a petition template: the titles from the root down to its node decide;
    // any failure to read the tree counts as no template.
    static bool isPetition(const ContentItem& item, const QString& body);
    // The bytes of `body` under `title`; failures reach the caller.
    static QCoro::Task<QByteArray> pdfBytes(QString body, QString title, bool petition);
    // The file name the document is offered under: the title made safe for a file, and ".pdf".
    static QString fileName(const QString& title);

    // Tests: a builder of their own (an empty one returns to the real PDF functions).
    static void setBuilderForTests(Builder builder);
};

}  // namespace davo
