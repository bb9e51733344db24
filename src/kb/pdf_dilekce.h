#pragma once

#include <QByteArray>
#include <QString>

#include "utils/pdf_fonts.h"

namespace davo {

// Lays out a petition template (see kb/dilekce_template.h) as a PDF on A4 to be filled in by
// hand: headings centred, the signature block on the right, fields as dotted blanks with a small
// hint, boxes and choices as "☐", tables with a repeated header row; landscape when a table row
// has more than 6 cells. Pure: touches no store and no screen, so it runs on a worker.
QByteArray buildDilekcePdf(const QString& body, const DilekceFonts& fonts, const QString& title);

}  // namespace davo
