/*
 * Shows the banks in a searchable list and edits one bank at a time in a modal dialog. The screen
 * supplies the generic list with callbacks for building rows, searching, editing and deleting,
 * while the pick helper decides what a tap on a row does. After a change the list is read again
 * from the repository, so the rows come from what is stored.
 */
#include "finance/ui/bank_list_screen.h"

#include <QPushButton>

#include "ui/kit/dialog_seam.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/save_error.h"
#include "ui/kit/text_form_field.h"

namespace davo {

std::optional<Bank> editBankDialog(QWidget* context, const std::optional<Bank>& bank) {
    DialogFrame dialog(context, bank ? QStringLiteral("Banka Düzenle") : QStringLiteral("Yeni Banka"));
    dialog.setObjectName("banka-dialog");
    dialog.setMinimumWidth(400);
    auto* name = new TextFormField(
        QStringLiteral("banka-ad"), QStringLiteral("Banka Adı"), bank ? bank->name : QString(),
        [](const QString& v) { return requiredField(v); }, &dialog);
    auto* note = new NoteField(QStringLiteral("f-banka-not"), QStringLiteral("Not (opsiyonel)"),
                               bank ? bank->note.value_or(QString()) : QString(), &dialog);
    dialog.content()->addWidget(name);
    dialog.content()->addWidget(note);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    name->input()->setFocus();

    std::optional<Bank> saved;
    // Capturing the locals by reference works because the dialog is run further down in this same
    // function, so they outlive each click.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        // Only the name is validated; the note is optional.
        if (!validateFields({name})) return;
        const std::optional<QString> noteText = trimmedOrNone(note->text());
        BankRepository repository;
        const bool written = guardedWrite(&dialog, [&] {
            if (bank) {
                // Starting from a copy keeps the id and every field the dialog does not show.
                Bank edited = *bank;
                edited.name = name->text().trimmed();
                edited.note = noteText;
                repository.update(edited);
                // Set only after update() has returned, so a write that throws leaves no answer
                // behind.
                saved = edited;
            } else {
                saved = repository.add(name->text(), noteText);
            }
        });
        // After a failed write the dialog stays open and the button can be pressed again.
        if (written) dialog.accept();
    });
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return saved;
}

BankListScreen::BankListScreen(bool pickMode, QWidget* parent) : QWidget(parent), pick_(pickMode) {
    setObjectName("bank-list-screen");
    EntityListConfig<Bank> c;
    c.title = pickMode ? QStringLiteral("Banka Seç") : QStringLiteral("Banka Listesi");
    c.rowBuilder = [this](QWidget* parent, const Bank& b, EntityRowActions* actions) {
        return buildRow(parent, b, actions);
    };
    c.searchTextOf = [](const Bank& b) { return b.searchText(); };
    c.itemLabel = [](const Bank& b) { return b.name; };
    // The delete operation holds its own copy of the repository and so does not reach back into
    // the screen. The edit operation is the same dialog that a tap on a row opens.
    setDialogOperations<Bank>(c, this, &pick_, {editBankDialog, [repository = repository_](const Bank& b) {
                                                    repository.remove(b.id);
                                                }});
    c.onReload = [this] { reload(); };
    c.emptyText = QStringLiteral("Henüz banka eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Banka");
    c.searchHint = QStringLiteral("Ada veya nota göre ara");
    // The configuration is moved into the list here, so it has to be complete by this point. list_
    // must be set before the first reload(), which fills it.
    list_ = fillWithList(this, std::move(c));
    reload();
}

void BankListScreen::reload() {
    showRecords(this, list_, [this] { return repository_.all(); });
}

QWidget* BankListScreen::buildRow(QWidget* parent, const Bank& bank, EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("banka-") + bank.id,
        [this, bank] {
            pick_.tap(this, bank, [&] {
                // Leaving the dialog returns none and spares the new read.
                if (editBankDialog(this, bank)) reload();
            });
        },
        parent);
    card->setAvatar(QStringLiteral("account_balance"));
    card->setTitle(bank.name);
    // The line is left out for a missing or empty note, so the card shows no blank row.
    if (bank.note && !bank.note->isEmpty()) card->addLine(*bank.note, QStringLiteral("banka-not"));
    pick_.addRowEnd(card, QStringLiteral("banka-sec"), actions);
    return card;
}

}  // namespace davo
