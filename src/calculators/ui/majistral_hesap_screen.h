#pragma once

#include <QList>
#include <optional>

#include "calculators/majistral_tarife.h"
#include "ui/kit/screen_page.h"

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace davo {

class CalcNumberField;

// The sale price of a compounded preparation from the pharmacist's own tariff.
class MajistralHesapScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit MajistralHesapScreen(QWidget* parent = nullptr);

    void hesapla();
    // Opens the tariff entry and reads the tariff again when it reports a save or a clear.
    void tarifeyiAc();

private:
    struct Satir {
        QString ad;
        QString miktar;
        QString fiyat;
        bool tarti = true;
    };

    void buildContent();
    void buildQuantity();
    void buildRows();
    void showState();
    void clearResult();
    QList<MajistralPreparat> dolular() const;
    QWidget* resultCard(const MajistralSonuc& r);

    MajistralTarife tarife_;
    std::optional<QString> secim_;
    QString miktar_, mustahzar_, ambalaj_;
    bool steril_ = false;
    bool nobet_ = false;
    QList<Satir> satirlar_{Satir{}};
    std::optional<MajistralSonuc> result_;
    std::optional<QString> error_;

    bool building_ = false;  // fields being filled from the state change nothing
    QWidget* content_ = nullptr;
    QVBoxLayout* quantityHolder_ = nullptr;
    QVBoxLayout* rowsHolder_ = nullptr;
    QVBoxLayout* resultArea_ = nullptr;
};

}  // namespace davo
