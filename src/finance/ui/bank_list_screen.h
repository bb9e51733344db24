#pragma once

#include <QWidget>
#include <optional>

#include "finance/bank.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/register_kit.h"

namespace davo {

// Asks for a bank's name and note ("Yeni Banka" or "Banka Düzenle") and writes it on "Kaydet". A
// failed write is shown and keeps the dialog with its input; the answer is the saved bank, none
// when the dialog was left.
std::optional<Bank> editBankDialog(QWidget* context, const std::optional<Bank>& bank);

// The banks ("Banka Listesi"). In pick mode ("Banka Seç") a tap, or adding a new bank, closes the
// screen with the bank's id as its result; rows can be neither edited nor deleted there.
class BankListScreen : public QWidget {
    Q_OBJECT
public:
    explicit BankListScreen(bool pickMode = false, QWidget* parent = nullptr);

    void reload();
    const QList<Bank>& banks() const { return list_->items(); }
    EntityListScaffold<Bank>* list() const { return list_; }
    // The bank chosen or added in pick mode.
    std::optional<Bank> picked() const { return pick_.picked(); }

private:
    QWidget* buildRow(QWidget* parent, const Bank& bank, EntityRowActions* actions);

    RecordPick<Bank> pick_;
    BankRepository repository_;
    EntityListScaffold<Bank>* list_;
};

}  // namespace davo
