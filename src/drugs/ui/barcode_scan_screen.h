#pragma once

#include <QLineEdit>
#include <QWidget>

class QLabel;

namespace davo {

// The field a USB scanner types into. Scanners send the GS1 group separator as a control
// character, which a plain line edit would drop; this one keeps it.
class ScannerField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Barkod Okut": a scanned or typed EAN-13 barcode or İTS code opens the product's drug card;
// an unknown code is named in the error line and the field is emptied and focused for the next
// scan. Keys: "barcode-input", "barcode-search", "barcode-error".
class BarcodeScanScreen : public QWidget {
    Q_OBJECT
public:
    explicit BarcodeScanScreen(QWidget* parent = nullptr);

    QString errorText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lookup();

    ScannerField* field_;
    QLabel* error_;
};

}  // namespace davo
