/*
 * Works out a child's single and daily medicine dose from weight and mg/kg and shows it as a card,
 * with a pulsing warning above it when the daily cap has lowered the dose. The segment buttons and
 * the frequency box go through setters that keep the choice in members, while the numbers stay in
 * their text fields until calculate() reads them. calculate() stores an error or a result, and
 * showState() rebuilds the result area from those two members. A changed selector goes through
 * dropResult(), so a card does not outlive the selector choices it was made with.
 */
#include "calculators/ui/pediatrik_doz_screen.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

// Blends red, green and blue linearly: t = 0 gives a, t = 1 gives b, and reds of 0.4 and 0.8 at t
// = 0.5 give 0.6. Keep t within 0 to 1, since fromRgbF() expects channels in that range. Alpha is
// not blended; the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// Makes one half of a two-way switch. It is checkable so that segmentRow() can make the pair
// exclusive, and autoDefault is off so that Enter inside a dialog does not press it.
QPushButton* segment(const QString& text, const QString& key, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    setCalcFont(b, 13);  // "Sıvı (Şurup/Süspansiyon)" fits half a narrow screen
    return b;
}

// Joins two segments into one switch. The exclusive group unchecks one when the other is checked,
// and a click on the checked one leaves it checked, so one of the two stays on. The row becomes
// the parent of the buttons, while the group belongs to owner.
QWidget* segmentRow(QPushButton* first, QPushButton* second, QObject* owner, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    first->setParent(row);
    second->setParent(row);
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    group->addButton(first);
    group->addButton(second);
    // The first segment starts checked, so callers must pass first the button that matches the
    // member's default: perDose_ for DoseType::perDose and solid_ for DrugForm::solid.
    first->setChecked(true);
    h->addWidget(first, 1);
    h->addWidget(second, 1);
    row->setMaximumWidth(520);
    return row;
}

// "187.5 mg" in large heavy type, followed for a liquid by "  (3 mL)" in the card colour.
QLabel* doseLine(const QString& mg, const std::optional<double>& ml, const QColor& color, double size,
                 const QString& key, QWidget* parent) {
    // Both parts are escaped because the label is shown as rich text, where a stray "<" or "&"
    // would be read as markup.
    QString html = mg.toHtmlEscaped();
    if (ml)
        html += QStringLiteral("<span style=\"color:%1\">&nbsp;&nbsp;(%2)</span>")
                    .arg(color.name(), doseMl(*ml).toHtmlEscaped());
    auto* label = calcLine(html, parent, size, QFont::Black, key);
    label->setTextFormat(Qt::RichText);
    // The accessible name repeats the dose as plain text, such as "187.5 mg  (3 mL)", without the
    // span and the &nbsp; of the visible label.
    label->setAccessibleName(mg +
                             (ml ? QStringLiteral("  (") + doseMl(*ml) + QStringLiteral(")") : QString()));
    return label;
}

}  // namespace

// --- the pulsing cap warning

CapWarningBox::CapWarningBox(double maxDailyMg, QWidget* parent)
    : QFrame(parent), pulse_(new QVariantAnimation(this)) {
    setObjectName("ped-cap-warning");
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    // One run takes 700 ms, so dark to bright and back takes 1.4 seconds. InOutQuad does not
    // overshoot, which keeps the phase in the 0 to 1 range that mix() needs.
    pulse_->setDuration(700);
    pulse_->setEasingCurve(QEasingCurve::InOutQuad);
    // A step only stores the phase and asks for a repaint; paintEvent() derives both the fill and
    // the border width from it.
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
    // Back and forth without end: each run turns the direction round for the next.
    connect(pulse_, &QVariantAnimation::finished, this, [this] {
        // A backward run begins at the end value, so turning round causes no jump. A stop() in the
        // middle of a run does not emit finished, which is why hideEvent() can end the loop
        // without setting it off again.
        pulse_->setDirection(pulse_->direction() == QAbstractAnimation::Forward
                                 ? QAbstractAnimation::Backward
                                 : QAbstractAnimation::Forward);
        pulse_->start();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(calcIcon(QStringLiteral("warning"), Qt::white, 28, this), 0, Qt::AlignTop);
    auto* text =
        calcLine(QStringLiteral("DİKKAT: Hesaplanan doz maksimum günlük dozu aşmaktadır. Doz, güvenlik "
                                "sınırına (") +
                     doseMg(maxDailyMg) + QStringLiteral(") düşürülmüştür!"),
                 this, 15, QFont::Black, QStringLiteral("ped-cap-text"));
    text->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(text, 1);
}

bool CapWarningBox::pulsing() const {
    return pulse_->state() == QAbstractAnimation::Running;
}

// Ties the pulse to visibility: it starts here and stops in hideEvent(), so a hidden box causes no
// repaints. The direction survives a stop, so a box hidden during a backward run starts again from
// phase 1.
void CapWarningBox::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (!pulsing()) pulse_->start();
}

void CapWarningBox::hideEvent(QHideEvent* event) {
    pulse_->stop();
    QFrame::hideEvent(event);
}

void CapWarningBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline, so the rectangle is pulled in by half the border to keep
    // the whole stroke inside the widget. At phase 0.5 the border is 3 pixels and the inset 1.5.
    const double border = 2 + 2 * phase_;
    const QRectF r = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.setPen(QPen(Qt::white, border));
    p.setBrush(mix(currentTheme().pulseLow, currentTheme().pulseHigh, phase_));
    p.drawRoundedRect(r, 12, 12);
}

// --- the screen

PediatrikDozScreen::PediatrikDozScreen(QWidget* parent)
    : CalculatorPage(QStringLiteral("Pediatrik Doz Hesaplayıcı"), parent) {
    setObjectName("pediatrik-doz-screen");
    // submit holds only this and is copied into the fields and the button, so it may outlive the
    // constructor. The field lambda captures locals by reference and must not be kept beyond it.
    auto submit = [this] { calculate(); };
    auto field = [&](const QString& label, const QString& hint, const QString& key) {
        auto* f = new CalcNumberField({label, hint, {}, nullptr, true, submit, {}, key});
        f->setParent(body());
        return f;
    };
    weight_ = field(QStringLiteral("Çocuğun kilosu (kg)"), QStringLiteral("örn. 12.5"),
                    QStringLiteral("ped-weight"));
    mgPerKg_ = field(QStringLiteral("Dozaj ihtiyacı (mg/kg)"), QStringLiteral("örn. 15"),
                     QStringLiteral("ped-mgkg"));
    for (QWidget* w : {static_cast<QWidget*>(weight_), static_cast<QWidget*>(mgPerKg_)}) {
        w->setMaximumWidth(520);
        column()->addWidget(w);
    }

    column()->addWidget(calcLine(QStringLiteral("Doz tipi"), body(), 14, QFont::DemiBold));
    perDose_ = segment(QStringLiteral("mg/kg/Doz"), QStringLiteral("ped-type-dose"), body());
    perDay_ = segment(QStringLiteral("mg/kg/Gün"), QStringLiteral("ped-type-day"), body());
    column()->addWidget(segmentRow(perDose_, perDay_, this, body()));
    // clicked comes from a click, not from setChecked(), so the setters can check the buttons
    // themselves without being called a second time.
    connect(perDose_, &QPushButton::clicked, this, [this] { setDoseType(DoseType::perDose); });
    connect(perDay_, &QPushButton::clicked, this, [this] { setDoseType(DoseType::perDay); });

    column()->addWidget(calcLine(QStringLiteral("Kullanım sıklığı"), body(), 14, QFont::DemiBold));
    times_ = new QComboBox(body());
    times_->setObjectName("ped-times");
    // The count travels as item data, so the wording can change without touching the logic. Index
    // 2 is three times a day and has to match the default of timesPerDay_.
    for (int n : {1, 2, 3, 4, 6}) times_->addItem(QStringLiteral("Günde %1 defa").arg(n), n);
    times_->setCurrentIndex(2);
    times_->setMaximumWidth(520);
    column()->addWidget(times_);
    // activated reports a choice by the user and stays silent on setCurrentIndex(), so
    // setTimesPerDay() can move the box without calling itself.
    connect(times_, &QComboBox::activated, this,
            [this](int index) { setTimesPerDay(times_->itemData(index).toInt()); });

    column()->addWidget(calcLine(QStringLiteral("İlaç formu"), body(), 14, QFont::DemiBold));
    solid_ = segment(QStringLiteral("Tablet / Kapsül"), QStringLiteral("ped-form-solid"), body());
    liquid_ = segment(QStringLiteral("Sıvı (Şurup/Süspansiyon)"), QStringLiteral("ped-form-liquid"), body());
    column()->addWidget(segmentRow(solid_, liquid_, this, body()));
    connect(solid_, &QPushButton::clicked, this, [this] { setForm(DrugForm::solid); });
    connect(liquid_, &QPushButton::clicked, this, [this] { setForm(DrugForm::liquid); });
    auto restyle = [this] {
        styleSegmentPair(perDose_, perDay_);
        styleSegmentPair(solid_, liquid_);
    };
    restyle();
    whenThemeChanges(this, restyle);

    // The heading and both concentration fields share one container, so setForm() can show or hide
    // them in one call. It starts hidden because form_ starts as solid.
    concentration_ = new QWidget(body());
    concentration_->setObjectName("ped-concentration");
    auto* concColumn = new QVBoxLayout(concentration_);
    concColumn->setContentsMargins(0, 0, 0, 0);
    concColumn->addWidget(
        calcLine(QStringLiteral("Sıvı konsantrasyonu"), concentration_, 14, QFont::DemiBold));
    auto* concRow = new QHBoxLayout;
    concMg_ = new CalcNumberField({QStringLiteral("mg"),
                                   QStringLiteral("250"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   QStringLiteral("ped-conc-mg")});
    concMl_ = new CalcNumberField({QStringLiteral("mL"),
                                   QStringLiteral("5"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   QStringLiteral("ped-conc-ml")});
    concRow->addWidget(concMg_, 1);
    concRow->addWidget(calcLine(QStringLiteral("/"), concentration_, 28, QFont::Bold));
    concRow->addWidget(concMl_, 1);
    concColumn->addLayout(concRow);
    concentration_->setMaximumWidth(520);
    concentration_->hide();
    column()->addWidget(concentration_);

    // The text callback uses capNote_, which is assigned only further down, so nothing may change
    // this field's text before that. A text of blanks counts as no cap and keeps the note visible.
    maxDaily_ =
        new CalcNumberField({QStringLiteral("Maksimum günlük doz sınırı (mg) — opsiyonel"),
                             QStringLiteral("örn. 2400"),
                             {},
                             nullptr,
                             true,
                             submit,
                             [this](const QString& text) { capNote_->setVisible(text.trimmed().isEmpty()); },
                             QStringLiteral("ped-max")});
    maxDaily_->setParent(body());
    maxDaily_->setMaximumWidth(520);
    column()->addWidget(maxDaily_);
    capNote_ = calcLine(
        QStringLiteral("Tavan girilmezse hesap, yetişkin maksimum dozunu aşan bir sonucu da uyarmadan "
                       "gösterir (ör. 40 kg × 15 mg/kg × 4 doz = 2.400 mg). Prospektüsteki günlük "
                       "üst sınırı yazın."),
        body(), 12.5, -1, QStringLiteral("ped-tavan-uyari"));
    auto colourNote = [this] { kit::setTextColor(capNote_, currentTheme().scheme.error); };
    colourNote();
    whenThemeChanges(this, colourNote);
    column()->addWidget(capNote_);
    column()->addWidget(new CalcSubmitButton(submit), 0, Qt::AlignLeft);

    addResultAreaAndFooter(
        QStringLiteral(
            "Bu araç hesaplama yardımcısıdır; ilacın güncel prospektüsündeki doz aralığı, endikasyon ve "
            "yaş/kilo sınırları esastır. Tabletler yalnızca bölünebilir olduklarında bölünmelidir. Sıvı "
            "dozlarda uygun ölçü kaşığı/enjektör kullanılmalıdır; hacimler ölçek hassasiyetine göre uygun "
            "şekilde ölçülür."),
        {});
    // The card takes its theme colours while it is built, so a theme change rebuilds it from the
    // stored error and result without calculating again. showState() fills the area that
    // addResultAreaAndFooter() adds, so that call has to come first.
    whenThemeChanges(this, [this] { showState(); });
}

// Checks the button before comparing, so a call from code moves the switch as well. The early
// return keeps the result on screen when the segment already chosen is clicked again.
void PediatrikDozScreen::setDoseType(DoseType type) {
    (type == DoseType::perDose ? perDose_ : perDay_)->setChecked(true);
    if (type == doseType_) return;
    doseType_ = type;
    dropResult();
}

// findData() looks up the count itself, not the row: 6 is found at index 4.
void PediatrikDozScreen::setTimesPerDay(int times) {
    const int index = times_->findData(times);
    if (index >= 0) times_->setCurrentIndex(index);
    if (times == timesPerDay_) return;
    timesPerDay_ = times;
    dropResult();
}

void PediatrikDozScreen::setForm(DrugForm form) {
    (form == DrugForm::solid ? solid_ : liquid_)->setChecked(true);
    if (form == form_) return;
    form_ = form;
    // Hidden, the concentration texts stay for the way back.
    concentration_->setVisible(form == DrugForm::liquid);
    dropResult();
}

void PediatrikDozScreen::dropResult() {
    result_.reset();
    showState();
}

// Passes the field texts on as typed and leaves reading and checking them to
// calculatePediatricDose(). The concentration texts go along for a solid too, although their
// fields are hidden then; in.form tells the two cases apart.
void PediatrikDozScreen::calculate() {
    blurFields();
    PediatricDoseInput in;
    in.weight = weight_->text();
    in.mgPerKg = mgPerKg_->text();
    in.doseType = doseType_;
    in.timesPerDay = timesPerDay_;
    in.form = form_;
    in.concentrationMg = concMg_->text();
    in.concentrationMl = concMl_->text();
    in.maxDaily = maxDaily_->text();
    takeOutcome(calculatePediatricDose(in), error_, result_);
    showState();
}

// Error and result are tested separately because they change separately: after dropResult() an old
// error can stand here without a card.
void PediatrikDozScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) area->addWidget(new CalcErrorBox(*error_, true));
    if (!result_) return;
    // This relies on the calculation filling maxDailyMg whenever it sets capped; the value is read
    // without a test.
    if (result_->capped) area->addWidget(new CapWarningBox(*result_->maxDailyMg));
    area->addWidget(doseCard(*result_));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("pediatrik doz"), false), 0, Qt::AlignLeft);
}

QWidget* PediatrikDozScreen::doseCard(const PediatricDoseResult& r) {
    const ColorScheme& s = currentTheme().scheme;
    const QColor color = r.capped ? currentTheme().status.danger : s.primary;
    auto* card = new CalcResultCard(color, 2, 12);
    card->setObjectName("ped-card");
    auto* col = card->column();
    col->addWidget(calcLine(QStringLiteral("Tek seferde verilecek doz"), card, 14, QFont::DemiBold));
    col->addWidget(
        doseLine(doseMg(r.perDoseMg), r.perDoseMl, color, 34, QStringLiteral("ped-per-dose"), card));
    col->addWidget(calcLine(QStringLiteral("Günlük toplam doz"), card, 14, QFont::DemiBold));
    col->addWidget(doseLine(doseMg(r.dailyMg), r.dailyMl, color, 24, QStringLiteral("ped-daily"), card));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcLine(QStringLiteral("Reçete özeti"), card, 14, QFont::DemiBold));
    // The summary names the amount to measure out: millilitres when the result has them,
    // milligrams otherwise.
    const QString each = r.perDoseMl ? doseMl(*r.perDoseMl) : doseMg(r.perDoseMg);
    col->addWidget(calcLine(QStringLiteral("Günde %1 defa, her seferinde ").arg(r.timesPerDay) + each +
                                QStringLiteral(" verilecektir."),
                            card, 14, QFont::Bold, QStringLiteral("ped-summary")));
    // The line shows the bare product, before any cap or split: 12.5 kg × 15 mg/kg = 187.5 mg.
    // That product is one dose for mg/kg/dose and the whole day's amount for mg/kg/day, hence the
    // two endings.
    const bool perDose = r.doseType == DoseType::perDose;
    col->addWidget(
        calcNote(QStringLiteral("Hesap: ") + doseNumber(r.weightKg) + QStringLiteral(" kg × ") +
                     doseNumber(r.mgPerKg) +
                     (perDose ? QStringLiteral(" mg/kg/doz = ") : QStringLiteral(" mg/kg/gün = ")) +
                     doseMg(r.weightKg * r.mgPerKg) +
                     (perDose ? QStringLiteral(" (tek doz)") : QStringLiteral(" (günlük)")),
                 card, 12.5));
    // calcNote() is given no key here, so the name goes on the last widget of the column. Nothing
    // may be added between the note and this line.
    col->itemAt(col->count() - 1)->widget()->setObjectName("ped-calc");
    if (r.capped) {
        auto* raw = calcLine(QStringLiteral("Sınırlandırılmadan önceki günlük doz: ") + doseMg(r.rawDailyMg),
                             card, 12.5, QFont::Bold, QStringLiteral("ped-raw"));
        kit::setTextColor(raw, s.error);
        col->addWidget(raw);
    }
    return card;
}

}  // namespace davo
