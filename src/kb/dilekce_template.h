#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace davo {

// The petition template language: notes under "DİLEKÇE VE FORM ŞABLONLARI" written as capital
// headings, paragraphs, a signature block opened by "[TARİH]", an "EKLER" list, "|" tables and
// fill-in places in brackets: a field «[AD SOYAD]», a box «[ ]» or a choice «[Evet / Hayır]».
// Whatever follows "BİLİNMESİ GEREKENLER" or "UYGULAMADA İLGİLİ İÇERİK" explains the template
// and is not printed.

enum class DilekceBlockKind { heading, paragraph, signature, attachmentsTitle, list, table };

struct DilekceBlock {
    DilekceBlockKind kind = DilekceBlockKind::paragraph;
    QStringList lines;        // right-trimmed source lines; empty for a table
    QList<QStringList> rows;  // a table's rows of trimmed cells; empty otherwise
    bool operator==(const DilekceBlock&) const = default;
};

// One inline piece of a line: plain text, a field, a box to tick, or a choice whose options are
// pieces themselves.
struct DilekcePiece {
    enum class Kind { text, field, checkbox, options };
    Kind kind = Kind::text;
    QString text;             // a text's characters; a field's trimmed name (may be empty)
    bool afterColon = false;  // a field right after "…:" (trailing white space ignored)
    QList<QList<DilekcePiece>> options;

    static DilekcePiece plain(const QString& text) { return {Kind::text, text, false, {}}; }
    static DilekcePiece field(const QString& name, bool afterColon) {
        return {Kind::field, name, afterColon, {}};
    }
    static DilekcePiece checkbox() { return {Kind::checkbox, {}, false, {}}; }
    static DilekcePiece choice(QList<QList<DilekcePiece>> options) {
        return {Kind::options, {}, false, std::move(options)};
    }
    bool operator==(const DilekcePiece& other) const;
};

// Whether an item prints as a petition: some title on its menu path (root first) is, trimmed,
// "DİLEKÇE VE FORM ŞABLONLARI" and its own title does not begin with "Bu bölüm hakkında".
bool isDilekceTemplate(const QStringList& pathTitles, const QString& itemTitle);

// The template's blocks in text order. Accepts every text.
QList<DilekceBlock> parseDilekce(const QString& text);
// The pieces of one line in order. Accepts every line; an unmatched "[" and the rest of its line
// stay plain text.
QList<DilekcePiece> parseDilekceLine(const QString& line);
// Several fields written on one line («Adı: [AD] · Tel: [TEL]») as one line each.
QStringList splitDilekceFieldLine(const QString& line);

// Layout helpers shared with the PDF renderer.
// Dots printed for a field: by keyword 60 or 40, else 2.4 per character held to 18..40.
int dilekceDotCount(const QString& fieldName);
// A text without lower-case letters in sentence case («İZİN VERİLMESİ» → «İzin verilmesi»).
QString dilekceSentenceCase(const QString& text);
// The table's narrow numbering columns: "Gün", "No", "Sıra", "S. No", "#" in any case.
bool isNarrowDilekceColumn(const QString& headerCell);
// A paragraph line that starts with a label in capitals and a colon («DAVACI: …»).
bool isDilekcePartyLine(const QString& line);

}  // namespace davo
