#pragma once

#include <QFrame>
#include <QList>

#include "sgk/sgk_cash_flow.h"

class QVBoxLayout;

namespace davo {

// "Tahsilat ve Ödeme Takvimi": each expected SGK collection with the cheques and notes due by
// then and what is left, a warning when the papers exceed a collection, and a way to the cheque
// and note register. Shows nothing for an empty list. It keeps no state of its own: the screen
// that shows it builds the windows and hands them over again after each reload.
class SgkCashFlowCard : public QFrame {
    Q_OBJECT
public:
    explicit SgkCashFlowCard(QList<SgkCashFlowWindow> windows = {}, QWidget* parent = nullptr);

    void setWindows(QList<SgkCashFlowWindow> windows);
    const QList<SgkCashFlowWindow>& windows() const { return windows_; }

    // Opens the cheque and note register on the nearest navigator.
    void openDocuments();

Q_SIGNALS:
    // The register opened from the card was closed; papers may have changed meanwhile.
    void documentsClosed();

private:
    void rebuild();

    QList<SgkCashFlowWindow> windows_;
    QVBoxLayout* layout_;
};

}  // namespace davo
