/*
 * Finds repeated "name: value" structure in notes and turns it into tables. Two sources are
 * recognised: consecutive fields whose lines are all pairs, and consecutive bullet lines holding
 * several pairs each. Both need at least two pairs per row and at least three rows with the same
 * names in the same order; anything else stays as text in its original place. The column layout is
 * computed separately from the available width and the column count.
 */
#include "kb/note_field_tables.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace davo {

namespace {

using Pairs = QList<std::pair<QString, QString>>;

// The name has 2 to 35 characters and ends at the first colon, which must be followed by white
// space. "Saat 12:30" is therefore no pair.
const QRegularExpression& pairPattern() {
    static const QRegularExpression re(QStringLiteral("^([^:\\n]{2,35}):\\s+(.+)$"));
    return re;
}

// Splits at a dash only when a name and a colon follow before any other dash. "Doz: 5 — 10 mg —
// Yol: oral" gives "Doz: 5 — 10 mg" and "Yol: oral", so dashes inside values survive.
const QRegularExpression& pairSplitPattern() {
    static const QRegularExpression re(QStringLiteral("\\s+—\\s+(?=[^:—\\n]{2,35}:\\s)"));
    return re;
}

std::optional<std::pair<QString, QString>> pairOf(const QString& piece) {
    const QRegularExpressionMatch m = pairPattern().match(piece);
    if (!m.hasMatch()) return std::nullopt;
    return std::pair{m.captured(1).trimmed(), m.captured(2).trimmed()};
}

// The properties of a value whose every non-blank line is "name: value"; none with fewer than two.
std::optional<Pairs> pairsOfLines(const QString& value) {
    Pairs out;
    for (const QString& raw : value.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const auto pair = pairOf(line);
        if (!pair) return std::nullopt;
        out.append(*pair);
    }
    if (out.size() < 2) return std::nullopt;
    return out;
}

QStringList keysOf(const Pairs& pairs) {
    QStringList keys;
    for (const auto& [k, v] : pairs) keys << k;
    return keys;
}

QStringList valuesOf(const Pairs& pairs) {
    QStringList values;
    for (const auto& [k, v] : pairs) values << v;
    return values;
}

}  // namespace

std::optional<Pairs> bulletPairs(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QStringLiteral("•"))) return std::nullopt;
    const QString rest = trimmed.mid(1).trimmed();
    Pairs out;
    for (const QString& piece : rest.split(pairSplitPattern())) {
        const auto pair = pairOf(piece.trimmed());
        // One piece that is no pair rejects the whole line, so no text is lost from a
        // half-understood bullet.
        if (!pair) return std::nullopt;
        out.append(*pair);
    }
    if (out.size() < 2) return std::nullopt;
    return out;
}

QList<FieldSegment> segmentFields(const QList<LabelledField>& fields) {
    QList<FieldSegment> out;
    qsizetype i = 0;
    while (i < fields.size()) {
        const std::optional<Pairs> first = pairsOfLines(fields[i].value);
        if (!first) {
            out.append({fields[i], std::nullopt});
            ++i;
            continue;
        }
        const QStringList keys = keysOf(*first);
        QList<QStringList> rows;
        qsizetype j = i;
        for (; j < fields.size(); ++j) {
            const std::optional<Pairs> pairs = j == i ? first : pairsOfLines(fields[j].value);
            // The names are compared as ordered lists; the same names in another order end the
            // run, because the values are placed by position.
            if (!pairs || keysOf(*pairs) != keys) break;
            rows.append(QStringList{fields[j].label} + valuesOf(*pairs));
        }
        // Only the first field of a short run is given up, and the next one may start its own run.
        // With two fields of one shape and three of another, the first two stay plain and the last
        // three become a table.
        if (rows.size() < 3) {
            out.append({fields[i], std::nullopt});
            ++i;
            continue;
        }
        // The "Konu" heading stands over the field labels, which are the first cell of each row.
        out.append({std::nullopt, NoteTable{QStringList{QStringLiteral("Konu")} + keys, rows}});
        i = j;
    }
    return out;
}

QList<ValueBlock> splitValueBlocks(const QString& value) {
    const QStringList lines = value.split(QLatin1Char('\n'));
    QList<ValueBlock> out;
    QStringList pending;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (const std::optional<Pairs> first = bulletPairs(lines[i])) {
            const QStringList keys = keysOf(*first);
            QList<QStringList> rows;
            qsizetype j = i;
            for (; j < lines.size(); ++j) {
                const std::optional<Pairs> pairs = j == i ? first : bulletPairs(lines[j]);
                if (!pairs || keysOf(*pairs) != keys) break;
                rows.append(valuesOf(*pairs));
            }
            if (rows.size() >= 3) {
                // Text collected so far goes out before the table to keep the original order.
                // Bullets from runs shorter than three also wait in `pending`.
                if (!pending.isEmpty()) out.append({pending, std::nullopt});
                pending.clear();
                out.append({std::nullopt, NoteTable{keys, rows}});
                i = j;
                continue;
            }
        }
        pending.append(lines[i]);
        ++i;
    }
    if (!pending.isEmpty()) out.append({pending, std::nullopt});
    return out;
}

// Runs the same splitting as the display does, so its answer follows any change to the run rules.
bool fieldsHaveTables(const QList<LabelledField>& fields) {
    for (const FieldSegment& s : segmentFields(fields))
        if (s.table) return true;
    for (const LabelledField& f : fields)
        for (const ValueBlock& b : splitValueBlocks(f.value))
            if (b.table) return true;
    return false;
}

NoteTableLayout noteTableLayout(std::optional<double> available, int columns) {
    NoteTableLayout layout;
    const int n = std::max(columns, 1);
    layout.naturalWidth = 150 + 190 * (n - 1);
    const bool known = available && std::isfinite(*available);
    // The table never gets narrower than its natural width. Three columns need 150 + 2 * 190 =
    // 530, so 400 available gives 530 and scrolling, while 700 gives 700 without it. An unknown or
    // infinite width gives the natural width and scrolling.
    const double width = known ? std::max(*available, double(layout.naturalWidth)) : layout.naturalWidth;
    layout.tableWidth = int(std::floor(width));
    layout.scrolls = !known || layout.naturalWidth > *available;
    if (n == 1) {
        layout.columnWidths = {layout.tableWidth};
        return layout;
    }
    layout.columnWidths.append(150);
    // Rounding down keeps the columns within the table: at 701 the two others get 275 each, 700 in
    // all with the first.
    const int other = std::max(150, int(std::floor((width - 150) / (n - 1))));
    for (int c = 1; c < n; ++c) layout.columnWidths.append(other);
    return layout;
}

}  // namespace davo
