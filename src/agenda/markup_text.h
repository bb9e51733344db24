#pragma once

#include <QString>

namespace davo {

// Small text steps shared by the page and feed readers; plain loops, as they run on every
// field of pages and feeds of several MiB.

// Every "<" up to the next ">" replaced by one blank; with `requireContent` "<>" stays as it is.
// A "<" without a later ">" and the rest of the text stay.
QString replaceTags(const QString& text, bool requireContent);
// Every "<!--" up to the next "-->" replaced by one blank; an unclosed comment stays.
QString replaceComments(const QString& text);
// Every run of white space (the no-break space included) as one blank, trimmed.
QString collapseWhitespace(const QString& text);

}  // namespace davo
