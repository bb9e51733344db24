/*
 * Shows a drop-down with a mark under it for a missing choice. validate sets the mark from the
 * current index, and a later selection hides it at once, without waiting for the next validate.
 */
#include "ui/kit/forms/record_choice_field.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"

namespace davo {

RecordChoiceField::RecordChoiceField(const QString& key, const QString& caption, const QString& emptyText,
                                     QWidget* parent)
    : QWidget(parent) {
    combo_ = new QComboBox(this);
    combo_->setObjectName(key);
    combo_->setAccessibleName(caption);
    combo_->setPlaceholderText(QStringLiteral("Seçiniz"));
    // Together with the minimum length below, this sizes the combo for 12 characters and an icon,
    // however long its entries are.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(12);
    QVBoxLayout* col = captionedColumn(this, caption, combo_);
    error_ = new QLabel(emptyText, this);
    error_->setObjectName(key + QStringLiteral("-hata"));
    setRole(error_, "errorText");
    error_->hide();
    col->addWidget(error_);
    connect(combo_, &QComboBox::currentIndexChanged, error_, [this](int i) {
        if (i >= 0) error_->hide();
    });
}

bool RecordChoiceField::validate() {
    error_->setVisible(combo_->currentIndex() < 0);
    return true;
}

}  // namespace davo
