/*
 * Turns the rows of a register into a PDF and passes the bytes on for sharing, in one coroutine.
 * The rows are read before the first suspension, and an exception from reading, building or
 * sharing ends up as a text that is shown after the try block.
 */
#include "ui/kit/forms/register_pdf.h"

#include <QPointer>
#include <QWidget>
#include <optional>

#include "core/user_text.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/pdf_output.h"
#include "utils/table_pdf_export.h"
#include "utils/tr_date.h"

namespace davo {

QCoro::Task<void> exportRegisterPdf(QWidget* screen, QStringList headers,
                                    std::function<QList<QStringList>()> rows, QString title,
                                    QString fileName) {
    // The screen can be destroyed while the build is awaited; the pointer is then null and the
    // message is dropped.
    QPointer<QWidget> self(screen);
    std::optional<QString> failure;
    try {
        QCoro::Task<QByteArray> building =
            buildTablePdf(std::move(headers), rows(),
                          QStringLiteral("Oluşturulma: ") + formatDateLong(Clock::now()), title);
        const QByteArray bytes = co_await building;
        PdfOutput::instance().share(bytes, fileName);
    } catch (...) {
        failure = userText(std::current_exception());
    }
    if (failure && self) showSnackBar(self, QStringLiteral("PDF oluşturulamadı: ") + maskHomeDir(*failure));
}

}  // namespace davo
