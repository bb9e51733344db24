#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The searchable plain text of a note: markers and drug-list parameters dropped, images shown as
// their captions, links as their labels, labelled fields as "label: value", blank lines removed
// and trailing blanks cut (indentation stays).
QString plainNoteText(const QString& noteText);

// searchLower(plainNoteText(noteText)), written into `out` so that its memory serves text after
// text.
void searchFormOfNote(const QString& noteText, QString& out);

// A one-line excerpt of the note's plain text around the earliest match of any token, with "… "
// and " …" where it was cut; none without tokens, without a match, or when case folding would
// move offsets.
std::optional<QString> noteSearchSnippet(const QString& noteText, const QStringList& tokens);

}  // namespace davo
