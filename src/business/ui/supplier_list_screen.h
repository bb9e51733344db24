#pragma once

#include <QWidget>
#include <optional>

#include "business/supplier.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/register_kit.h"

namespace davo {

// Asks for a supplier's name, phone, balance and note ("Yeni Depo/Firma" or "Depo/Firma Düzenle")
// and writes it on "Kaydet". A write that fails is shown and keeps the dialog with its input;
// the answer is the saved supplier, none when the dialog was left.
std::optional<Supplier> editSupplierDialog(QWidget* context, const std::optional<Supplier>& supplier);

// The suppliers ("Depo/Firma Listesi"). In pick mode ("Depo/Firma Seç") a tap, or saving a new
// supplier, closes the screen with the supplier's id as its result; rows can be neither edited
// nor deleted there.
class SupplierListScreen : public QWidget {
    Q_OBJECT
public:
    explicit SupplierListScreen(bool pickMode = false, QWidget* parent = nullptr);

    void reload();
    const QList<Supplier>& suppliers() const { return list_->items(); }
    EntityListScaffold<Supplier>* list() const { return list_; }
    // The supplier chosen in pick mode, once chosen.
    std::optional<Supplier> picked() const { return pick_.picked(); }

private:
    QWidget* buildRow(QWidget* parent, const Supplier& supplier, EntityRowActions* actions);

    RecordPick<Supplier> pick_;
    SupplierRepository repository_;
    EntityListScaffold<Supplier>* list_;
};

}  // namespace davo
