#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include "business/lease_contract_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

// "Kira Sözleşmeleri Takibi": the rent contracts by landlord, those in their increase month marked
// "ARTIŞ DÖNEMİ", and the whole register as a PDF list.
class LeaseContractListScreen : public QWidget {
    Q_OBJECT
public:
    explicit LeaseContractListScreen(QWidget* parent = nullptr);

    void reload();
    EntityListScaffold<LeaseContract>* list() const { return list_; }
    // Opens the form for that contract, or for a new one.
    void openForm(const std::optional<LeaseContract>& contract);
    // Every contract as last loaded, whatever the search holds.
    QCoro::Task<void> exportPdf();

private:
    QWidget* buildRow(QWidget* parent, const LeaseContract& contract, EntityRowActions* actions);

    LeaseContractRepository repository_;
    EntityListScaffold<LeaseContract>* list_;
};

}  // namespace davo
