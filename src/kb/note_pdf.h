#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>

#include "kb/content_item.h"

namespace davo {

// Whether the item prints as a petition (see isDilekceTemplate): its menu path is read from the
// menu repository; any failure while reading it counts as no petition.
bool isDilekceItem(const ContentItem& item);

// The PDF of a note as the viewer prints or shares it: the petition layout for a template,
// otherwise the plain note layout; `text` is the text as it stands in the viewer. Errors (a
// missing font, a writer failure) reach the caller.
QCoro::Task<QByteArray> notePdfBytes(ContentItem item, QString text);

// The file name a PDF of that title is printed or shared under: the title without path
// separators, "..", control or reserved characters, cut to 100 characters, then ".pdf".
QString notePdfFileName(const QString& title);

}  // namespace davo
