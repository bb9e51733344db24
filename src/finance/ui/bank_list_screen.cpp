#include "finance/ui/bank_list_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "business/ui/register_card.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/text_form_field.h"

namespace davo {

namespace {
QCoro::Task<void> done() {
    co_return;
}
}  // namespace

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
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (!validateFields({name})) return;
        const std::optional<QString> noteText = trimmedOrNone(note->text());
        BankRepository repository;
        const bool written = guardedWrite(&dialog, [&] {
            if (bank) {
                Bank edited = *bank;
                edited.name = name->text().trimmed();
                edited.note = noteText;
                repository.update(edited);
                saved = edited;
            } else {
                saved = repository.add(name->text(), noteText);
            }
        });
        if (written) dialog.accept();
    });
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return saved;
}

BankListScreen::BankListScreen(bool pickMode, QWidget* parent) : QWidget(parent), pickMode_(pickMode) {
    setObjectName("bank-list-screen");
    EntityListConfig<Bank> c;
    c.title = pickMode ? QStringLiteral("Banka Seç") : QStringLiteral("Banka Listesi");
    c.rowBuilder = [this](QWidget* parent, const Bank& b, EntityRowActions* actions) {
        return buildRow(parent, b, actions);
    };
    c.searchTextOf = [](const Bank& b) { return b.searchText(); };
    c.itemLabel = [](const Bank& b) { return b.name; };
    c.onAdd = [self = QPointer<BankListScreen>(this)]() -> QCoro::Task<void> {
        if (!self) return done();
        const std::optional<Bank> added = editBankDialog(self, std::nullopt);
        if (self && added && self->pickMode_) self->choose(*added);
        return done();
    };
    c.onReload = [this] { reload(); };
    if (!pickMode) {
        c.onEdit = [self = QPointer<BankListScreen>(this)](Bank b) -> QCoro::Task<void> {
            if (self) editBankDialog(self, b);
            return done();
        };
        c.onDelete = [repository = repository_](Bank b) -> QCoro::Task<void> {
            repository.remove(b.id);
            return done();
        };
    }
    c.emptyText = QStringLiteral("Henüz banka eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Banka");
    c.searchHint = QStringLiteral("Ada veya nota göre ara");
    list_ = new EntityListScaffold<Bank>(std::move(c), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void BankListScreen::reload() {
    try {
        list_->setItems(repository_.all());
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

QWidget* BankListScreen::buildRow(QWidget* parent, const Bank& bank, EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("banka-") + bank.id,
        [this, bank] {
            if (pickMode_) return choose(bank);
            if (editBankDialog(this, bank)) reload();
        },
        parent);
    card->setAvatar(QStringLiteral("account_balance"));
    card->setTitle(bank.name);
    if (bank.note && !bank.note->isEmpty()) card->addLine(*bank.note, QStringLiteral("banka-not"));
    if (pickMode_) {
        auto* chevron = new QLabel(card);
        chevron->setObjectName("banka-sec");
        chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                                 currentTheme().scheme.onSurfaceVariant, 24,
                                                 devicePixelRatioF()));
        card->addTrailing(chevron);
    } else {
        card->addTrailing(actions);
    }
    return card;
}

void BankListScreen::choose(const Bank& bank) {
    picked_ = bank;
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, bank.id);
}

}  // namespace davo
