#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "utils/pdf_fonts.h"

namespace davo {

// One entry of a flattened menu branch: a heading (no body) or a content entry. Entries below
// a menu node are one deeper than the node.
struct BranchExportEntry {
    int depth = 0;
    QString title;
    std::optional<QString> body;  // none for a heading
    std::optional<QString> source;
};

// The number of entries that carry a body (content entries; headings not counted).
int exportContentCount(const QList<BranchExportEntry>& entries);

// Render inputs: plain data only, so they can go to a background worker.
struct NotePdfInput {
    QString body;
    PdfFontBytes fonts;
    QString title;
};
struct BranchPdfInput {
    QList<BranchExportEntry> entries;
    PdfFontBytes fonts;
    QString title;
};
struct DilekcePdfInput {
    QString body;
    PdfFontBytes fonts;
    QString title;
};

// Where the work runs: bodies longer than 2,000 UTF-16 units go to a background worker.
bool notePdfInBackground(const QString& body);

// The body's paragraphs as laid out: note links become their labels; lines are gathered into
// chunks of at most 800 characters and 30 lines; a longer line is cut at blanks (or, for a
// longer word, into slices of 800). Never empty: at least one (possibly empty) chunk.
QStringList chunkTextForPdf(const QString& text);

// The render functions (pure; they make the fonts themselves).
QByteArray renderNotePdf(const NotePdfInput& input);
QByteArray renderBranchPdf(const BranchPdfInput& input);
QByteArray renderDilekcePdf(const DilekcePdfInput& input);

// Each loads the fonts, renders (on a worker where the sizes say so) and gives the file's
// bytes; a missing font or a writer failure reaches the caller unchanged.
QCoro::Task<QByteArray> buildNotePdf(QString body, QString title);
QCoro::Task<QByteArray> buildBranchPdf(QList<BranchExportEntry> entries, QString title);
QCoro::Task<QByteArray> buildDilekcePdfFromAssets(QString body, QString title);

}  // namespace davo
