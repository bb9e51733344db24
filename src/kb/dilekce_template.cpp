/*
 * Turns a template's plain text into blocks and its lines into inline pieces. parseDilekce cleans
 * the text, gathers lines up to a blank one into a group, and hands each group to addGroup, which
 * separates table lines from the rest; classify then picks the kind of block, partly from the
 * block before it, so groups have to arrive in text order. Blocks keep their source lines
 * unparsed: parseDilekceLine is a separate step that cuts a line at its brackets. Apart from the
 * shared compiled patterns, nothing is kept between calls.
 */
#include "kb/dilekce_template.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "kb/note_links.h"
#include "utils/text_pattern.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

struct Patterns {
    // The name may not contain "]", so the match ends at the first "]]". Left in place, the double
    // brackets would later read as a fill-in field.
    QRegularExpression image = compileTextPattern(QStringLiteral("\\[\\[resim:[^\\]]*\\]\\]"));
    QRegularExpression cut =
        compileTextPattern(QStringLiteral("^\\s*(BİLİNMESİ GEREKENLER|UYGULAMADA İLGİLİ İÇERİK)"));
    QRegularExpression attachmentsTitle = compileTextPattern(QStringLiteral("^EKLER\\s*:?$"));
    QRegularExpression listLine = compileTextPattern(QStringLiteral("^\\s*\\d+[.)]\\s"));
    QRegularExpression signatureLine = compileTextPattern(QStringLiteral(
        "^(Ecz\\.|İmza|Kaşe|T\\.C\\.|Telefon|Adres|Diploma|Sicil|GLN|Ruhsat|\\[ECZANE ADI\\])"));
    // At least three characters must stand before the colon: «DAVACI 2: …» matches, «AD:» is too
    // short. Leading blanks are not accepted.
    QRegularExpression partyLine =
        compileTextPattern(QStringLiteral("^[A-ZÇĞİÖŞÜ][A-ZÇĞİÖŞÜ .]{2,30}\\s*\\d*\\s*:"));
    // The look-ahead wants a bracket or a label of up to 40 characters with its colon, so a dash
    // in running text does not split: «[AD] — [SOYAD]» is cut, «[AD] — ad ve soyad» is not. The
    // label itself is not consumed.
    QRegularExpression fieldSeparator =
        compileTextPattern(QStringLiteral("\\s+[·—]\\s+(?=\\[|[^\\[\\]·—:\\n]{1,40}:)"));
    QRegularExpression separatorCell = compileTextPattern(QStringLiteral("^:?-{2,}:?$"));
    // Text after a colon marks a filled-in line such as «KONU: İZİN», which is no heading; a bare
    // «KONU:» still can be one.
    QRegularExpression labelAndValue = compileTextPattern(QStringLiteral(":\\s*\\S"));
    QRegularExpression narrowColumn =
        compileTextPattern(QStringLiteral("^(Gün|No|Sıra|S\\.? ?No|#)$"), PatternCase::insensitive);
};

// Built once, on first use, and only read afterwards (the renderer runs on workers).
const Patterns& patterns() {
    static const Patterns p;
    return p;
}

bool isLetter(QChar c) {
    static const QString letters = QStringLiteral("ÇĞİIÖŞÜçğıöşü");
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || letters.contains(c);
}

bool isLowercase(QChar c) {
    static const QString letters = QStringLiteral("çğıöşü");
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || letters.contains(c);
}

int letterCount(const QString& s) {
    return int(std::count_if(s.begin(), s.end(), isLetter));
}

bool hasLowercase(const QString& s) {
    return std::any_of(s.begin(), s.end(), isLowercase);
}

QString rightTrimmed(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && s[end - 1].isSpace()) --end;
    return s.left(end);
}

bool matches(const QRegularExpression& re, const QString& s) {
    return re.match(s).hasMatch();
}

// The closing bracket of the "[" at `open`, brackets nesting; -1 when there is none.
qsizetype matchingBracket(const QString& line, qsizetype open) {
    // `open` must point at a "[", which brings the depth to 1. For «[a [b] c]» the inner "]" only
    // lowers the depth from 2 to 1, and index 8 is returned.
    int depth = 0;
    for (qsizetype k = open; k < line.size(); ++k) {
        if (line[k] == '[') {
            ++depth;
        } else if (line[k] == ']') {
            if (depth == 1) return k;
            --depth;
        }
    }
    return -1;
}

// The text with every bracketed part (brackets nesting) left out; a stray "]" stays.
QString withoutFields(const QString& s) {
    QString out;
    int depth = 0;
    for (QChar c : s) {
        if (c == '[') {
            ++depth;
        } else if (c == ']' && depth > 0) {
            --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

// Options of a choice: cut at " / " outside nested brackets.
QStringList splitOptions(const QString& inner) {
    QStringList parts;
    QString current;
    int depth = 0;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (c == '[') ++depth;
        if (c == ']' && depth > 0) --depth;
        // The slash needs a blank on both sides, so «ve/veya» stays one option. «Evet / [AD /
        // SOYAD]» gives two, because the second slash lies at depth 1.
        if (c == '/' && depth == 0 && i > 0 && inner[i - 1] == ' ' && i + 1 < inner.size() &&
            inner[i + 1] == ' ') {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    QStringList out;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out;
}

// Capitals are judged outside the brackets, so a lower-case field name does not spoil a heading.
// `minLetters` lets the caller tell a short line such as «T.C.» (2 letters) from one that can
// carry a heading alone.
bool isHeadingLine(const QString& line, int minLetters) {
    const QString t = line.trimmed();
    if (t.isEmpty()) return false;
    if (matches(patterns().listLine, t) || matches(patterns().attachmentsTitle, t)) return false;
    QString bare = withoutFields(t);
    // A line made of fields alone has no letters left, so the bracketed text is judged instead:
    // «[ECZANE ADI]» counts 9 letters.
    if (letterCount(bare) == 0) bare = t;
    return !hasLowercase(bare) && !matches(patterns().labelAndValue, t) && letterCount(bare) >= minLetters;
}

bool isTableLine(const QString& line) {
    const QString t = line.trimmed();
    return t.size() >= 2 && t.startsWith('|') && t.endsWith('|');
}

QStringList cellsOf(const QString& line) {
    const QString t = line.trimmed();
    // The outer bars are cut off first, otherwise the split would add an empty cell at either end.
    // Empty cells inside stay and keep the columns aligned.
    QStringList cells = t.mid(1, t.size() - 2).split('|');
    for (QString& c : cells) c = c.trimmed();
    return cells;
}

// Expects at least one line, with no blank or table lines among them. The order of the tests
// matters, since a line can satisfy several of them; what nothing claims becomes a paragraph.
void classify(const QStringList& run, QList<DilekceBlock>& blocks) {
    using K = DilekceBlockKind;
    const QString first = run.first().trimmed();
    if (matches(patterns().attachmentsTitle, first)) {
        blocks.append({K::attachmentsTitle, {QStringLiteral("EKLER")}, {}});
        // Lines directly under the title are taken as the list without checking that they are
        // numbered.
        if (run.size() > 1) blocks.append({K::list, run.mid(1), {}});
        return;
    }
    const QString date = QStringLiteral("[TARİH]");
    // Tested before the heading scan, because «[TARİH]» has five capital letters and would pass as
    // a heading.
    if (first == date) {
        blocks.append({K::signature, run, {}});
        return;
    }
    qsizetype headings = 0;
    bool strong = false;
    while (headings < run.size() && isHeadingLine(run[headings], 1)) {
        strong = strong || isHeadingLine(run[headings], 4);
        ++headings;
    }
    // Leading capital lines count as headings only if one of them has four letters or more. «T.C.»
    // above «SAĞLIK BAKANLIĞI» joins that heading, while «T.C.» alone falls through to the tests
    // below.
    if (!strong) headings = 0;
    QStringList rest = run.mid(headings);
    if (headings > 0) {
        blocks.append({K::heading, run.mid(0, headings), {}});
        if (rest.isEmpty()) return;
        if (rest.first().trimmed() == date) {
            blocks.append({K::signature, rest, {}});
            return;
        }
    }
    // Read after the heading was appended, so text below a heading in the same run cannot join an
    // earlier signature or list. From here on `rest` has at least one line.
    const std::optional<K> last = blocks.isEmpty() ? std::nullopt : std::optional<K>(blocks.last().kind);
    // A blank line inside a signature splits it into two groups; a second group starting with,
    // say, «Ecz. [AD SOYAD]» is added back to the block.
    if (last == K::signature && matches(patterns().signatureLine, rest.first().trimmed())) {
        DilekceBlock signature = blocks.takeLast();
        signature.lines << rest;
        blocks.append(signature);
        return;
    }
    // Numbered lines become a list only after the attachments title or another list; elsewhere
    // they stay a paragraph. One unnumbered line makes the whole group a paragraph.
    if (last == K::attachmentsTitle || last == K::list) {
        const bool allListed = std::all_of(rest.begin(), rest.end(),
                                           [](const QString& l) { return matches(patterns().listLine, l); });
        if (allListed) {
            blocks.append({K::list, rest, {}});
            return;
        }
    }
    blocks.append({K::paragraph, rest, {}});
}

void addGroup(const QStringList& group, QList<DilekceBlock>& blocks) {
    qsizetype i = 0;
    while (i < group.size()) {
        const bool table = isTableLine(group[i]);
        // The run takes at least the line that set `table`, so the outer loop always advances.
        QStringList run;
        while (i < group.size() && isTableLine(group[i]) == table) run << group[i++];
        if (!table) {
            classify(run, blocks);
            continue;
        }
        DilekceBlock block{DilekceBlockKind::table, {}, {}};
        for (const QString& line : run) {
            const QStringList cells = cellsOf(line);
            const bool separator = std::all_of(cells.begin(), cells.end(), [](const QString& c) {
                return matches(patterns().separatorCell, c);
            });
            // Rows such as «|---|:--:|» only draw the line under a header. A table made of nothing
            // else leaves no block.
            if (!separator) block.rows << cells;
        }
        if (!block.rows.isEmpty()) blocks.append(block);
    }
}

}  // namespace

// The options hold pieces themselves, so comparing the lists comes back here for each nested
// piece. A new field has to be added by hand to count in the comparison.
bool DilekcePiece::operator==(const DilekcePiece& other) const {
    return kind == other.kind && text == other.text && afterColon == other.afterColon &&
           options == other.options;
}

bool isDilekceTemplate(const QStringList& pathTitles, const QString& itemTitle) {
    const bool inBranch = std::any_of(pathTitles.begin(), pathTitles.end(), [](const QString& t) {
        return t.trimmed() == QStringLiteral("DİLEKÇE VE FORM ŞABLONLARI");
    });
    qsizetype start = 0;
    while (start < itemTitle.size() && itemTitle[start].isSpace()) ++start;
    return inBranch && !itemTitle.mid(start).startsWith(QStringLiteral("Bu bölüm hakkında"));
}

QList<DilekceBlock> parseDilekce(const QString& text) {
    QString body = stripNoteLinks(text);
    // Done before the text is split, so a line holding just a picture becomes blank and ends its
    // group.
    body.remove(patterns().image);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QList<DilekceBlock> blocks;
    QStringList group;
    auto close = [&] {
        if (!group.isEmpty()) addGroup(group, blocks);
        group.clear();
    };
    for (const QString& line : body.split('\n')) {
        if (matches(patterns().cut, line)) break;
        // Skipped without closing the group, so the lines above and below a warning stay together.
        if (line.trimmed().startsWith(QStringLiteral("⚠"))) continue;
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        group << rightTrimmed(line);
    }
    // The last group has no blank line after it, and the cut above can also leave one open.
    close();
    return blocks;
}

QList<DilekcePiece> parseDilekceLine(const QString& line) {
    QList<DilekcePiece> pieces;
    QString buffer;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] != '[') {
            buffer += line[i++];
            continue;
        }
        const qsizetype close = matchingBracket(line, i);
        // An unmatched "[" takes the rest of the line into the buffer, which the last step adds as
        // plain text.
        if (close < 0) {
            buffer += line.mid(i);
            break;
        }
        bool afterColon = false;
        if (!buffer.isEmpty()) {
            // Only text directly before the bracket counts: in «Ad: [A][B]» the flag is set for A
            // and not for B.
            afterColon = rightTrimmed(buffer).endsWith(':');
            pieces << DilekcePiece::plain(buffer);
            buffer.clear();
        }
        const QString inner = line.mid(i + 1, close - i - 1);
        const QStringList options = splitOptions(inner);
        if (inner.trimmed().isEmpty()) {
            // Empty brackets are a box to tick, but after a colon, as in «Tel: [ ]», they are a
            // nameless place to write in.
            pieces << (afterColon ? DilekcePiece::field(QString(), true) : DilekcePiece::checkbox());
        } else if (options.size() <= 1) {
            pieces << DilekcePiece::field(inner.trimmed(), afterColon);
        } else {
            QList<QList<DilekcePiece>> parsed;
            // Options may hold fields of their own. The recursion ends because an option is
            // shorter than the line it came from.
            for (const QString& option : options) parsed << parseDilekceLine(option);
            pieces << DilekcePiece::choice(std::move(parsed));
        }
        i = close + 1;
    }
    if (!buffer.isEmpty()) pieces << DilekcePiece::plain(buffer);
    return pieces;
}

QStringList splitDilekceFieldLine(const QString& line) {
    // Without a field the line is returned whole, even where a separator would match.
    if (!line.contains('[')) return {line};
    QStringList out;
    for (const QString& piece : line.split(patterns().fieldSeparator))
        if (!piece.trimmed().isEmpty()) out << piece;
    return out;
}

int dilekceDotCount(const QString& fieldName) {
    if (fieldName.isEmpty()) return 18;
    // The plain upper-casing on purpose: names are written in capitals already.
    const QString upper = fieldName.toUpper();
    auto any = [&](std::initializer_list<const char16_t*> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char16_t* w) { return upper.contains(QString::fromUtf16(w)); });
    };
    // The wide words go first, so «KURUM ADRESİ» gets 60 although it also contains a word from the
    // next row.
    if (any({u"ADRES", u"AÇIKLAMA", u"GEREKÇE", u"NEDEN", u"KONU", u"BİLGİ"})) return 60;
    if (any({u"ADI", u"SOYAD", u"UNVAN", u"ECZANE", u"MERKEZ", u"KURUM", u"İLAÇ"})) return 40;
    // «TARİH» gives 12 and is raised to 18, «TELEFON NO» gives 24, and names of 17 characters or
    // more reach the limit of 40.
    return std::clamp(int(std::lround(fieldName.size() * 2.4)), 18, 40);
}

QString dilekceSentenceCase(const QString& text) {
    if (hasLowercase(text)) return text;
    QString out = turkishLower(text);
    qsizetype i = 0;
    while (i < out.size() && out[i].isSpace()) ++i;
    // Only the first character after leading blanks is raised, and only if it is a letter:
    // «(İZİN)» becomes «(izin)».
    if (i < out.size() && isLetter(out[i])) out.replace(i, 1, turkishUpper(out.mid(i, 1)));
    return out;
}

// The whole cell has to match, so «Gün Sayısı» is not narrow.
bool isNarrowDilekceColumn(const QString& headerCell) {
    return matches(patterns().narrowColumn, headerCell.trimmed());
}

bool isDilekcePartyLine(const QString& line) {
    return matches(patterns().partyLine, line);
}

}  // namespace davo
