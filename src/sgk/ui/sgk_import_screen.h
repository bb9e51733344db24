#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "sgk/sgk_import_preview.h"
#include "sgk/sgk_parsed.h"
#include "sgk/sgk_repository.h"

class QPushButton;
class QVBoxLayout;

namespace davo {

// "PDF'ten İçe Aktar": the pharmacist picks an invoice PDF, a bank statement PDF or an invoice
// list (CSV, .xlsx), sees which invoices would be added, updated or left as they are and which
// transfers are new, and stores them with "N kaydı aktar". Opened with invoices another import
// has read (the portal page), it is "Aktarımı Onayla" and shows their preview at once. Nothing is
// stored before the button; closes with true once records were written.
class SgkImportScreen : public QWidget {
    Q_OBJECT
public:
    explicit SgkImportScreen(std::optional<QList<ParsedInvoice>> parsedInvoices = std::nullopt,
                             const QString& sourceLabel = QString(), QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    const std::optional<SgkImportPreview>& preview() const { return preview_; }
    const std::optional<QString>& errorText() const { return error_; }
    const std::optional<QString>& sourceText() const { return source_; }

    // Opens the file dialog, reads the chosen file on a worker and shows its preview.
    QCoro::Task<void> pickAndParse();
    // Stores every row that is not left as it is, then closes with true.
    void apply();

Q_SIGNALS:
    // A pick has ended (read, failed or cancelled).
    void readFinished();

private:
    void build();
    void setBusy(bool busy);
    // The preview of what was read, against what is stored now.
    void previewAgainstStore();

    SgkRepository repo_;
    const bool withInvoices_;
    QList<ParsedInvoice> invoices_;
    QList<ParsedPayment> payments_;
    std::optional<SgkImportPreview> preview_;
    std::optional<QString> source_;
    std::optional<QString> error_;
    bool busy_ = false;

    QVBoxLayout* column_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace davo
