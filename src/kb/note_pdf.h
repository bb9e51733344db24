#pragma once

#include <QString>

namespace davo {

// The file name a document of that title is offered under: the title without path separators,
// "..", control or reserved characters, cut to 100 characters, then `extension` (with its dot).
QString titleFileName(const QString& title, const QString& extension);

// The same for a PDF: ".pdf".
QString notePdfFileName(const QString& title);

}  // namespace davo
