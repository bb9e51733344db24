#pragma once

#include <QHash>

#include "calculators/majistral_tarife.h"
#include "ui/kit/screen_page.h"

class QLineEdit;
class QObject;
class QValidator;

namespace davo {

// The amount fields of the compounding screens take only digits, "." and ",".
QValidator* majistralAmountValidator(QObject* parent);

// Where the pharmacist types the compounding tariff; closes with true after a save or a clear.
class MajistralTarifeGirisScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit MajistralTarifeGirisScreen(QWidget* parent = nullptr);

    void kaydet();
    void temizle();

private:
    QLineEdit* amountField(const QString& label, const QString& helper, const QString& key, double value,
                           QWidget* parent, QLayout* into);

    MajistralTarife tarife_;
    QLineEdit* tarih_;
    QLineEdit* steril_;
    QLineEdit* tarti_;
    QLineEdit* kdv_;
    QLineEdit* nobet_;
    // By type id, the five amounts in the order tutar, ustLimit, bolunmusMiktar, bolunmusTutar, ggp.
    QHash<QString, QList<QLineEdit*>> amounts_;
};

}  // namespace davo
