#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "pharmacy/pharmacy_analysis.h"
#include "pharmacy/pharmacy_profit.h"
#include "pharmacy/pharmacy_trends.h"
#include "utils/pdf_fonts.h"

namespace davo {

// Everything the management report prints, as ready texts: plain data for the worker.
struct PharmacyReportData {
    QString period;              // "01.01.2024 – 31.12.2024", or empty
    QList<QStringList> summary;  // label, amount, note
    QString yearTitle;           // heading of the year comparison
    QList<QStringList> years;    // seven texts per year, newest first; empty for a single year
    QList<QStringList> cash;     // six texts per year, newest first
    QStringList findings;
    QList<QStringList> top;  // name, net sales, units, profit, stock
    QString footer;          // "DAVO · 15.12.2026"
    PdfFontBytes fonts;
};

// The texts of the report for one analysed period; the fonts are left empty. Reads no store.
PharmacyReportData preparePharmacyReport(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                                         const NetProfit& profit, const QDateTime& now);

// Lays the report out on A4 pages; any failure (unusable fonts, the writer) is thrown.
QByteArray renderPharmacyReportPdf(const PharmacyReportData& data);

// Prepares the texts here, loads the fonts and renders on a background worker. The inputs are
// read before the first suspension, so they need not outlive the call.
QCoro::Task<QByteArray> buildPharmacyReportPdf(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                                               const NetProfit& profit, QDateTime now);

}  // namespace davo
