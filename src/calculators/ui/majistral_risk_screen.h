#pragma once

#include <QList>
#include <optional>

#include "calculators/majistral_risk.h"
#include "ui/kit/screen_page.h"

class QVBoxLayout;

namespace davo {

class SegmentedChoice;

// The compounding risk assessment: one choice per criterion, and the score with its quality
// system under them, recomputed on every choice.
class MajistralRiskScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit MajistralRiskScreen(QWidget* parent = nullptr);

    // None until criteria 1, 3, 4 and 5 all have a value.
    std::optional<MajistralRiskSonucu> sonuc() const;

    void choosePreparat(MrPreparatTuru value);
    void chooseMiktar(int factor);
    void chooseEtki(MrFarmakolojikEtki value);
    void chooseIslem(MrHazirlamaIslemi value);
    void chooseTedarik(MrTedarik value);

private:
    void build();
    void showState();
    QWidget* choiceCard(const QString& key, const QString& title, const QString& note,
                        const QList<MrSecenek>& values, std::optional<int> chosen,
                        const std::function<void(int)>& choose);
    QWidget* quantityCard();
    QWidget* resultCard(const MajistralRiskSonucu& r);

    std::optional<MrPreparatTuru> preparat_;
    int miktar_ = 1;
    std::optional<MrFarmakolojikEtki> etki_;
    std::optional<MrHazirlamaIslemi> islem_;
    std::optional<MrTedarik> tedarik_;

    QVBoxLayout* choices_ = nullptr;
    QVBoxLayout* result_ = nullptr;
};

}  // namespace davo
