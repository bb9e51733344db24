#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace davo {

// The one definition of what a note text may carry. A note is plain text split into lines at
// "\n" only (a "\r" before it belongs to the line) and every convention below lies within one line:
//   [[bkz:label::m:id]] / [[bkz:label::i:id]]   a link to a menu node or content item
//   [[resim:path]] / [[resim:path::caption]]    an image line (the whole trimmed line)
//   "Madde 5 …", "(3) … :"                      legislation lines the viewer styles
// A text beginning with "§§LAB§§" is a labelled-field note (lines "label|value"); one beginning
// with "§§ILACDB§§" opens the drug list, whose parameters the drug database reads.

inline constexpr QStringView kLabNoteMarker = u"§§LAB§§";
inline constexpr QStringView kDrugListMarker = u"§§ILACDB§§";
inline constexpr QStringView kNoteLinkOpening = u"[[bkz:";
inline constexpr QStringView kPetitionRootTitle = u"DİLEKÇE VE FORM ŞABLONLARI";

enum class NoteKind { plain, labelled, drugList };

// Decided by the first characters of the text alone.
NoteKind noteKindOf(const QString& text);

// A plain note under a "DİLEKÇE VE FORM ŞABLONLARI" node is a petition template, except the
// section's own "Bu bölüm hakkında…" note. `pathTitles` are the titles of the nodes from the root
// down to the note's own node.
// A note under the petitions branch that is not the branch's own "Bu bölüm hakkında" note.
bool isUnderPetitionBranch(const QStringList& pathTitles, const QString& noteTitle);
bool isPetitionTemplate(const QString& noteText, const QString& noteTitle, const QStringList& pathTitles);

// "[[bkz:(label)::(ref)]]": the label is the shortest run that lets a valid ref and "]]" follow.
const QRegularExpression& noteLinkPattern();
// A whole trimmed line "[[resim:(path)]]" or "[[resim:(path)::(caption)]]".
const QRegularExpression& noteImageLinePattern();

struct NoteImageLine {
    QString path;                    // relative to the note-image folder, trimmed
    std::optional<QString> caption;  // trimmed; none when the line has no "::" part
};

// The image a line names, when the trimmed line is an image line.
std::optional<NoteImageLine> parseNoteImageLine(const QString& line);

// How the note viewer styles a legislation line: a clause subheading is bold in the accent colour
// as a whole; an article header has its first `headerLength` characters bold.
struct LegislationLineStyle {
    enum Kind { none, clauseSubheading, articleHeader };
    Kind kind = none;
    qsizetype headerLength = 0;
};

LegislationLineStyle legislationLineStyle(const QString& line);

// One field of a labelled-field note, in the order written.
struct LabelledField {
    QString label;
    QString value;  // may hold "\n" for continuation lines
    bool operator==(const LabelledField&) const = default;
};

QList<LabelledField> parseLabelledFields(const QString& text);

// The text of a labelled-field note: the marker line, then one line per non-empty field with
// "|" in values written as "¦" so that it cannot start a field.
QString labelledNoteText(const QList<LabelledField>& fields);

// The line without trailing white space; leading white space is kept.
QString trimTrailing(const QString& line);

}  // namespace davo
