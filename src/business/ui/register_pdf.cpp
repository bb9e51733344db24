/*
 * Turns a table into PDF bytes asynchronously and shares them, and reports a failed export in a
 * snack bar.
 */
#include "business/ui/register_pdf.h"

#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/pdf_output.h"
#include "utils/table_pdf_export.h"
#include "utils/tr_date.h"

namespace davo {

QCoro::Task<void> shareTablePdf(QStringList headers, QList<QStringList> rows, QString title,
                                QString fileName) {
    // The parameters are taken by value because the coroutine can suspend: fileName is still
    // needed after the wait, when a caller's reference might be gone.
    QCoro::Task<QByteArray> building =
        buildTablePdf(std::move(headers), std::move(rows),
                      QStringLiteral("Oluşturulma: ") + formatDateLong(Clock::now()), title);
    const QByteArray bytes = co_await building;
    PdfOutput::instance().share(bytes, fileName);
}

void showPdfFailure(QWidget* screen, const QString& error) {
    showSnackBar(screen, QStringLiteral("PDF oluşturulamadı: ") + maskHomeDir(error));
}

}  // namespace davo
