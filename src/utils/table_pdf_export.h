#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

#include "utils/pdf_fonts.h"

namespace davo {

struct TablePdfInput {
    PdfFontBytes fonts;
    QStringList headers;
    QList<QStringList> rows;
    std::optional<QString> subtitle;
    QString title;
};

// Tables of more than 40 rows are rendered on a background worker.
bool tablePdfInBackground(int rowCount);

// Relative column widths: per header column the longest text among the header and the cells
// at that index, clamped to 8..40 characters.
QList<int> tableColumnWidths(const QStringList& headers, const QList<QStringList>& rows);

// Title, optional subtitle and the table, whose header row repeats on every page.
QByteArray renderTablePdf(const TablePdfInput& input);

QCoro::Task<QByteArray> buildTablePdf(QStringList headers, QList<QStringList> rows,
                                      std::optional<QString> subtitle, QString title);

}  // namespace davo
