#pragma once

#include <QString>

namespace davo {

// The file name a PDF of that title is printed or shared under: the title without path
// separators, "..", control or reserved characters, cut to 100 characters, then ".pdf".
QString notePdfFileName(const QString& title);

}  // namespace davo
