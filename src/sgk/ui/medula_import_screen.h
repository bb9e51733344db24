#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "sgk/medula_portal.h"
#include "sgk/sgk_parsed.h"

class QLabel;
class QToolButton;

namespace davo {

class AppBar;
class ElidedLabel;
class EmbeddedBrowser;
class ProgressRing;
class FloatingButtonPlacement;

// "Medula'dan Al": the institution's portal inside the program. The pharmacist logs in with their
// own credentials and opens the invoice list; "Bu sayfadaki faturaları al" reads the page open at
// that moment and hands its invoices to the import preview. The program fills in nothing,
// navigates nowhere by itself and keeps nothing: the page's HTML is dropped after reading and the
// browser's cookies are deleted when the screen closes. Closes with true after an import was
// applied.
class MedulaImportScreen : public QWidget {
    Q_OBJECT
public:
    explicit MedulaImportScreen(QWidget* parent = nullptr);
    ~MedulaImportScreen() override;

    // The import preview the page's invoices are handed to, with their source label; it closes
    // with true once it stored them. Installed where the import screen is registered; an empty
    // one opens the import's module page instead.
    using PreviewScreen =
        std::function<QWidget*(const QList<ParsedInvoice>& invoices, const QString& sourceLabel)>;
    static void setPreviewScreen(PreviewScreen build);
    static PreviewScreen previewScreen();

    // The invoices of a page's HTML; empty when it holds no invoice table.
    static QList<ParsedInvoice> faturalariCoz(const QString& html);

    bool isBusy() const { return busy_; }
    // The address of the page last finished; empty before the first one.
    QString address() const { return address_; }
    // Reads the open page and opens the preview of its invoices.
    QCoro::Task<void> sayfadanAl();

private:
    void setBusy(bool busy);
    void showAddress();
    void paintButton();
    // The HTML of the open page; empty when the browser is not ready or gives no text.
    QCoro::Task<QString> acikSayfaHtml();

    MedulaPortal portal_;
    QPointer<EmbeddedBrowser> browser_;
    bool ready_ = false;
    QString address_;
    bool busy_ = false;

    AppBar* bar_;
    ElidedLabel* addressLine_;
    QToolButton* take_;
    ProgressRing* ring_;
    FloatingButtonPlacement* placement_;
};

}  // namespace davo
