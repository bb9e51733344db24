#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <utility>

#include "utils/text_span.h"

namespace davo {

// A stretch of a text in UTF-16 offsets, end exclusive.
using TextRange = std::pair<qsizetype, qsizetype>;

// Where the tokens occur in `text` under search folding, sorted, with overlapping and touching
// ranges merged. Empty when folding would change the text's length.
QList<TextRange> highlightRanges(const QString& text, const QStringList& tokens);

// The base format with the match highlight: `background`, black bold text.
QTextCharFormat highlightFormat(const QTextCharFormat& base, const QColor& background);

// The whole text as runs in `base`, matches of the tokens in the highlight format.
QList<TextSpan> highlightSpans(const QString& text, const QStringList& tokens, const QTextCharFormat& base,
                               const QColor& background);

}  // namespace davo
