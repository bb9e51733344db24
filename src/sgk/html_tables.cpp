/*
 * Turns the tables of an HTML page into CSV text in three steps: parseHtmlTables collects the cell
 * texts, findTableWith picks the table with the wanted header fields and cuts off the rows above
 * it, and tableToCsv writes it out. The functions share no state beyond the patterns, each of
 * which is compiled at its first use.
 */
#include "sgk/html_tables.h"

#include <QRegularExpression>

#include "sgk/sgk_invoice_list.h"

namespace davo {

namespace {

// The dot has to match line breaks, because an element's content usually runs over several lines.
constexpr auto kBlockOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

const QRegularExpression& scriptRe() {
    // The back reference makes the closing tag match the opening one, so a script block does not
    // end at a closing style tag.
    static const QRegularExpression re(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"), kBlockOptions);
    return re;
}
const QRegularExpression& tableRe() {
    static const QRegularExpression re(QStringLiteral("<table[^>]*>(.*?)</table>"), kBlockOptions);
    return re;
}
const QRegularExpression& rowRe() {
    static const QRegularExpression re(QStringLiteral("<tr[^>]*>(.*?)</tr>"), kBlockOptions);
    return re;
}
const QRegularExpression& cellRe() {
    // The opening part would also match a thead tag, so this pattern must be run on the text
    // inside one row, as parseHtmlTables does.
    static const QRegularExpression re(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"), kBlockOptions);
    return re;
}
const QRegularExpression& tagRe() {
    static const QRegularExpression re(QStringLiteral("<[^>]+>"));
    return re;
}
const QRegularExpression& spaceRe() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

// Only these entities are decoded, the ampersand last, so "&amp;lt;" ends as "&lt;".
QString unescape(QString text) {
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// Tags go before entities are decoded; the other way round, a written "&lt;b&gt;" would become a
// tag and be lost. Blanks are collapsed last: "A<br>B&nbsp; C" ends as "A B C".
QString cellText(const QString& inner) {
    QString text = inner;
    text.replace(tagRe(), QStringLiteral(" "));
    text = unescape(text);
    text.replace(spaceRe(), QStringLiteral(" "));
    return text.trimmed();
}

// A cell reading a;"b" becomes "a;""b""", while a cell without special characters is returned
// unchanged.
QString csvCell(const QString& cell) {
    if (!cell.contains(QLatin1Char(';')) && !cell.contains(QLatin1Char('"')) &&
        !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r')))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QList<HtmlTable> parseHtmlTables(const QString& html) {
    QString page = html;
    // Scripts go first, since a table tag inside script text would otherwise be read as a table.
    page.replace(scriptRe(), QStringLiteral(" "));
    QList<HtmlTable> tables;
    for (const QRegularExpressionMatch& table : tableRe().globalMatch(page)) {
        HtmlTable rows;
        bool wide = false;
        const QString inner = table.captured(1);
        for (const QRegularExpressionMatch& row : rowRe().globalMatch(inner)) {
            QStringList cells;
            const QString rowText = row.captured(1);
            for (const QRegularExpressionMatch& cell : cellRe().globalMatch(rowText))
                cells << cellText(cell.captured(1));
            if (cells.isEmpty()) continue;
            wide = wide || cells.size() >= 2;
            rows << cells;
        }
        // One wide row is enough: a one-cell title above a three-cell row is kept, while rows of
        // one cell each are dropped as layout.
        if (rows.size() >= 2 && wide) tables << rows;
    }
    return tables;
}

std::optional<HtmlTable> findTableWith(const QList<HtmlTable>& tables, const QSet<QString>& fields) {
    for (const HtmlTable& table : tables) {
        // A header row needs a row after it.
        for (int i = 0; i < 3 && i + 1 < table.size(); ++i) {
            const SgkHeaderMap header = mapSgkCsvHeader(table[i]);
            bool all = true;
            for (const QString& field : fields) all = all && header.contains(field);
            if (all) return table.mid(i);
        }
    }
    return std::nullopt;
}

// Rows keep their own number of cells and are not padded. No line break follows the last row, and
// an empty table gives an empty text.
QString tableToCsv(const HtmlTable& table) {
    QStringList lines;
    lines.reserve(table.size());
    for (const QStringList& row : table) {
        QStringList cells;
        cells.reserve(row.size());
        for (const QString& cell : row) cells << csvCell(cell);
        lines << cells.join(QLatin1Char(';'));
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace davo
