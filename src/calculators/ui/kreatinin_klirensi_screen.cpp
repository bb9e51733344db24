/*
 * Collects sex, age, height, weight and creatinine, passes the raw texts to the renal calculation
 * and draws its answer below the form. Control takes one path: calculate() stores the outcome in
 * error_ and result_, and showState() redraws the result area from those two alone. A change of
 * sex or theme also goes through showState(), so nothing is computed again just to repaint. The
 * constructor has to build the fields and the result area before any of these can run.
 */
#include "calculators/ui/kreatinin_klirensi_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The headline clearance and the comparison rows both use this, so equal values show with equal
// digits.
QString mlMin(double v) {
    return formatFixed(v, 1) + QStringLiteral(" mL/dk");
}

// Makes one half of the sex switch. The button is only checkable; that just one half is on at a
// time comes from the button group in the constructor. Auto-default is off so that Enter inside a
// dialog does not press it.
QPushButton* segment(const QString& icon, const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.onSurface, 18));
    return b;
}

}  // namespace

KreatininKlirensiScreen::KreatininKlirensiScreen(QWidget* parent)
    : CalculatorPage(QStringLiteral("Kreatinin Klirensi (Cockcroft-Gault)"), parent) {
    setObjectName("kreatinin-klirensi-screen");
    // The number fields and the submit button share this one action, so each route ends in
    // calculate().
    auto submit = [this] { calculate(); };

    column()->addWidget(calcLine(QStringLiteral("Cinsiyet"), body(), 14, QFont::DemiBold));
    auto* sexRow = new QWidget(body());
    auto* sexLayout = new QHBoxLayout(sexRow);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    sexLayout->setSpacing(0);
    male_ =
        segment(QStringLiteral("male"), QStringLiteral("Erkek"), QStringLiteral("renal-sex-male"), sexRow);
    female_ = segment(QStringLiteral("female"), QStringLiteral("Kadın"), QStringLiteral("renal-sex-female"),
                      sexRow);
    // The exclusive group unchecks one button when the other is checked, and pressing the checked
    // one does not switch it off, so a sex is selected at all times.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(male_);
    group->addButton(female_);
    // Must agree with the initial Sex::male of sex_, because setSex() is not called during
    // construction.
    male_->setChecked(true);
    sexLayout->addWidget(male_, 1);
    sexLayout->addWidget(female_, 1);
    auto restyleSegments = [this] { styleSegmentPair(male_, female_); };
    restyleSegments();
    whenThemeChanges(this, restyleSegments);
    // clicked is not emitted by setChecked(), so the setChecked() call inside setSex() does not
    // come back here.
    connect(male_, &QPushButton::clicked, this, [this] { setSex(Sex::male); });
    connect(female_, &QPushButton::clicked, this, [this] { setSex(Sex::female); });
    column()->addWidget(sexRow);

    auto* row1 = new CalcFieldRow(body());
    // The values are positional: label, hint, helper text, attached widget, decimal flag, submit
    // action, an empty slot and the object name. The decimal flag is off for age and on for the
    // other three fields.
    age_ = new CalcNumberField({QStringLiteral("Yaş (yıl)"),
                                QStringLiteral("örn. 65"),
                                {},
                                nullptr,
                                false,
                                submit,
                                {},
                                QStringLiteral("renal-age")});
    height_ = new CalcNumberField({QStringLiteral("Boy (cm)"),
                                   QStringLiteral("örn. 170"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   QStringLiteral("renal-height")});
    row1->add(age_);
    row1->add(height_);
    column()->addWidget(row1);

    auto* row2 = new CalcFieldRow(body());
    weight_ = new CalcNumberField({QStringLiteral("Gerçek ağırlık — ABW (kg)"),
                                   QStringLiteral("örn. 78.5"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   QStringLiteral("renal-weight")});
    // Built before the creatinine field, which takes it as its attached widget. The callback
    // reaches creatinine_, so it must not run until the next assignment is done. The false matches
    // the initial si_.
    unit_ = new LabUnitButton(LabAnalyte::creatinine, false, [this](bool si) { setCreatinineSi(si); });
    unit_->setObjectName("renal-unit");
    creatinine_ = new CalcNumberField({QStringLiteral("Serum kreatinin"),
                                       QStringLiteral("örn. 1.2"),
                                       {},
                                       unit_,
                                       true,
                                       submit,
                                       {},
                                       QStringLiteral("renal-creatinine")});
    row2->add(weight_);
    row2->add(creatinine_);
    column()->addWidget(row2);

    column()->addWidget(new CalcSubmitButton(submit), 0, Qt::AlignLeft);
    // By the formula quoted here, age 65, weight 78.5 kg and creatinine 1.2 give (75 × 78.5) / (72
    // × 1.2) = 68.1 mL/min for a man, and 68.1 × 0.85 = 57.9 for a woman.
    addResultAreaAndFooter(
        QStringLiteral(
            "Cockcroft-Gault: CrCl = [(140 − yaş) × ağırlık] / (72 × SCr); kadında × 0.85. İlaç renal "
            "doz ayarında genellikle Cockcroft-Gault (mL/dk) esas alınır; ilacın prospektüsündeki "
            "eşikler geçerlidir. Kreatinin kararlı durumda olmalıdır (akut böbrek hasarında sonuç "
            "güvenilir değildir)."),
        calculatorInfo(CalculatorId::kreatininKlirensi).sources);
    // Colours are written into the result widgets when they are made, so a new theme needs them
    // rebuilt; the stored result is reused.
    whenThemeChanges(this, [this] { showState(); });
}

// Checks the button first, so a call from code moves the switch just as a press does.
void KreatininKlirensiScreen::setSex(Sex sex) {
    (sex == Sex::male ? male_ : female_)->setChecked(true);
    // Pressing the sex that is already chosen must not throw away a valid result.
    if (sex == sex_) return;
    sex_ = sex;
    // A result belongs to the sex it was computed for; a shown error stays.
    result_.reset();
    showState();
}

// Changes the unit in which the next calculation reads the field; the typed number is not
// converted. The two hints show about the same level: 1.2 mg/dL × 88.4 = 106 µmol/L.
void KreatininKlirensiScreen::setCreatinineSi(bool si) {
    si_ = si;
    unit_->setSi(si);
    creatinine_->setHint(si ? QStringLiteral("örn. 106") : QStringLiteral("örn. 1.2"));
}

// Does no parsing itself. The four texts go out as typed, and their order in the braces matters:
// all are strings, so swapping height and weight would still compile.
void KreatininKlirensiScreen::calculate() {
    blurFields();
    const auto outcome =
        calculateRenal({sex_, age_->text(), height_->text(), weight_->text(), creatinine_->text(), si_});
    takeOutcome(outcome, error_, result_);
    showState();
}

// Safe to repeat, as it reads only error_ and result_. The error comes first; without a result the
// area ends there, and with one the warnings stand above the panel they qualify.
void KreatininKlirensiScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) area->addWidget(new CalcErrorBox(*error_, false));
    if (!result_) return;
    for (const QString& w : result_->warnings) area->addWidget(new CalcWarningLine(w));
    area->addWidget(resultPanel(result_->result));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("böbrek yetmezliği doz"), false), 0, Qt::AlignLeft);
}

// The panel is made without a parent; adding it to the result area's layout in showState() gives
// it one. Everything inside it hangs from the panel and goes with it.
QWidget* KreatininKlirensiScreen::resultPanel(const CrClResult& r) {
    auto* panel = new QWidget;
    panel->setObjectName("renal-result");
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    const RenalStageDisplay& stage = renalStageDisplay(r.stage);
    // fromRgba() keeps the alpha part of the stored colour, which the plain QColor constructor
    // would drop.
    const QColor band = QColor::fromRgba(stage.band);
    const QColor bandText = QColor::fromRgba(stage.text);

    auto* main = new CalcResultCard(band, 1.5, 16, panel);
    main->column()->addWidget(
        calcLine(QStringLiteral("Kreatinin klirensi (CrCl)"), main, 14, QFont::DemiBold));
    main->column()->addWidget(calcLine(mlMin(r.crcl), main, 36, QFont::Bold, QStringLiteral("renal-crcl")));
    auto* stageBand = calcLine(stage.label, main, 15, QFont::Bold, QStringLiteral("renal-stage"));
    stageBand->setContentsMargins(12, 8, 12, 8);
    stageBand->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px;")
                                 .arg(calcCss(band), calcCss(bandText)));
    main->column()->addWidget(stageBand);
    main->column()->addWidget(calcNote(
        QStringLiteral(
            "Evre aralıkları evrelendirme içindir; ilaç doz eşikleri için ilacın prospektüsüne bakın."),
        main, 12));
    col->addWidget(main);

    auto* weights = new CalcResultCard(QColor(Qt::transparent), 0, 16, panel);
    weights->column()->addWidget(
        calcLine(QStringLiteral("Kullanılan ağırlık tipi"), weights, 13, QFont::DemiBold));
    weights->column()->addWidget(
        calcLine(weightBasisHeading(r.basis) + QStringLiteral(": ") + kgText(r.usedWeight), weights, 17,
                 QFont::Bold, QStringLiteral("renal-basis")));
    weights->column()->addWidget(calcLine(basisReason(r), weights, 13.5, -1, QStringLiteral("renal-reason")));
    weights->column()->addWidget(kit::divider(weights));
    weights->column()->addWidget(
        calcLine(QStringLiteral("Üç ağırlıkla karşılaştırma"), weights, 13, QFont::DemiBold));
    // The key becomes the row's object name, which the style rule for the chosen row also selects
    // by, so the keys must differ.
    struct Row {
        WeightBasis basis;
        double weight;
        double crcl;
        const char* key;
    };
    // All three clearances arrive ready in r; the table only sets them side by side.
    const Row rows[] = {{WeightBasis::actual, r.actualWeight, r.crclActual, "renal-row-actual"},
                        {WeightBasis::ideal, r.idealWeight, r.crclIdeal, "renal-row-ideal"},
                        {WeightBasis::adjusted, r.adjustedWeight, r.crclAdjusted, "renal-row-adjusted"}};
    QColor chosenBack = band;
    // The chosen row takes the stage colour at 16 % opacity, a tint of the same hue as the stage
    // band.
    chosenBack.setAlphaF(0.16);
    for (const Row& row : rows) {
        // The three rows have different bases, so no more than one can be marked. The mark is made
        // by weight, arrow text and tint together, and does not rest on colour alone.
        const bool chosen = row.basis == r.basis;
        auto* box = new QFrame(weights);
        box->setObjectName(QString::fromLatin1(row.key));
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(10, 6, 10, 6);
        const int weight = chosen ? QFont::ExtraBold : QFont::Normal;
        auto* left =
            calcLine(weightBasisRowLabel(row.basis) + (chosen ? QStringLiteral("  ← kullanıldı") : QString()),
                     box, 13.5, weight, QStringLiteral("renal-row-label"));
        auto* right = calcLine(kgText(row.weight) + QStringLiteral("  →  ") + mlMin(row.crcl), box, 13.5,
                               weight, QStringLiteral("renal-row-value"));
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        h->addWidget(left, 1);
        h->addWidget(right, 1);
        // Selecting by object name keeps the tint on the row itself. QLabel derives from QFrame,
        // so a bare QFrame rule would paint the two labels as well.
        if (chosen)
            box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                                   .arg(box->objectName(), calcCss(chosenBack)));
        weights->column()->addWidget(box);
    }
    col->addWidget(weights);

    // These figures are per 1.73 m² of body surface, as the heading says, so they use
    // formatFixed() directly; mlMin() would add the plain mL/dk unit of the clearance.
    auto* egfr = new CalcResultCard(QColor(Qt::transparent), 0, 16, panel);
    egfr->column()->addWidget(
        calcLine(QStringLiteral("Bilgi amaçlı eGFR (mL/dk/1.73 m²)"), egfr, 13, QFont::DemiBold));
    egfr->column()->addWidget(calcLine(QStringLiteral("CKD-EPI 2021: ") + formatFixed(r.egfrCkdEpi, 1), egfr,
                                       14, QFont::Bold, QStringLiteral("renal-ckdepi")));
    egfr->column()->addWidget(calcLine(QStringLiteral("MDRD: ") + formatFixed(r.egfrMdrd, 1), egfr, 14,
                                       QFont::Bold, QStringLiteral("renal-mdrd")));
    egfr->column()->addWidget(calcNote(
        QStringLiteral(
            "MDRD yalnız karşılaştırma için gösterilir; KDIGO 2024 kılavuzu eGFR için CKD-EPI 2021 (ırk "
            "katsayısız) denklemini önerir, MDRD artık önerilmez."),
        egfr, 12));
    egfr->column()->addWidget(calcNote(
        QStringLiteral(
            "eGFR, vücut yüzey alanına göre standardize edilmiş değerdir ve KBH evrelemesi içindir; ilaç "
            "doz ayarı için Cockcroft-Gault (mL/dk) kullanılır. İkisi arasında fark olması normaldir."),
        egfr, 12));
    col->addWidget(egfr);
    return panel;
}

}  // namespace davo
