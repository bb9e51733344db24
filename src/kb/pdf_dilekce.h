#pragma once

#include <QByteArray>
#include <QString>

#include "utils/pdf_fonts.h"

namespace davo {

// Lays out a petition text as a whole PDF document in the given fonts, with `title` as the
// document's title. Runs inside a background worker: it touches no store and no screen.
// The petition layout itself belongs to the petitions feature; until it arrives this gives a
// plain one: the body's lines as left-aligned 11-point paragraphs on A4.
QByteArray buildDilekcePdf(const QString& body, const DilekceFonts& fonts, const QString& title);

}  // namespace davo
