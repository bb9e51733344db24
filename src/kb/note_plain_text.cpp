/*
 * Turns stored note text into the plain text that search and excerpts work on. plainNoteText goes
 * line by line, dropping some lines and rewriting images, links and labelled fields in others.
 * searchFormOfNote gives the lowered form of the same text, straight into the caller's buffer when
 * nothing needs rewriting and otherwise by way of plainNoteText. Its direct path repeats the line
 * rules, so a change to them has to be made in both functions or the two forms drift apart.
 */
#include "kb/note_plain_text.h"

#include <QRegularExpression>
#include <algorithm>

#include "kb/note_format.h"
#include "kb/note_links.h"
#include "utils/text_pattern.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr qsizetype kSnippetContext = 70;

// Group 1 is the image reference, group 2 the optional caption after "::". Both are lazy, so two
// images on one line match separately: "[[resim:a::Kalp]]" gives "a" and "Kalp".
const QRegularExpression& inlineImagePattern() {
    static const QRegularExpression re =
        compileTextPattern(QStringLiteral("\\[\\[resim:(.+?)(?:::(.*?))?\\]\\]"));
    return re;
}

// A line break with the white space around it, in the note dialect's sense of white space.
const QRegularExpression& lineBreakPattern() {
    static const QRegularExpression re = compileTextPattern(QStringLiteral("\\s*\\n\\s*"));
    return re;
}

QString replaceImages(const QString& line) {
    if (!line.contains(QLatin1String("[[resim:"))) return line;
    QString out;
    qsizetype previousEnd = 0;
    QRegularExpressionMatchIterator it = inlineImagePattern().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(line).mid(previousEnd, m.capturedStart(0) - previousEnd);
        // Without a caption group 2 is empty, so the image disappears from the text.
        out += m.captured(2);
        previousEnd = m.capturedEnd(0);
    }
    out += QStringView(line).mid(previousEnd);
    return out;
}

// Whether "[[" occurs: a scan for single brackets, which are rare, is much faster than one for
// the pair.
bool holdsDoubleBracket(QStringView text) {
    for (qsizetype at = text.indexOf(u'['); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'[', at + 1))
        if (text[at + 1] == u'[') return true;
    return false;
}

}  // namespace

QString plainNoteText(const QString& noteText) {
    const NoteKind kind = noteKindOf(noteText);
    QString out;
    out.reserve(noteText.size());
    bool written = false;
    for (const QStringView rawView : QStringView(noteText).split(QLatin1Char('\n'))) {
        // Markers must fill the whole line exactly; one with a blank beside it is kept as text.
        if (rawView == kLabNoteMarker || rawView == kDrugListMarker) continue;
        if (kind == NoteKind::drugList && rawView.trimmed().startsWith(QLatin1String("recete="))) continue;
        if (kind != NoteKind::labelled && !rawView.contains(QLatin1String("[[resim:")) &&
            !rawView.contains(kNoteLinkOpening)) {
            // A line with nothing to replace is kept as it stands, without copying it first.
            qsizetype end = rawView.size();
            while (end > 0 && rawView[end - 1].isSpace()) --end;
            if (end == 0) continue;
            if (written) out += QLatin1Char('\n');
            out += rawView.first(end);
            written = true;
            continue;
        }
        const QString rawLine = rawView.toString();
        QString line = replaceImages(rawLine);
        line = stripNoteLinks(line);
        if (kind == NoteKind::labelled) {
            // The bar is looked for after images and links are replaced, and only the first one
            // splits: "Doz | 5 mg | gün" becomes "Doz: 5 mg | gün".
            const qsizetype bar = line.indexOf(QLatin1Char('|'));
            if (bar >= 0)
                line = line.left(bar).trimmed() + QStringLiteral(": ") + line.mid(bar + 1).trimmed();
        }
        // Tested again here because a line holding just an uncaptioned image is empty by now.
        if (line.trimmed().isEmpty()) continue;
        if (written) out += QLatin1Char('\n');
        out += trimTrailing(line);
        written = true;
    }
    return out;
}

void searchFormOfNote(const QString& noteText, QString& out) {
    // Without images, links or labelled fields every line is kept as it stands, less its trailing
    // white space, so its key is made straight from the stored text, one code unit at a time.
    const NoteKind kind = noteKindOf(noteText);
    const QStringView all(noteText);
    if (kind != NoteKind::labelled && !holdsDoubleBracket(all)) {
        out.resize(all.size());  // never longer than the note
        char16_t* to = reinterpret_cast<char16_t*>(out.data());
        qsizetype at = 0;
        bool written = false;
        bool keyed = true;
        // Runs up to and including begin == size, so the empty piece after a final line break is
        // visited, as split() does; begin then becomes size + 1 and the loop ends.
        for (qsizetype begin = 0; begin <= all.size() && keyed;) {
            qsizetype end = all.indexOf(u'\n', begin);
            if (end < 0) end = all.size();
            const QStringView raw = all.mid(begin, end - begin);
            begin = end + 1;
            if (raw == kLabNoteMarker || raw == kDrugListMarker) continue;
            if (kind == NoteKind::drugList && raw.trimmed().startsWith(QLatin1String("recete="))) continue;
            qsizetype length = raw.size();
            while (length > 0 && raw[length - 1].isSpace()) --length;
            if (length == 0) continue;
            if (written) to[at++] = u'\n';
            // A false result ends the loop, and what was written so far is discarded: the last
            // line of the function overwrites `out` from the plain text.
            keyed = searchLowerEachUnit(raw.first(length), to + at);
            at += length;
            written = true;
        }
        if (keyed) {
            out.resize(at);
            return;
        }
    }
    out = searchLower(plainNoteText(noteText));
}

std::optional<QString> noteSearchSnippet(const QString& noteText, const QStringList& tokens) {
    if (tokens.isEmpty()) return std::nullopt;
    const QString plain = plainNoteText(noteText);
    const QString lower = searchLower(plain);
    // Positions found in `lower` are used to cut `plain`, which only works while both have the
    // same length.
    if (lower.size() != plain.size()) return std::nullopt;

    qsizetype best = -1;
    qsizetype bestLength = 0;
    for (const QString& token : tokens) {
        const QString t = searchLower(token);
        const qsizetype at = lower.indexOf(t);
        if (at >= 0 && (best < 0 || at < best)) {
            best = at;
            bestLength = t.size();
        }
    }
    if (best < 0) return std::nullopt;

    // A match at 100 of length 5 in a text of 300 gives the window 30 to 175, cut at both ends.
    const qsizetype start = std::clamp<qsizetype>(best - kSnippetContext, 0, plain.size());
    const qsizetype end = std::clamp<qsizetype>(best + bestLength + kSnippetContext, 0, plain.size());
    QString excerpt = plain.mid(start, end - start);
    // Joined after cutting, because the separator changes the length; the ellipsis tests below
    // still compare positions in `plain`.
    excerpt.replace(lineBreakPattern(), QStringLiteral("  ·  "));
    if (start > 0) excerpt.prepend(QStringLiteral("… "));
    if (end < plain.size()) excerpt.append(QStringLiteral(" …"));
    return excerpt;
}

}  // namespace davo
