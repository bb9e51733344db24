#include "business/ui/supplier_list_screen.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/kit/dialog_seam.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/save_error.h"
#include "ui/kit/text_form_field.h"

namespace davo {

std::optional<Supplier> editSupplierDialog(QWidget* context, const std::optional<Supplier>& supplier) {
    DialogFrame dialog(context,
                       supplier ? QStringLiteral("Depo/Firma Düzenle") : QStringLiteral("Yeni Depo/Firma"));
    dialog.setObjectName("tedarikci-dialog");
    dialog.setMinimumWidth(420);
    auto* name = new TextFormField(
        QStringLiteral("tedarikci-ad"), QStringLiteral("Depo/Firma Adı"),
        supplier ? supplier->name : QString(), [](const QString& v) { return requiredField(v); }, &dialog);
    auto* phone =
        new TextFormField(QStringLiteral("tedarikci-telefon"), QStringLiteral("Telefon (opsiyonel)"),
                          supplier ? supplier->phone.value_or(QString()) : QString(), {}, &dialog);
    phone->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto* balance = new MoneyField(
        QStringLiteral("tedarikci-bakiye"), QStringLiteral("Cari Hesap Bakiyesi (TL) — opsiyonel"), QString(),
        supplier ? supplier->runningBalance : std::nullopt, MoneyRule::Unchecked, &dialog);
    auto* note = new NoteField(QStringLiteral("f-tedarikci-not"), QStringLiteral("Not (opsiyonel)"),
                               supplier ? supplier->note.value_or(QString()) : QString(), &dialog);
    for (QWidget* w : QList<QWidget*>{name, phone, balance, note}) dialog.content()->addWidget(w);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    name->input()->setFocus();

    std::optional<Supplier> saved;
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (!validateFields({name})) return;
        const std::optional<double> amount = balance->amount();
        const std::optional<QString> phoneText = trimmedOrNone(phone->text());
        const std::optional<QString> noteText = trimmedOrNone(note->text());
        SupplierRepository repository;
        const bool written = guardedWrite(&dialog, [&] {
            if (supplier) {
                Supplier edited = *supplier;
                edited.name = name->text().trimmed();
                edited.phone = phoneText;
                edited.runningBalance = amount;
                edited.note = noteText;
                repository.update(edited);
                saved = edited;
            } else {
                saved = repository.add(name->text(), phoneText, amount, noteText);
            }
        });
        if (written) dialog.accept();
    });
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return saved;
}

SupplierListScreen::SupplierListScreen(bool pickMode, QWidget* parent) : QWidget(parent), pick_(pickMode) {
    setObjectName("supplier-list-screen");
    EntityListConfig<Supplier> c;
    c.title = pickMode ? QStringLiteral("Depo/Firma Seç") : QStringLiteral("Depo/Firma Listesi");
    c.rowBuilder = [this](QWidget* parent, const Supplier& s, EntityRowActions* actions) {
        return buildRow(parent, s, actions);
    };
    c.searchTextOf = [](const Supplier& s) { return s.searchText(); };
    c.itemLabel = [](const Supplier& s) { return s.name; };
    setDialogOperations<Supplier>(
        c, this, &pick_,
        {editSupplierDialog, [repository = repository_](const Supplier& r) { repository.remove(r.id); }});
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz depo/firma eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Depo/Firma");
    c.searchHint = QStringLiteral("Ada, telefona veya nota göre ara");
    list_ = fillWithList(this, std::move(c));
    reload();
}

void SupplierListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

QWidget* SupplierListScreen::buildRow(QWidget* parent, const Supplier& supplier, EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("tedarikci-") + supplier.id,
        [this, supplier] {
            pick_.tap(this, supplier, [&] {
                if (editSupplierDialog(this, supplier)) reload();
            });
        },
        parent);
    card->setAvatar(QStringLiteral("local_shipping"));
    card->setTitle(supplier.name);
    const QString subtitle = supplier.subtitle();
    if (!subtitle.isEmpty()) card->addLine(subtitle, QStringLiteral("tedarikci-alt"));
    pick_.addRowEnd(card, QStringLiteral("tedarikci-sec"), actions);
    return card;
}

}  // namespace davo
