#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/financial_document.h"

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace davo {

class AppBar;

// "Çek/Senet Takibi": the papers still to pay and those paid, the paid ones older than 30 days
// folded into "Arşiv"; a search by supplier filters both tabs; each card marks a paper paid or
// unpaid, edits or deletes it; the whole register prints as a PDF list.
class FinancialDocumentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit FinancialDocumentsScreen(QWidget* parent = nullptr);

    void reload();
    void setQuery(const QString& query);
    void showTab(int index);
    void setArchiveOpen(bool open);
    QTabBar* tabs() const { return tabs_; }
    const QList<FinancialDocument>& pending() const { return pending_; }
    const QList<FinancialDocument>& paidRecent() const { return recent_; }
    const QList<FinancialDocument>& archived() const { return archived_; }

    QCoro::Task<void> exportPdf();
    QCoro::Task<void> openForm(std::optional<FinancialDocument> document);

private:
    void rebuild();
    QWidget* card(const FinancialDocument& document, QWidget* parent);
    bool matches(const FinancialDocument& document) const;
    void togglePaid(FinancialDocument document);
    void remove(const FinancialDocument& document);

    FinancialDocumentRepository repository_;
    QList<FinancialDocument> pending_;
    QList<FinancialDocument> recent_;
    QList<FinancialDocument> archived_;
    QString query_;
    bool archiveOpen_ = false;

    AppBar* bar_;
    QTabBar* tabs_;
    QLineEdit* search_;
    QStackedWidget* pages_;
    QVBoxLayout* pendingColumn_;
    QVBoxLayout* paidColumn_;
    QToolButton* add_;
};

}  // namespace davo
