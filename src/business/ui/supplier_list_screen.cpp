#include "business/ui/supplier_list_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "business/ui/register_card.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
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
    auto* noteCaption = new QLabel(QStringLiteral("Not (opsiyonel)"), &dialog);
    setRole(noteCaption, "muted");
    auto* note = new QPlainTextEdit(supplier ? supplier->note.value_or(QString()) : QString(), &dialog);
    note->setObjectName("f-tedarikci-not");
    note->setAccessibleName(QStringLiteral("Not (opsiyonel)"));
    note->setTabChangesFocus(true);
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 2 + 18);
    for (QWidget* w :
         {static_cast<QWidget*>(name), static_cast<QWidget*>(phone), static_cast<QWidget*>(balance),
          static_cast<QWidget*>(noteCaption), static_cast<QWidget*>(note)})
        dialog.content()->addWidget(w);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* save = dialog.addFilledButton(QStringLiteral("Kaydet"), false);
    name->input()->setFocus();

    std::optional<Supplier> saved;
    QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
        if (!validateFields({name})) return;
        const std::optional<double> amount = balance->amount();
        const std::optional<QString> phoneText = trimmedOrNone(phone->text());
        const std::optional<QString> noteText = trimmedOrNone(note->toPlainText());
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

SupplierListScreen::SupplierListScreen(bool pickMode, QWidget* parent)
    : QWidget(parent), pickMode_(pickMode) {
    setObjectName("supplier-list-screen");
    EntityListConfig<Supplier> c;
    c.title = pickMode ? QStringLiteral("Depo/Firma Seç") : QStringLiteral("Depo/Firma Listesi");
    c.rowBuilder = [this](QWidget* parent, const Supplier& s, EntityRowActions* actions) {
        return buildRow(parent, s, actions);
    };
    c.searchTextOf = [](const Supplier& s) { return s.searchText(); };
    c.itemLabel = [](const Supplier& s) { return s.name; };
    c.onAdd = [self = QPointer<SupplierListScreen>(this)]() -> QCoro::Task<void> {
        if (!self) return done();
        const std::optional<Supplier> added = editSupplierDialog(self, std::nullopt);
        if (self && added && self->pickMode_) self->choose(*added);
        return done();
    };
    c.onReload = [this] { reload(); };
    if (!pickMode) {
        c.onEdit = [self = QPointer<SupplierListScreen>(this)](Supplier s) -> QCoro::Task<void> {
            if (self) editSupplierDialog(self, s);
            return done();
        };
        c.onDelete = [repository = repository_](Supplier s) -> QCoro::Task<void> {
            repository.remove(s.id);
            return done();
        };
    }
    c.emptyText = QStringLiteral("Henüz depo/firma eklenmedi.");
    c.addTooltip = QStringLiteral("Yeni Depo/Firma");
    c.searchHint = QStringLiteral("Ada, telefona veya nota göre ara");
    list_ = new EntityListScaffold<Supplier>(std::move(c), this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list_);
    reload();
}

void SupplierListScreen::reload() {
    try {
        list_->setItems(repository_.all());
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
}

QWidget* SupplierListScreen::buildRow(QWidget* parent, const Supplier& supplier, EntityRowActions* actions) {
    auto* card = new RegisterCard(
        QStringLiteral("tedarikci-") + supplier.id,
        [this, supplier] {
            if (pickMode_) return choose(supplier);
            if (editSupplierDialog(this, supplier)) reload();
        },
        parent);
    card->setAvatar(QStringLiteral("local_shipping"));
    card->setTitle(supplier.name);
    const QString subtitle = supplier.subtitle();
    if (!subtitle.isEmpty()) card->addLine(subtitle, QStringLiteral("tedarikci-alt"));
    if (pickMode_) {
        auto* chevron = new QLabel(card);
        chevron->setObjectName("tedarikci-sec");
        chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                                 currentTheme().scheme.onSurfaceVariant, 24,
                                                 devicePixelRatioF()));
        card->addTrailing(chevron);
    } else {
        card->addTrailing(actions);
    }
    return card;
}

void SupplierListScreen::choose(const Supplier& supplier) {
    picked_ = supplier;
    if (Navigator* nav = Navigator::of(this)) nav->popScreen(this, supplier.id);
}

}  // namespace davo
