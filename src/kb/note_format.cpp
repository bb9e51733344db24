/*
 * Recognises the conventions of a note text and turns them into values a viewer can use. The first
 * characters decide the kind, shared patterns find links and image lines, and legislation lines
 * are measured for bold text. Labelled notes are read and written by a pair of functions that
 * agree on one format, the writer keeping a value from being taken for a new field. The patterns
 * are compiled once, on first use.
 */
#include "kb/note_format.h"

#include <algorithm>

#include "utils/text_pattern.h"

namespace davo {

namespace {

const QRegularExpression& clauseMarker() {
    static const QRegularExpression re =
        compileTextPattern(QStringLiteral("^(\\(\\d+\\)|[A-Za-zÇĞİÖŞÜçğıöşü]\\))"));
    return re;
}

const QRegularExpression& articleHeader() {
    static const QRegularExpression re =
        compileTextPattern(QStringLiteral("^((?:Ek\\s+|Geçici\\s+)?Madde\\s+\\d+[\\wÇĞİÖŞÜçğıöşü/]*)"),
                           PatternCase::insensitive);
    return re;
}

constexpr QChar kBrokenBar(0x00A6);

}  // namespace

NoteKind noteKindOf(const QString& text) {
    if (text.startsWith(kLabNoteMarker)) return NoteKind::labelled;
    if (text.startsWith(kDrugListMarker)) return NoteKind::drugList;
    return NoteKind::plain;
}

bool isUnderPetitionBranch(const QStringList& pathTitles, const QString& noteTitle) {
    const bool underPetitions = std::any_of(pathTitles.begin(), pathTitles.end(), [](const QString& t) {
        return t.trimmed() == kPetitionRootTitle;
    });
    if (!underPetitions) return false;
    qsizetype start = 0;
    while (start < noteTitle.size() && noteTitle[start].isSpace()) ++start;
    return !QStringView(noteTitle).mid(start).startsWith(u"Bu bölüm hakkında");
}

bool isPetitionTemplate(const QString& noteText, const QString& noteTitle, const QStringList& pathTitles) {
    return noteKindOf(noteText) == NoteKind::plain && isUnderPetitionBranch(pathTitles, noteTitle);
}

const QRegularExpression& noteLinkPattern() {
    static const QRegularExpression re =
        compileTextPattern(QStringLiteral("\\[\\[bkz:(.+?)::([im]:[A-Za-z0-9_\\-]+)\\]\\]"));
    return re;
}

const QRegularExpression& noteImageLinePattern() {
    static const QRegularExpression re =
        compileTextPattern(QStringLiteral("^\\[\\[resim:(.+?)(?:::(.*))?\\]\\]$"));
    return re;
}

std::optional<NoteImageLine> parseNoteImageLine(const QString& line) {
    const QRegularExpressionMatch m = noteImageLinePattern().match(line.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    NoteImageLine image{m.captured(1).trimmed(), std::nullopt};
    // A start of -1 means the "::" part is absent. "[[resim:a.png::]]" has it, so its caption is
    // empty rather than none.
    if (m.capturedStart(2) >= 0) image.caption = m.captured(2).trimmed();
    return image;
}

LegislationLineStyle legislationLineStyle(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.size() <= 90 && clauseMarker().match(trimmed).hasMatch() &&
        (trimmed.endsWith(QLatin1Char(';')) || trimmed.endsWith(QLatin1Char(':')))) {
        return {LegislationLineStyle::clauseSubheading, trimmed.size()};
    }
    // Matched on the untrimmed line, so the length counts from the line's own first character and
    // an indented header gets no style. "Madde 5/A" followed by a blank gives 9.
    const QRegularExpressionMatch m = articleHeader().match(line);
    if (m.hasMatch()) return {LegislationLineStyle::articleHeader, m.capturedLength(0)};
    return {};
}

QList<LabelledField> parseLabelledFields(const QString& text) {
    QList<LabelledField> fields;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line == kLabNoteMarker) continue;
        // The first bar alone divides the line: "A|b|c" gives label "A" and value "b|c".
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            fields.append({line.left(bar).trimmed(), line.mid(bar + 1).trimmed()});
        } else if (!fields.isEmpty() && !line.trimmed().isEmpty()) {
            // Leading blanks of a continuation line survive, as indentation may matter. Blank
            // lines, and lines before the first field, are dropped.
            fields.last().value += QLatin1Char('\n') + trimTrailing(line);
        }
    }
    return fields;
}

QString labelledNoteText(const QList<LabelledField>& fields) {
    QStringList lines{kLabNoteMarker.toString()};
    for (const LabelledField& field : fields) {
        QString value = field.value;
        // Values may span lines, and parseLabelledFields would read a continuation line holding
        // "|" as a new field.
        value.replace(QLatin1Char('|'), kBrokenBar);
        value = value.trimmed();
        if (value.isEmpty()) continue;
        lines.append(field.label + QLatin1Char('|') + value);
    }
    return lines.join(QLatin1Char('\n'));
}

QString trimTrailing(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line[end - 1].isSpace()) --end;
    return line.left(end);
}

}  // namespace davo
