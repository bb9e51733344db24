#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace davo {

// One paragraph for display; a heading, when present, ends with ":". The body is never empty.
struct FormattedParagraph {
    std::optional<QString> heading;
    QString body;
};

// Cuts a plain text into paragraphs at sentence ends followed by a capital or a digit, and lifts
// a short leading term ("Doz: ...") into the paragraph's heading.
QList<FormattedParagraph> autoFormatParagraphs(const QString& text);

}  // namespace davo
