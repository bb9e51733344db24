#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

// The single next thing to do to bring the SGK records up to date.
struct SgkNextStep {
    QString icon;  // Material icon name
    QString title;
    QString text;
};

// The first rule that applies: no invoices, no payments, invoices needing their Medula detail,
// invoices with a difference; none when everything is in order.
std::optional<SgkNextStep> sgkNextStep(int invoiceCount, int paymentCount, int needingMedulaCount,
                                       int unbalancedCount);

// The card at the top of the receivables ("sgk-rehber"): the next step, or "Her şey yerinde", and
// a fold-out explanation of how the import and the reconciliation work. It reads nothing itself.
// Whether the explanation is open lives only as long as the card.
class SgkGuideCard : public QFrame {
    Q_OBJECT
public:
    SgkGuideCard(int invoiceCount, int paymentCount, int needingMedulaCount, int unbalancedCount,
                 QWidget* parent = nullptr);

    bool isOpen() const { return open_; }
    void toggle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paint();

    std::optional<SgkNextStep> step_;
    bool open_ = false;
    QWidget* head_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* text_;
    QToolButton* fold_;
    QWidget* explanation_;
};

}  // namespace davo
