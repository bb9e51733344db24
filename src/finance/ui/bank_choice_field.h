#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "finance/bank.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace davo {

class RecordChoiceField;

// The "Banka" drop-down of the card and loan forms (an empty choice is marked "Banka seçin")
// with the text button "Yeni Banka Ekle" under it, which opens the bank list in pick mode and
// chooses the bank added or picked there.
class BankChoiceField : public QWidget {
    Q_OBJECT
public:
    BankChoiceField(const QString& key, const std::optional<QString>& bankId, QWidget* parent = nullptr);

    // Reads the banks again and chooses the one with `wantedId`, else the current choice by id;
    // none when that bank is gone.
    void loadBanks(const std::optional<QString>& wantedId = std::nullopt);
    std::optional<Bank> chosen() const;
    const QList<Bank>& banks() const { return banks_; }
    QComboBox* combo() const;
    QPushButton* addButton() const { return add_; }

private:
    QCoro::Task<void> addBank();

    QList<Bank> banks_;
    RecordChoiceField* choice_;
    QPushButton* add_;
};

// A check box with a muted explaining line under it; the box carries `key`.
QWidget* checkWithLine(const QString& key, const QString& title, const QString& line, bool checked,
                       QCheckBox** box, QWidget* parent);

}  // namespace davo
