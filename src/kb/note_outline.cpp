/*
 * Builds the table of contents of a long note from the look of its lines alone. Each candidate
 * line is tested against heading patterns in a fixed order, and the first match sets its level. If
 * this yields too few headings, a second pass over the same lines lists numbered or lettered
 * clauses instead. Both passes keep the line index of what they find, so an entry can lead back to
 * its place.
 */
#include "kb/note_outline.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "utils/text_pattern.h"

namespace davo {

namespace {

constexpr qsizetype kMaxHeadingLength = 120;

struct OutlinePatterns {
    // A line of a printed table of contents: four or more dots, then perhaps a page number, as in
    // "GİRİŞ ........ 12".
    QRegularExpression tocLine = compileTextPattern(QStringLiteral("\\.{4,}\\s*\\d*\\s*$"));
    QRegularExpression part = compileTextPattern(QStringLiteral("^\\s*(\\d+\\.\\s*KISIM|KILAVUZ EKLERİ)\\b"),
                                                 PatternCase::insensitive);
    QRegularExpression chapter =
        compileTextPattern(QStringLiteral("^\\s*(BÖLÜM\\s+\\d+|EK\\s*-\\s*\\d+|[A-ZÇĞİÖŞÜ]+\\s+BÖLÜM)\\b"));
    QRegularExpression numbered = compileTextPattern(
        QStringLiteral("^\\s*(\\d+\\.\\d+(?:\\.\\d+)*(?:\\.[A-ZÇĞİÖŞÜ])?)\\s*[-–—]\\s*(\\S.*)$"));
    QRegularExpression article = compileTextPattern(QStringLiteral("^\\s*((?:Ek|Geçici)?\\s*MADDE\\s+\\d+)"),
                                                    PatternCase::insensitive);
    QRegularExpression allCaps =
        compileTextPattern(QStringLiteral("^[A-ZÇĞİÖŞÜ0-9][A-ZÇĞİÖŞÜ0-9\\s\\-/\\.,()]{4,60}$"));
    QRegularExpression clause = compileTextPattern(
        QStringLiteral("^\\s*((?:\\(\\d{1,2}\\)|[a-zçğıöşü]\\)|\\d{1,2}\\)))\\s+(\\S[^;]{2,70})"));
};

const OutlinePatterns& patterns() {
    static const OutlinePatterns p;
    return p;
}

// The level of a heading line, or -1 when it is none.
int headingLevel(const QString& trimmed) {
    // The order matters because the capitals pattern is broad: it would also take "1. KISIM" and
    // "MADDE 5" and give both level 1 instead of 0 and 2.
    const OutlinePatterns& p = patterns();
    if (p.part.match(trimmed).hasMatch()) return 0;
    if (p.chapter.match(trimmed).hasMatch()) return 1;
    const QRegularExpressionMatch numbered = p.numbered.match(trimmed);
    if (numbered.hasMatch()) {
        // "3.2" has two parts and gives level 1, "3.2.1" gives 2, and "3.2.1.4.5" would give 4 but
        // is held at 3.
        const int parts = int(numbered.captured(1).count(QLatin1Char('.'))) + 1;
        return std::clamp(parts - 1, 1, 3);
    }
    if (p.article.match(trimmed).hasMatch()) return 2;
    if (trimmed.size() >= 5 && p.allCaps.match(trimmed).hasMatch()) return 1;
    return -1;
}

QList<NoteOutlineEntry> clauseOutline(const QStringList& lines) {
    QList<NoteOutlineEntry> entries;
    QSet<QString> seen;
    for (int i = 0; i < lines.size() && entries.size() < kOutlineMaxEntries; ++i) {
        const QString& line = lines[i];
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace()) ++start;
        if (start == line.size()) continue;
        const QRegularExpressionMatch m = patterns().clause.match(line.mid(start));
        if (!m.hasMatch()) continue;
        // The clause pattern stops before a semicolon and after at most 71 characters of text, so
        // "(2)   Doz ayarı; günlük" is listed as "(2) Doz ayarı".
        const QString text = m.captured(1) + QLatin1Char(' ') + m.captured(2).trimmed();
        const QString key = text.toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        entries.append({i, text, 1});
    }
    if (entries.size() < 2) return {};
    return entries;
}

}  // namespace

QList<NoteOutlineEntry> buildNoteOutline(const QStringList& lines) {
    if (lines.size() < kOutlineMinLines) return {};
    QList<NoteOutlineEntry> entries;
    QSet<QString> seen;
    for (int i = 0; i < lines.size() && entries.size() < kOutlineMaxEntries; ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty() || trimmed.size() > kMaxHeadingLength) continue;
        // Must come before the heading test, or "1. KISIM ..... 3" would be listed as a part.
        if (patterns().tocLine.match(trimmed).hasMatch()) continue;
        // Every line is remembered, heading or not, so a heading is listed once and never when its
        // text already stood earlier as ordinary text.
        const QString key = trimmed.toLower();
        if (seen.contains(key)) continue;
        seen.insert(key);
        const int level = headingLevel(trimmed);
        if (level >= 0) entries.append({i, trimmed, level});
    }
    // A single heading is discarded too; the clause pass starts with its own empty list and set of
    // seen texts.
    if (entries.size() < 2) return clauseOutline(lines);
    return entries;
}

}  // namespace davo
