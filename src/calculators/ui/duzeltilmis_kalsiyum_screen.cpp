/*
 * Corrects a measured serum calcium for albumin and shows the outcome as a coloured card. The text
 * of three fields and the albumin unit go to calculateCorrectedCalcium(), takeOutcome() sorts the
 * answer into error_ and result_, and showState() draws the result area from those two. Drawing is
 * kept apart from calculating, so a theme change can repaint the last outcome without reading the
 * fields again. The constructor builds the form from top to bottom and sets up the result area
 * last, which puts the answer below the inputs.
 */
#include "calculators/ui/duzeltilmis_kalsiyum_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "ui/kit/app_theme.h"
#include "utils/money_format.h"

namespace davo {

DuzeltilmisKalsiyumScreen::DuzeltilmisKalsiyumScreen(QWidget* parent)
    : CalculatorPage(QStringLiteral("Albumin ile Düzeltilmiş Serum Kalsiyum"), parent) {
    setObjectName("duzeltilmis-kalsiyum-screen");
    auto submit = [this] { calculate(); };
    calcium_ = new CalcNumberField({QStringLiteral("Ölçülen serum kalsiyum (mg/dL)"),
                                    QStringLiteral("örn. 8.2"),
                                    {},
                                    nullptr,
                                    true,
                                    submit,
                                    {},
                                    QStringLiteral("calcium-calcium")});
    // The button reports a switch through setAlbuminSi(), so the flag, the button and the field's
    // hint change in one place.
    unit_ = new LabUnitButton(LabAnalyte::albumin, false, [this](bool si) { setAlbuminSi(si); });
    unit_->setObjectName("calcium-unit");
    albumin_ = new CalcNumberField({QStringLiteral("Ölçülen serum albumin"),
                                    QStringLiteral("örn. 2.5"),
                                    {},
                                    unit_,
                                    true,
                                    submit,
                                    {},
                                    QStringLiteral("calcium-albumin")});
    reference_ =
        new CalcNumberField({QStringLiteral("Normal albumin referansı (g/dL)"),
                             {},
                             QStringLiteral("Varsayılan 4.0; laboratuvarınıza göre 4.4 vb. yazabilirsiniz."),
                             nullptr,
                             true,
                             submit,
                             {},
                             QStringLiteral("calcium-reference")});
    // Prefilled so that the user need not type it. With the hint values 8.2 and 2.5, the formula
    // in the footer gives 8.2 + 0.8 × (4.0 − 2.5) = 9.4; a reference of 4.4 would give 9.72.
    reference_->input()->setText(QStringLiteral("4.0"));
    for (QWidget* w : {static_cast<QWidget*>(calcium_), static_cast<QWidget*>(albumin_),
                       static_cast<QWidget*>(reference_)}) {
        w->setParent(body());
        w->setMaximumWidth(520);
        column()->addWidget(w);
    }
    column()->addWidget(new CalcSubmitButton(submit), 0, Qt::AlignLeft);
    addResultAreaAndFooter(
        QStringLiteral(
            "Formül: Düzeltilmiş Ca = Ölçülen Ca + 0.8 × (Normal albumin − Hasta albumini). Düzeltilmiş "
            "kalsiyum bir tahmindir; kesin değerlendirme için iyonize kalsiyum ölçümü gerekebilir."),
        calculatorInfo(CalculatorId::duzeltilmisKalsiyum).sources);
    // Colours are read from the theme while the card is built, so it has to be built again when
    // the theme changes.
    whenThemeChanges(this, [this] { showState(); });
}

// si_ tells calculate() how to read the albumin text. The two hints show one albumin value in both
// units, 25 with SI on and 2.5 with it off.
void DuzeltilmisKalsiyumScreen::setAlbuminSi(bool si) {
    si_ = si;
    unit_->setSi(si);
    albumin_->setHint(si ? QStringLiteral("örn. 25") : QStringLiteral("örn. 2.5"));
}

void DuzeltilmisKalsiyumScreen::calculate() {
    blurFields();
    const auto outcome =
        calculateCorrectedCalcium({calcium_->text(), albumin_->text(), si_, reference_->text()});
    takeOutcome(outcome, error_, result_);
    showState();
}

// Clears the area before it looks at the state, so before the first calculation it stays empty and
// an old card cannot remain beside a new error.
void DuzeltilmisKalsiyumScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) area->addWidget(new CalcErrorBox(*error_, false));
    if (!result_) return;
    area->addWidget(resultCard(*result_));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("kalsiyum"), false), 0, Qt::AlignLeft);
}

// The card is created without a parent; adding it to the result area's layout hands over the
// ownership.
QWidget* DuzeltilmisKalsiyumScreen::resultCard(const CalciumResult& r) {
    const ColorScheme& s = currentTheme().scheme;
    const CalciumCategoryDisplay& category = calciumCategoryDisplay(r.category);
    const QColor color = QColor::fromRgba(category.color);
    auto* card = new CalcResultCard(color, 1.5, 16);
    card->setObjectName("calcium-result");
    card->column()->addWidget(calcLine(QStringLiteral("Düzeltilmiş kalsiyum"), card, 14, QFont::DemiBold));
    card->column()->addWidget(calcLine(formatFixed(r.corrected, 2) + QStringLiteral(" mg/dL"), card, 34,
                                       QFont::Bold, QStringLiteral("calcium-corrected")));

    auto* band = new QFrame(card);
    band->setObjectName("calcium-band");
    // The selector names the band's object, which keeps the background and the rounding off the
    // icon and the label inside it.
    band->setStyleSheet(
        QStringLiteral("QFrame#calcium-band { background: %1; border-radius: 8px; }").arg(calcCss(color)));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 8, 12, 8);
    bandRow->setSpacing(8);
    bandRow->addWidget(calcIcon(category.icon, Qt::white, 20, band));
    auto* label = calcLine(category.label, band, 15, QFont::Bold, QStringLiteral("calcium-category"));
    label->setStyleSheet(QStringLiteral("color: white;"));
    bandRow->addWidget(label, 1);
    card->column()->addWidget(band);

    // An empty note means there is nothing to say about the albumin, and the card then gets no box
    // for it.
    const QString note = calciumAlbuminNote(r);
    if (!note.isEmpty()) {
        auto* box = calcLine(note, card, 13, -1, QStringLiteral("calcium-albumin-note"));
        box->setContentsMargins(12, 8, 12, 8);
        box->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px;")
                               .arg(calcCss(s.tertiaryContainer), calcCss(s.onTertiaryContainer)));
        card->column()->addWidget(box);
    }

    // The caution does not depend on the result, so it is shown for a low, normal or high category
    // alike.
    auto* caution = new QWidget(card);
    auto* cautionRow = new QHBoxLayout(caution);
    cautionRow->setContentsMargins(0, 4, 0, 0);
    cautionRow->setSpacing(8);
    cautionRow->addWidget(calcIcon(QStringLiteral("warning_amber"), s.error, 20, caution), 0, Qt::AlignTop);
    cautionRow->addWidget(
        calcLine(QStringLiteral("Dikkat: Bu hesaplama sadece hipoalbuminemi (albumin < 4.0 g/dL) "
                                "durumunda klinik anlam ifade eder."),
                 caution, 13.5, QFont::DemiBold),
        1);
    card->column()->addWidget(caution);
    return card;
}

}  // namespace davo
