/*
 * Keeps a drop-down and a list of banks in step: the list is read from the repository, the
 * drop-down is filled from it, and the chosen bank is found by its position in that list. Adding a
 * bank opens the list screen and comes back through the same loading step with the new id. A
 * helper for a check box with an explanation under it stands at the end.
 */
#include "finance/ui/bank_choice_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "finance/ui/bank_list_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/record_choice_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/save_error.h"

namespace davo {

BankChoiceField::BankChoiceField(const QString& key, const std::optional<QString>& bankId, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    choice_ = new RecordChoiceField(key, QStringLiteral("Banka"), QStringLiteral("Banka seçin"), this);
    add_ = new QPushButton(QStringLiteral("Yeni Banka Ekle"), this);
    add_->setObjectName(key + QStringLiteral("-yeni"));
    add_->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().scheme.primary, 18));
    setRole(add_, "textButton");
    col->addWidget(choice_);
    col->addWidget(add_, 0, Qt::AlignLeft);
    connect(add_, &QPushButton::clicked, this, [this] { addBank(); });
    loadBanks(bankId);
}

QComboBox* BankChoiceField::combo() const {
    return choice_->combo();
}

void BankChoiceField::loadBanks(const std::optional<QString>& wantedId) {
    // Has to be worked out before banks_ is replaced, because chosen() looks up the current index
    // in the old list.
    const std::optional<QString> wanted =
        wantedId ? wantedId : (chosen() ? std::optional(chosen()->id) : std::nullopt);
    try {
        banks_ = BankRepository().all();
    } catch (...) {
        // After a failed read the drop-down is filled from an empty list, so indexes left from the
        // old banks cannot point at a wrong one.
        banks_.clear();
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Bankalar okunamadı"));
    }
    fillRecordChoice(choice_->combo(), banks_, wanted);
}

std::optional<Bank> BankChoiceField::chosen() const {
    const int i = choice_->combo()->currentIndex();
    // Index 0 stands for banks_[0], which holds only while the drop-down is filled in the order of
    // banks_. No selection is -1 and gives none.
    if (i < 0 || i >= banks_.size()) return std::nullopt;
    return banks_[i];
}

QCoro::Task<void> BankChoiceField::addBank() {
    // If the callback gets no id, loadBanks keeps the current choice and only refreshes the list.
    return pickFromList(this, new BankListScreen(true), std::nullopt,
                        [this](const std::optional<QString>& id) { loadBanks(id); });
}

// The new check box is handed out through `box`, which must not be null. The returned widget
// belongs to `parent`, and the check box to the returned widget.
QWidget* checkWithLine(const QString& key, const QString& title, const QString& line, bool checked,
                       QCheckBox** box, QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* check = new QCheckBox(title, w);
    check->setObjectName(key);
    check->setChecked(checked);
    auto* text = new QLabel(line, w);
    text->setWordWrap(true);
    text->setContentsMargins(26, 0, 0, 0);
    setRole(text, "muted");
    col->addWidget(check);
    col->addWidget(text);
    *box = check;
    return w;
}

}  // namespace davo
