/*
 * Computes the adult body-mass index from typed age, height and weight and shows it as a single
 * result card. The constructor lays out the fields and gives them the same submit action as the
 * button. calculate() passes the raw texts to the calculation and stores what comes back in error_
 * and result_, and showState() rebuilds the result area from those two members alone. That split
 * lets a theme change redraw the card in new colours without calculating again.
 */
#include "calculators/ui/vki_bmi_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calculators/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The name of the growth calculator as the hub lists it.
const QString kGrowthTool = QString(tool_titles::kGrowthForAge);

}  // namespace

VkiBmiScreen::VkiBmiScreen(QWidget* parent) : CalculatorPage(QStringLiteral("VKİ / BMI Hesabı"), parent) {
    setObjectName("vki-bmi-screen");
    // One action shared by the three fields and the button, so a submit from either goes through
    // calculate().
    auto submit = [this] { calculate(); };
    auto field = [&](const QString& label, const QString& hint, const QString& key) {
        return new CalcNumberField({label, hint, {}, nullptr, true, submit, {}, key});
    };
    age_ = field(QStringLiteral("Yaş (yıl)"), QStringLiteral("örn. 42"), QStringLiteral("bmi-age"));
    age_->setParent(body());
    age_->setMaximumWidth(520);
    column()->addWidget(age_);
    auto* row = new CalcFieldRow(body());
    height_ = field(QStringLiteral("Boy (cm)"), QStringLiteral("örn. 175"), QStringLiteral("bmi-height"));
    weight_ =
        field(QStringLiteral("Ağırlık (kg)"), QStringLiteral("örn. 78.5"), QStringLiteral("bmi-weight"));
    row->add(height_);
    row->add(weight_);
    column()->addWidget(row);
    column()->addWidget(new CalcSubmitButton(submit), 0, Qt::AlignLeft);

    // The result area has to exist before showState() first runs, because that method begins by
    // clearing it.
    addResultAreaAndFooter(
        QStringLiteral("Kaynak: DSÖ yetişkin VKİ sınıflaması (18 yaş ve üzeri). VKİ bireysel "
                       "değerlendirmenin yalnızca bir parçasıdır; kas kütlesi, yaş, gebelik ve etnik "
                       "köken gibi etkenleri göstermez."),
        {});
    whenThemeChanges(this, [this] { showState(); });
}

// The texts go over unparsed, so reading the numbers and rejecting bad ones is left to
// calculateAdultBmi(), whose outcome is split into error_ and result_.
void VkiBmiScreen::calculate() {
    blurFields();
    takeOutcome(calculateAdultBmi({age_->text(), height_->text(), weight_->text()}), error_, result_);
    showState();
}

// Starts from an emptied area, so repeated calls do not pile up cards. The error and the result
// are tested separately; with neither set the area stays empty.
void VkiBmiScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) area->addWidget(new CalcErrorBox(*error_, false));
    if (!result_) return;
    area->addWidget(resultCard(*result_));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("obezite"), false), 0, Qt::AlignLeft);
}

// Builds the card from the finished calculation without changing the page. For 78.5 kg at 175 cm
// the index is 78.5 / (1.75 × 1.75), shown as 25.6 kg/m².
QWidget* VkiBmiScreen::resultCard(const AdultBmiCalculation& c) {
    const ColorScheme& s = currentTheme().scheme;
    const AdultBmiResult& r = c.result;
    const AdultBmiCategoryDisplay& look = adultBmiCategoryDisplay(r.category);
    const QColor classColor = QColor::fromRgba(look.background);
    // The border carries the class colour only for adults. Under 18 it is the neutral outline
    // colour, since the adult classes do not apply there.
    auto* card = new CalcResultCard(c.underEighteen ? s.outline : classColor, 1.5, 16);
    card->setObjectName("bmi-result");
    auto* measures = calcLine(bmiOneDecimal(c.heightCm) + QStringLiteral(" cm · ") +
                                  bmiOneDecimal(c.weightKg) + QStringLiteral(" kg"),
                              card, 14, -1, QStringLiteral("bmi-measures"));
    kit::setTextColor(measures, s.outline);
    card->column()->addWidget(measures);
    card->column()->addWidget(calcLine(QStringLiteral("VKİ skoru"), card, 14, QFont::DemiBold));
    card->column()->addWidget(calcLine(formatFixed(r.bmi, 1) + QStringLiteral(" kg/m²"), card, 34,
                                       QFont::ExtraBold, QStringLiteral("bmi-value")));

    // This branch returns early, so a child's card ends with the note and gets no class banner,
    // healthy range or weight advice. Anything added below is therefore shown to adults only.
    if (c.underEighteen) {
        auto* box = kit::filledCard(card, QStringLiteral("bmi-child"), s.tertiaryContainer, 10);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(10);
        h->addWidget(calcIcon(QStringLiteral("info_outline"), s.onTertiaryContainer, 20, box), 0,
                     Qt::AlignTop);
        auto* text =
            calcLine(QStringLiteral("18 yaş altı için pediatrik büyüme eğrileri (Z-skoru) kullanılmalıdır. "
                                    "Yetişkin sınıflaması bu yaşta geçerli değildir; \"") +
                         kGrowthTool + QStringLiteral("\" aracını kullanın."),
                     box, 14, -1, QStringLiteral("bmi-child-note"));
        kit::setTextColor(text, s.onTertiaryContainer);
        h->addWidget(text, 1);
        card->column()->addWidget(box);
        return card;
    }

    auto* banner = kit::filledCard(card, QStringLiteral("bmi-banner"), classColor, 10);
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(12, 10, 12, 10);
    auto* label = calcLine(look.label, banner, 15, QFont::ExtraBold, QStringLiteral("bmi-category"));
    kit::setTextColor(label, QColor::fromRgba(look.text));
    bannerRow->addWidget(label, 1);
    card->column()->addWidget(banner);
    card->column()->addWidget(calcLine(QStringLiteral("Boyunuza göre sağlıklı kilo aralığınız ") +
                                           bmiOneDecimal(r.healthyMinKg) + QStringLiteral(" kg ile ") +
                                           bmiOneDecimal(r.healthyMaxKg) + QStringLiteral(" kg arasındadır."),
                                       card, 15, QFont::DemiBold, QStringLiteral("bmi-range")));
    // At most one direction is advised, and losing is tested first. When neither amount is above
    // zero the weight counts as within the healthy range and the text says to keep it.
    QString advice;
    if (r.kgToLose > 0)
        advice = QStringLiteral("Normal aralığa inmek için en az ") + bmiOneDecimal(r.kgToLose) +
                 QStringLiteral(" kg vermelisiniz.");
    else if (r.kgToGain > 0)
        advice = QStringLiteral("Normal aralığa ulaşmak için en az ") + bmiOneDecimal(r.kgToGain) +
                 QStringLiteral(" kg almalısınız.");
    else
        advice = QStringLiteral("Kilonuz sağlıklı aralıkta; mevcut kilonuzu korumanız yeterlidir.");
    card->column()->addWidget(calcLine(advice, card, 15, -1, QStringLiteral("bmi-advice")));
    return card;
}

}  // namespace davo
