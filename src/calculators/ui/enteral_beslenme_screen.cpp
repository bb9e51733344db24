/*
 * Builds the enteral nutrition page and turns what the user enters into a malnutrition verdict and
 * a product plan. The choices made by button or date picker live in members such as adult_, male_
 * and form_, while typed values stay in their fields until calculate() reads them. calculate()
 * hands everything to calculateEnteral() and keeps the outcome in error_ and result_, which
 * showState() draws as an error box or as cards. Changing mode, sex, product form or a date drops
 * the old outcome first and then brings the widgets into line through refreshForm(). The adult
 * energy hints run beside this path: refreshHints() rebuilds them from height, weight, age and sex
 * without waiting for a calculation.
 */
#include "calculators/ui/enteral_beslenme_screen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calculators/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Footer text of the page, shown in both modes; the ESPEN citations are kept apart because they
// matter for adults only.
const QString kSourceLine = QStringLiteral(
    "Kaynak: SUT 4.2.8.A (enteral beslenme ürünleri) ve DSÖ büyüme standartları. Hesap sonuçları ön "
    "değerlendirmedir; rapor, ürün ve ödeme koşulları için güncel SUT metni ve hekim raporu esastır.");

// Joins the citations into one text, a heading followed by one bullet per work. The access note is
// appended in the loop, so a work added to the list must not carry its own.
QString espenSourceText() {
    const QString access = QStringLiteral(" Erişim: 2026-10-04.");
    const QStringList works{
        QStringLiteral(
            "ESPEN guideline on hospital nutrition. Clin Nutr 2021;40:5684-5709 — Öneri 15 (standart diyet "
            "25 kcal/kg, hastane diyeti 30 kcal/kg gerçek ağırlık/gün; protein en az 1,2 g/kg) ve böl. 3.12 "
            "(obezde düzeltilmiş ağırlık = ideal + 0,33 × fazla; ideal = VKİ 25 ağırlığı)."),
        QStringLiteral(
            "Practical guideline on obesity care in patients with gastrointestinal and liver diseases — "
            "Joint ESPEN/UEG guideline. Clin Nutr 2023;42:987-1024 — öneri 16 (R17) ve yorumu (indirekt "
            "kalorimetri yoksa 25 kcal/kg, düzeltilmiş ağırlıkla), öneri 17 (R18; protein düzeltilmiş "
            "ağırlık üzerinden)."),
        QStringLiteral(
            "ESPEN practical guideline: Clinical Nutrition in cancer. Clin Nutr 2021;40:2898-2913 — öneri 3 "
            "(B2-1: 25-30 kcal/kg/gün) ve öneri 4 (B2-2: protein 1 g/kg/gün üstü, mümkünse 1,5)."),
        QStringLiteral(
            "ESPEN practical guideline: Clinical nutrition and hydration in geriatrics. Clin Nutr "
            "2022;41:958-989 — öneri 1 (yaşlıda kılavuz değer 30 kcal/kg/gün) ve öneri 2 (protein en az 1 "
            "g/kg/gün)."),
        QStringLiteral(
            "ESPEN guideline on nutritional support for polymorbid medical inpatients. Clin Nutr "
            "2023;42:1545-1568 — Öneri 9 (65 yaş ve üstü: yaklaşık 27 kcal/kg gerçek ağırlık/gün) ve Öneri "
            "12 (protein 1,2-1,5 g/kg/gün)."),
        QStringLiteral(
            "YOĞUN BAKIM (bu hesapta UYGULANMAZ): ESPEN practical and partially revised guideline: Clinical "
            "nutrition in the intensive care unit. Clin Nutr 2023;42:1671-1689 — öneri 52 (R52: obezde "
            "enerji "
            "düzeltilmiş ağırlıkla, protein 1,3 g/kg düzeltilmiş ağırlık/gün; yorumda ideal ağırlık + "
            "fazlanın %20-25'i) ve öneri 21 yorumu (20-25 kcal/kg/gün)."),
    };
    QStringList lines{QStringLiteral("Yetişkin enerji/protein hedefi kaynakları (ESPEN):")};
    for (const QString& w : works) lines << QStringLiteral("• ") + w + access;
    return lines.join('\n');
}

// The figures in this text are fixed words, as are those in the chip labels of refreshHints(),
// while the ranges themselves come from adultHints(). A change to the coefficients there has to be
// repeated in both places, or the page explains numbers it no longer shows.
const QString kHintsExplanation = QStringLiteral(
    "Bilgilendirme amaçlı tahminlerdir; rapor yerine geçmez.\n"
    "Mifflin-St Jeor DİNLENME enerjisidir: günlük toplam ihtiyaç için aktivite/stres katsayısıyla "
    "(genellikle "
    "1,2-1,5) çarpılması gerekir, bu yüzden kutuya doğrudan yazılmaz. ESPEN enerji hedefi ise zaten toplam "
    "hedeftir; "
    "dokununca kutuya yazılır.\n"
    "ESPEN değerleri YOĞUN BAKIM DIŞI hasta içindir: obez olmayanda 25-30 kcal/kg gerçek ağırlık; VKİ ≥ 30 "
    "ise 20-30 "
    "kcal/kg düzeltilmiş ağırlık (VKİ 25 ağırlığı + fazlanın %33'ü; ESPEN bu hasta için aralık vermez — "
    "yorumda 25, "
    "yoğun bakımda 20-25 geçer; 20-30 aralığı uygulamanın tercihidir); protein 1-1,5 g/kg/gün (hastalık veya "
    "malnütrisyonda 1,2-1,5). Böbrek hastalığında protein hedefini hekim belirler. Yoğun bakımda ESPEN "
    "farklıdır "
    "(20-25 kcal/kg, obezde düzeltilmiş ağırlık; protein 1,3 g/kg) ve burada uygulanmaz.\n"
    "SUT enerji veya protein katsayısı vermez; ödemede rapordaki değer esastır. Bu ekran eskiden obez "
    "hastada 25-30 "
    "kcal/kg (Devine ideal ağırlığı + 0,4 × fazla) gösteriyordu; ESPEN'e göre düzeltildi.");

// Makes one half of a two-way switch. It is checkable but knows nothing of its partner;
// segmentRow() makes the pair exclusive. An empty icon name gives a button with text only.
QPushButton* segment(const QString& text, const QString& key, const QString& icon, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCheckable(true);
    // Keeps the Enter key from pressing this button if the page is ever shown inside a dialog.
    b->setAutoDefault(false);
    b->setMinimumHeight(38);
    if (!icon.isEmpty()) b->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.onSurface, 18));
    return b;
}

// Lays two segments side by side with no gap, so that they look like one control. Both buttons are
// reparented to the row, which owns the layout and the group as well, so deleting the row removes
// the whole switch.
QWidget* segmentRow(QPushButton* first, QPushButton* second, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the other, and a click
    // on the checked one cannot leave both off.
    auto* group = new QButtonGroup(row);
    for (QPushButton* b : {first, second}) {
        b->setParent(row);
        group->addButton(b);
        h->addWidget(b, 1);
    }
    row->setMaximumWidth(520);
    return row;
}

// Green when a criterion holds, orange when it does not.
QColor verdictColor(bool positive) {
    return positive ? currentTheme().status.ok : currentTheme().status.warn;
}

// The icon changes together with the colour, so the verdict can be read without telling green from
// orange.
QWidget* verdictBadge(bool positive, const QString& text, const QString& key, QWidget* parent) {
    return kit::iconBadge(positive ? QStringLiteral("check_circle") : QStringLiteral("cancel"), text,
                          verdictColor(positive), parent, key, true);
}

// A flat card with a title: bordered in `border` at 1.5, or neutrally at 1.
CalcResultCard* card(const QString& key, const QString& title, std::optional<QColor> border) {
    // The card is made without a parent. The layout it is added to in showState() takes it over,
    // so a caller that does not add it would have to delete it.
    const ColorScheme& s = currentTheme().scheme;
    auto* c = new CalcResultCard(border ? *border : s.outlineVariant, border ? 1.5 : 1, 10);
    c->setObjectName(key);
    c->column()->addWidget(calcLine(title, c, 13, QFont::DemiBold));
    return c;
}

}  // namespace

// Widgets are appended in the order they appear on screen. The widget pointers have no initial
// values in the class, so all of them must be set before restyle() and refreshForm() run at the
// end, since these reach into nearly the whole form.
EnteralBeslenmeScreen::EnteralBeslenmeScreen(QWidget* parent)
    : CalculatorPage(QString(tool_titles::kEnteralFeeding), parent) {
    setObjectName("enteral-screen");
    // The measurement date starts as today and so has a value from the beginning, unlike the birth
    // date, which stays empty until picked.
    measurement_ = Clock::today();
    QWidget* b = body();
    // Given only to age, height and weight, the typed values the hints depend on. The other fields
    // have no effect until calculate() reads them.
    auto changed = [this](const QString&) { refreshHints(); };
    auto field = [&](const QString& label, const QString& key, bool decimal = true,
                     std::function<void(const QString&)> onChanged = {}) {
        // The options are filled by position, so this list, and the longer ones written out below,
        // must follow the order in which CalcNumberField takes them.
        return new CalcNumberField({label, {}, {}, nullptr, decimal, {}, std::move(onChanged), key}, b);
    };

    childMode_ = segment(QStringLiteral("Çocuk (0-17 yaş)"), "enteral-mode-child", "child_care", b);
    adultMode_ = segment(QStringLiteral("Yetişkin (≥18)"), "enteral-mode-adult", "person", b);
    column()->addWidget(segmentRow(childMode_, adultMode_, b));
    // clicked is sent for user clicks but not for setChecked(), so refreshForm() can set the
    // segments without calling back into the setters.
    connect(childMode_, &QPushButton::clicked, this, [this] { setAdult(false); });
    connect(adultMode_, &QPushButton::clicked, this, [this] { setAdult(true); });
    female_ = segment(QStringLiteral("Kadın / Kız"), "enteral-sex-female", "girl", b);
    maleButton_ = segment(QStringLiteral("Erkek"), "enteral-sex-male", "boy", b);
    column()->addWidget(segmentRow(female_, maleButton_, b));
    connect(female_, &QPushButton::clicked, this, [this] { setMale(false); });
    connect(maleButton_, &QPushButton::clicked, this, [this] { setMale(true); });

    dates_ = new QWidget(b);
    auto* dateRow = new QHBoxLayout(dates_);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(12);
    birthPick_ = new QPushButton(dates_);
    measurePick_ = new QPushButton(dates_);
    birthPick_->setObjectName("enteral-birth-pick");
    measurePick_->setObjectName("enteral-measure-pick");
    for (QPushButton* p : {birthPick_, measurePick_}) {
        p->setAutoDefault(false);
        p->setMinimumHeight(40);
        dateRow->addWidget(p, 1);
    }
    connect(birthPick_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(measurePick_, &QPushButton::clicked, this, [this] { pick(false); });
    column()->addWidget(dates_);
    // Whole years only: the false turns off decimal entry. The date row and this field exclude
    // each other, because a child's age follows from two dates and an adult's is typed.
    age_ = field(QStringLiteral("Yaş (yıl)"), "enteral-age", false, changed);
    age_->setMaximumWidth(520);
    column()->addWidget(age_);

    auto* measures = new CalcFieldRow(b);
    height_ = field(QStringLiteral("Boy (cm)"), "enteral-height", true, changed);
    weight_ = field(QStringLiteral("Ağırlık (kg)"), "enteral-weight", true, changed);
    measures->add(height_);
    measures->add(weight_);
    column()->addWidget(measures);

    adultBlock_ = new QWidget(b);
    auto* adultLayout = new QVBoxLayout(adultBlock_);
    adultLayout->setContentsMargins(0, 0, 0, 0);
    adultLayout->setSpacing(8);
    auto* lossRow = new CalcFieldRow(adultBlock_);
    loss_ = new CalcNumberField(
        {QStringLiteral("İstemsiz kilo kaybı (%) — varsa"), {}, {}, nullptr, true, {}, {}, "enteral-loss"});
    lossRow->add(loss_);
    lossShort_ = segment(QStringLiteral("≤ 6 ay"), "enteral-loss-short", {}, adultBlock_);
    lossLong_ = segment(QStringLiteral("> 6 ay"), "enteral-loss-long", {}, adultBlock_);
    lossRow->add(segmentRow(lossShort_, lossLong_, adultBlock_));
    adultLayout->addWidget(lossRow);
    connect(lossShort_, &QPushButton::clicked, this, [this] {
        lossOverSixMonths_ = false;
        showState();
    });
    connect(lossLong_, &QPushButton::clicked, this, [this] {
        lossOverSixMonths_ = true;
        showState();
    });
    // Makes one condition box of the adult block. Toggling it only redraws, because the cards read
    // the boxes at drawing time; a verdict already on screen therefore follows the box without a
    // new calculation.
    auto check = [&](const QString& text, const QString& key) {
        auto* c = new QCheckBox(text, adultBlock_);
        c->setObjectName(key);
        connect(c, &QCheckBox::toggled, this, [this] { showState(); });
        auto* lbl = c;
        adultLayout->addWidget(lbl);
        return c;
    };
    illness_ = check(QStringLiteral("Malnütrisyona neden olan eşlik eden hastalık veya travma var"),
                     "enteral-illness");
    intake_ =
        check(QStringLiteral("Besin alımında azalma var (1 hafta enerji ihtiyacının %50'sinden az / 2 hafta "
                             "herhangi bir azalma / emilim bozukluğu)"),
              "enteral-intake");
    exempt_ =
        check(QStringLiteral("Yatan hasta, kanser hastası veya tüple beslenen (malnütrisyon koşulu aranmaz)"),
              "enteral-exempt");
    dietetic_ = check(
        QStringLiteral("Diyetetik tedavi / obezite cerrahisi sonucu kilo kaybı (günlük en fazla 1200 kcal)"),
        "enteral-dietetic");
    column()->addWidget(adultBlock_);

    column()->addWidget(kit::heading(QStringLiteral("Rapordaki günlük enerji ihtiyacı"), b, 15.0 / 14.0));
    daily_ = field(QStringLiteral("Günlük enerji ihtiyacı (kcal/gün)"), "enteral-daily");
    daily_->setMaximumWidth(520);
    column()->addWidget(daily_);
    // Created empty; refreshForm() writes the wording for the current mode.
    dailyHelper_ = calcNote({}, b, 12);
    dailyHelper_->setObjectName("enteral-daily-helper");
    column()->addWidget(dailyHelper_);
    hints_ = new QWidget(b);
    hints_->setObjectName("enteral-hints");
    // A layout constructed with a widget installs itself on it, so the pointer need not be kept.
    // refreshHints() empties and refills this layout.
    new QVBoxLayout(hints_);
    hints_->layout()->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(hints_);

    column()->addWidget(kit::heading(QStringLiteral("Tıbbi mama ürünü"), b, 15.0 / 14.0));
    liquid_ = segment(QStringLiteral("Sıvı (hazır)"), "enteral-form-liquid", {}, b);
    powder_ = segment(QStringLiteral("Toz"), "enteral-form-powder", {}, b);
    column()->addWidget(segmentRow(liquid_, powder_, b));
    connect(liquid_, &QPushButton::clicked, this, [this] { setForm(ProductForm::liquid); });
    connect(powder_, &QPushButton::clicked, this, [this] { setForm(ProductForm::powder); });
    auto* productRow = new CalcFieldRow(b);
    // Energy and package size start without labels because their unit depends on the product form;
    // refreshForm() sets mL or g.
    energy_ = field({}, "enteral-energy");
    package_ = field({}, "enteral-package");
    productRow->add(energy_);
    productRow->add(package_);
    column()->addWidget(productRow);
    auto* coverageRow = new CalcFieldRow(b);
    coverage_ = new CalcNumberField({QStringLiteral("Üründen karşılanacak (%)"),
                                     {},
                                     QStringLiteral("Tam beslenmede 100"),
                                     nullptr,
                                     true,
                                     {},
                                     {},
                                     "enteral-coverage"},
                                    b);
    // Full feeding from the product is the starting case, so the user edits this only for partial
    // feeding.
    coverage_->input()->setText(QStringLiteral("100"));
    packages_ = new CalcNumberField({QStringLiteral("Reçetedeki ambalaj adedi"),
                                     {},
                                     QStringLiteral("İsteğe bağlı: 30 gün kontrolü"),
                                     nullptr,
                                     false,
                                     {},
                                     {},
                                     "enteral-packages"},
                                    b);
    coverageRow->add(coverage_);
    coverageRow->add(packages_);
    column()->addWidget(coverageRow);
    column()->addWidget(new CalcSubmitButton([this] { calculate(); }), 0, Qt::AlignLeft);

    // Creates the area that showState() fills, so it has to come before the first restyle() call
    // below.
    addResultAreaAndFooter(kSourceLine, {});
    espenSources_ = calcNote(espenSourceText(), b, 12);
    espenSources_->setObjectName("espen-kaynaklar");
    // Lets the user select and copy a citation.
    espenSources_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The footer call has already ended the column. Inserting at count - 1 puts the sources just
    // above the last item; a plain addWidget() would place them beneath it.
    column()->insertWidget(column()->count() - 1, espenSources_);

    // Hint chips and result cards take their colours from the theme while being built, so a theme
    // change has to build them again. The outcome itself is kept in error_ and result_, so nothing
    // is recalculated. The lambda captures only this, which lets it outlive the constructor as the
    // theme callback.
    auto restyle = [this] {
        styleSegmentPair(childMode_, adultMode_);
        styleSegmentPair(female_, maleButton_);
        styleSegmentPair(lossShort_, lossLong_);
        styleSegmentPair(liquid_, powder_);
        refreshHints();
        showState();
    };
    restyle();
    whenThemeChanges(this, restyle);
    refreshForm();
}

// Drops the outcome before switching, because a child's result must not stay under the adult form
// or the reverse. Typed values are kept. A click on the segment already active comes through here
// too and clears the outcome as well.
void EnteralBeslenmeScreen::setAdult(bool adult) {
    adult_ = adult;
    clearResults();
    refreshForm();
}

// Sex enters both the calculation and the adult hints, so the outcome is cleared and refreshForm()
// ends by rebuilding the hints.
void EnteralBeslenmeScreen::setMale(bool male) {
    male_ = male;
    clearResults();
    refreshForm();
}

// The same typed numbers mean kcal per 100 mL for a liquid and kcal per 100 g for a powder, so an
// earlier plan no longer fits once the form changes.
void EnteralBeslenmeScreen::setForm(ProductForm form) {
    form_ = form;
    clearResults();
    refreshForm();
}

// Serves both date buttons; birth tells which date is being chosen. The range runs from 1 January
// nineteen years back up to today, so in 2026 it starts on 1 January 2007. That leaves room for a
// patient who is still 17.
void EnteralBeslenmeScreen::pick(bool birth) {
    const QDate today = Clock::today();
    const QDate first(today.year() - 19, 1, 1);
    QDate initial = measurement_;
    if (birth) {
        if (birth_) {
            initial = *birth_;
        } else {
            // The same calendar day two years ago; a 29 February the earlier year lacks rolls to 1 March.
            initial = QDate(today.year() - 2, today.month(), 1).addDays(today.day() - 1);
        }
        if (initial > today) initial = today;
    }
    const std::optional<QDate> picked = pickDate(
        this, initial, first, today, birth ? QStringLiteral("Doğum tarihi") : QStringLiteral("Ölçüm tarihi"));
    // Cancelling leaves the dates and the outcome on screen as they were.
    if (!picked) return;
    if (birth)
        birth_ = *picked;
    else
        measurement_ = *picked;
    clearResults();
    refreshForm();
}

// Both members are reset together, so the redraw that follows leaves the result area empty.
void EnteralBeslenmeScreen::clearResults() {
    error_.reset();
    result_.reset();
    showState();
}

// Copies the state members into the widgets, never the other way round, and may be called at any
// time after construction. Hiding a block does not clear it: calculate() still passes the text of
// hidden fields, along with the adult flag that tells which ones count.
void EnteralBeslenmeScreen::refreshForm() {
    childMode_->setChecked(!adult_);
    adultMode_->setChecked(adult_);
    female_->setChecked(!male_);
    maleButton_->setChecked(male_);
    lossShort_->setChecked(!lossOverSixMonths_);
    lossLong_->setChecked(lossOverSixMonths_);
    liquid_->setChecked(form_ == ProductForm::liquid);
    powder_->setChecked(form_ == ProductForm::powder);
    dates_->setVisible(!adult_);
    age_->setVisible(adult_);
    adultBlock_->setVisible(adult_);
    espenSources_->setVisible(adult_);
    const ColorScheme& s = currentTheme().scheme;
    birthPick_->setIcon(MaterialIcons::icon(QStringLiteral("cake"), s.primary, 18));
    measurePick_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), s.primary, 18));
    // The formatter is given a date and time. startOfDay() yields a valid moment even on days when
    // a clock change skips midnight.
    birthPick_->setText(birth_ ? QStringLiteral("Doğum: ") + formatDateShort(birth_->startOfDay())
                               : QStringLiteral("Doğum tarihi seç"));
    measurePick_->setText(QStringLiteral("Ölçüm: ") + formatDateShort(measurement_.startOfDay()));
    dailyHelper_->setText(
        adult_ ? QStringLiteral("Raporda yazan değeri girin.")
               : QStringLiteral("Çocuklarda enerji ihtiyacını hekim belirler; raporda yazan değeri "
                                "girin."));
    const bool liquid = form_ == ProductForm::liquid;
    energy_->setLabel(liquid ? QStringLiteral("Enerji (kcal/100 mL)")
                             : QStringLiteral("Enerji (kcal/100 g)"));
    package_->setLabel(liquid ? QStringLiteral("Ambalaj (mL)") : QStringLiteral("Ambalaj (g)"));
    // Mode and sex both feed the hints, so they are rebuilt after any change made through the
    // setters.
    refreshHints();
}

// Discards the old hints and builds new ones, once per edit of age, height or weight. In child
// mode, or when adultHints() returns nothing, the whole block is hidden and takes no space.
void EnteralBeslenmeScreen::refreshHints() {
    QVBoxLayout* area = emptiedColumn(hints_);
    const std::optional<AdultHints> hints =
        adult_ ? adultHints(height_->text(), weight_->text(), age_->text(), male_) : std::nullopt;
    hints_->setVisible(hints.has_value());
    if (!hints) return;
    const ColorScheme& s = currentTheme().scheme;
    auto chipCss = QStringLiteral("border: 1px solid %1; border-radius: 8px; padding: 6px 10px;")
                       .arg(calcCss(s.outline));
    auto* chips = new CalcFieldRow(hints_);
    // A plain label, not a button: this is resting energy, which must be multiplied by an activity
    // factor before it could serve as the daily need.
    auto* ree = calcLine(QStringLiteral("Mifflin-St Jeor (DİNLENME/REE): ") + enteralNumber(hints->mifflin) +
                             QStringLiteral(" kcal"),
                         hints_, 13, -1, "ree-chip");
    ree->setStyleSheet(chipCss);
    const auto [low, high] = hints->espenKcalRange;
    // The label follows the adjusted flag, since an obese patient gets another range per kilogram
    // and another reference weight.
    auto* espen = new QPushButton(
        (hints->espen.adjusted ? QStringLiteral("Obez: 20-30 kcal/kg (ESPEN düzeltilmiş ağırlık): ")
                               : QStringLiteral("ESPEN 25-30 kcal/kg: ")) +
            enteralNumber(low) + "-" + enteralNumber(high) + QStringLiteral(" kcal"),
        hints_);
    espen->setObjectName("espen-chip");
    espen->setAutoDefault(false);
    espen->setStyleSheet(QStringLiteral("QPushButton { %1 color: %2; }").arg(chipCss, calcCss(s.primary)));
    // A click enters the middle of the range. At 25-30 kcal/kg a 70 kg patient has 1750 to 2100
    // kcal, so the midpoint is 1925.
    const double mid = (low + high) / 2;
    // mid is captured by value because the click comes after this function has returned. The daily
    // field has no change callback, so filling it does not rebuild the hints; if it did, this
    // button could be deleted while its own click is still being handled.
    connect(espen, &QPushButton::clicked, this,
            [this, mid] { daily_->input()->setText(enteralNumber(mid)); });
    const auto [pLow, pHigh] = hints->espenProteinRange;
    auto* protein =
        calcLine(QStringLiteral("ESPEN protein 1-1,5 g/kg") +
                     (hints->espen.adjusted ? QStringLiteral(" (düzeltilmiş ağırlık)") : QString()) +
                     QStringLiteral(": ") + enteralNumber(pLow) + "-" + enteralNumber(pHigh) +
                     QStringLiteral(" g/gün"),
                 hints_, 13, -1, "espen-protein-chip");
    protein->setStyleSheet(chipCss);
    chips->add(ree);
    chips->add(espen);
    chips->add(protein);
    area->addWidget(chips);
    if (!hints->espen.note.isEmpty()) {
        auto* note = new QWidget(hints_);
        auto* row = new QHBoxLayout(note);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(calcIcon(QStringLiteral("info_outline"), s.primary, 18, note), 0, Qt::AlignTop);
        row->addWidget(calcLine(hints->espen.note, note, 13, -1, "espen-agirlik-notu"), 1);
        area->addWidget(note);
    }
    auto* explanation = calcNote(kHintsExplanation, hints_, 12);
    explanation->setObjectName("espen-aciklama");
    area->addWidget(explanation);
}

// Collects the state members and the raw field texts; reading the texts as numbers is left to
// calculateEnteral(). The four condition boxes are not part of the input, because they are read
// when the cards are drawn.
void EnteralBeslenmeScreen::calculate() {
    blurFields();
    EnteralInput in;
    in.adult = adult_;
    in.male = male_;
    in.birth = birth_;
    in.measurement = measurement_;
    in.height = height_->text();
    in.weight = weight_->text();
    in.age = age_->text();
    in.lossPercent = loss_->text();
    in.lossOverSixMonths = lossOverSixMonths_;
    in.dailyKcal = daily_->text();
    in.productKcal = energy_->text();
    in.packageSize = package_->text();
    in.coverage = coverage_->text();
    in.packages = packages_->text();
    in.form = form_;
    // Splits the outcome into the two members that showState() reads, so it must come before the
    // redraw.
    takeOutcome(calculateEnteral(in), error_, result_);
    showState();
}

// Redraws the result area from error_ and result_ alone and can be repeated freely, which the
// condition boxes and theme changes rely on. The area is cleared first, or each redraw would add a
// second set of cards.
void EnteralBeslenmeScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        auto* box = new QWidget;
        box->setObjectName("enteral-error");
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CalcErrorBox(*error_, false, box));
        area->addWidget(box);
    }
    // The card builders below need a result, and planCard() reads result_ directly, so this check
    // has to stay ahead of them.
    if (!result_) return;
    if (result_->child) area->addWidget(childCard(*result_->child));
    if (result_->adult) area->addWidget(adultCard(*result_->adult));
    if (result_->plan) area->addWidget(planCard(*result_->plan));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("enteral beslenme"), false), 0, Qt::AlignLeft);
}

// Shows a child's z-score with the reference values behind it. The basis decides the wording:
// weight for age under five years, BMI for age from five on.
QWidget* EnteralBeslenmeScreen::childCard(const ChildCriterion& c) {
    auto* cardFrame =
        card("enteral-child-card", QStringLiteral("SUT malnütrisyon ölçütü (çocuk)"), verdictColor(c.met));
    QVBoxLayout* col = cardFrame->column();
    const bool byWeight = c.basis == ChildBasis::weightForAge;
    col->addWidget(calcLine(byWeight ? QStringLiteral("Yaşa göre ağırlık (5 yaş altı)")
                                     : QStringLiteral("Yaşa göre VKİ (5 yaş ve üstü)"),
                            cardFrame, 14, QFont::Bold, "enteral-child-basis"));
    col->addWidget(calcLine(formatFixed(c.zScore, 2) + QStringLiteral(" SD"), cardFrame, 28, QFont::ExtraBold,
                            "enteral-child-z"));
    QString percentile = QStringLiteral("Yüzdelik dilim: %") + formatFixed(c.percentile, 1);
    // BMI is optional in the criterion and is added only when there is one.
    if (c.bmi) percentile += QStringLiteral("  ·  VKİ: ") + formatFixed(*c.bmi, 1) + QStringLiteral(" kg/m²");
    col->addWidget(calcLine(percentile, cardFrame, 14, -1, "enteral-child-percentile"));
    // The badge and the border follow c.met, not the printed score. The score is rounded to two
    // decimals, so a value just below -2 can appear as -2.00; comparing the shown number would
    // lose that difference.
    col->addWidget(verdictBadge(
        c.met,
        c.met ? QStringLiteral("Ölçüt sağlanıyor (< -2 SD)") : QStringLiteral("Ölçüt sağlanmıyor (≥ -2 SD)"),
        "enteral-child-badge", cardFrame));
    col->addWidget(calcLine(byWeight ? QStringLiteral("Bu yaş/cinsiyette DSÖ medyan ağırlığı ") +
                                           formatFixed(c.median, 1) + QStringLiteral(" kg, -2 SD ağırlığı ") +
                                           formatFixed(c.minus2SdValue, 1) + QStringLiteral(" kg.")
                                     : QStringLiteral("Bu yaş/cinsiyette DSÖ medyan VKİ ") +
                                           formatFixed(c.median, 1) + QStringLiteral(", -2 SD VKİ ") +
                                           formatFixed(c.minus2SdValue, 1) + QStringLiteral(" kg/m²."),
                            cardFrame, 13.5, -1, "enteral-child-reference"));
    col->addWidget(calcNote(
        QStringLiteral(
            "Raporda beslenme ürününün adı, günlük kalori ihtiyacı, ağırlık, boy ve SD/VKİ değerleri ile "
            "günlük "
            "kullanım miktarı belirtilmeli; en fazla 30 günlük doz reçete edilmelidir (SUT 4.2.8.A)."),
        cardFrame, 12));
    return cardFrame;
}

// Combines the calculated BMI and weight-loss criterion with the boxes as they stand now. The
// verdict is formed here and not stored, so a toggled box takes effect at the next redraw.
QWidget* EnteralBeslenmeScreen::adultCard(const AdultWeightCriterion& c) {
    const bool exempt = exempt_->isChecked();
    const bool illness = illness_->isChecked();
    const bool intake = intake_->isChecked();
    const bool verdict = adultVerdict(c, exempt, illness, intake);
    auto* cardFrame = card("enteral-adult-card", QStringLiteral("SUT malnütrisyon ölçütü (yetişkin)"),
                           verdictColor(verdict));
    QVBoxLayout* col = cardFrame->column();
    col->addWidget(calcLine(QStringLiteral("VKİ: ") + formatFixed(c.bmi, 1) +
                                QStringLiteral(" kg/m²  (eşik: < ") + formatFixed(c.bmiThreshold, 0) + ")",
                            cardFrame, 14, QFont::Bold, "enteral-adult-bmi"));
    // The wording separates a negative finding from a missing one: an unchecked box reads as not
    // marked rather than absent, and a weight loss that is not met may also mean that none was
    // entered.
    const QStringList lines{
        QStringLiteral("• Düşük VKİ: ") + (c.lowBmi ? QStringLiteral("var") : QStringLiteral("yok")),
        QStringLiteral("• İstemsiz kilo kaybı ölçütü (") +
            (lossOverSixMonths_ ? QStringLiteral("> %10, 6 aydan uzun") : QStringLiteral("> %5, ≤ 6 ay")) +
            QStringLiteral("): ") +
            (c.weightLossMet ? QStringLiteral("var") : QStringLiteral("yok / girilmedi")),
        QStringLiteral("• Eşlik eden hastalık/travma: ") +
            (illness ? QStringLiteral("var") : QStringLiteral("işaretlenmedi")),
        QStringLiteral("• Besin alımında azalma: ") +
            (intake ? QStringLiteral("var") : QStringLiteral("işaretlenmedi")),
    };
    col->addWidget(calcLine(lines.join('\n'), cardFrame, 13.5, -1, "enteral-adult-lines"));
    QString verdictText;
    // Exemption is tested first, so an exempt patient is told that the condition is not required,
    // even if the criteria happen to hold. The list of missing criteria is built only when neither
    // earlier case applies.
    if (exempt)
        verdictText = QStringLiteral("Malnütrisyon koşulu aranmaz (yatan/kanser/tüple beslenen)");
    else if (verdict)
        verdictText = QStringLiteral("Ölçütlerin tamamı sağlanıyor");
    else
        verdictText = QStringLiteral("Eksik: ") + adultMissing(c, illness, intake).join(QStringLiteral(", "));
    col->addWidget(verdictBadge(verdict, verdictText, "enteral-adult-badge", cardFrame));
    col->addWidget(calcNote(
        QStringLiteral(
            "SUT: kilo kaybı veya düşük VKİ, eşlik eden hastalık/travma ve azalmış alımın üçü birlikte "
            "aranır. "
            "Yatan hasta, kanser ve tüple beslenenlerde bu koşullar aranmaz (yatan hasta dışında 6 ay süreli "
            "sağlık kurulu raporu)."),
        cardFrame, 12));
    return cardFrame;
}

// Must be called only while result_ holds a value. Unit, coverage and daily need come from the
// stored result rather than the fields, so the card keeps showing the numbers it was calculated
// from while the user types new ones.
QWidget* EnteralBeslenmeScreen::planCard(const EnteralPlan& plan) {
    const ColorScheme& s = currentTheme().scheme;
    auto* cardFrame = card("enteral-plan-card", QStringLiteral("Ürün planı"), std::nullopt);
    QVBoxLayout* col = cardFrame->column();
    const QString unit =
        result_->product.form == ProductForm::liquid ? QStringLiteral("mL") : QStringLiteral("g");
    auto* caption = calcLine(QStringLiteral("Günlük ürün miktarı"), cardFrame, 13);
    kit::setTextColor(caption, s.outline);
    col->addWidget(caption);
    col->addWidget(calcLine(enteralNumber(plan.dailyAmount, 1) + " " + unit + QStringLiteral(" / gün"),
                            cardFrame, 26, QFont::ExtraBold, "enteral-plan-daily"));
    col->addWidget(calcLine(QStringLiteral("Üründen karşılanan enerji: ") + enteralNumber(plan.productKcal) +
                                QStringLiteral(" kcal/gün (ihtiyacın %") +
                                enteralNumber(result_->coverage, 1) + QStringLiteral("'i; toplam ihtiyaç ") +
                                enteralNumber(result_->dailyKcal) + QStringLiteral(" kcal)."),
                            cardFrame, 13.5, -1, "enteral-plan-energy"));
    QString amount = QStringLiteral("30 günlük miktar: ") + enteralNumber(plan.amount30Days) + " " + unit;
    // The package size is read here without a check of its own, so packagesFor30Days may be set
    // only when the size is known. For example, 1500 mL a day is 45000 mL in 30 days, which takes
    // at least 90 packages of 500 mL.
    if (plan.packagesFor30Days)
        amount += QStringLiteral("  →  en az ") + QString::number(*plan.packagesFor30Days) +
                  QStringLiteral(" ambalaj (") + enteralNumber(*result_->product.packageSize) + " " + unit +
                  ")";
    col->addWidget(calcLine(amount, cardFrame, 13.5, -1, "enteral-plan-30"));
    // Present only when a prescribed number of packages could be turned into days; exceeds30Days
    // must then be set too. Sixty packages of 500 mL at 1500 mL a day last 20 days, which stays
    // within the limit.
    if (plan.prescriptionDays) {
        const QString days = enteralNumber(*plan.prescriptionDays, 1);
        col->addWidget(
            verdictBadge(!*plan.exceeds30Days,
                         *plan.exceeds30Days
                             ? QStringLiteral("Reçete ") + days +
                                   QStringLiteral(" günlük: 30 günden fazla (SUT: en fazla 30 günlük doz)")
                             : QStringLiteral("Reçete ") + days + QStringLiteral(" günlük: 30 günü aşmıyor"),
                         "enteral-plan-days", cardFrame));
    }
    // The limit applies to energy from the product, not to the whole need: of 2000 kcal, 50%
    // coverage gives 1000 and no warning, while 80% gives 1600 and a warning. Exactly 1200 passes.
    // adult_ is tested as well because the box keeps its tick while hidden in child mode.
    if (adult_ && dietetic_->isChecked() && plan.productKcal > 1200)
        col->addWidget(
            verdictBadge(false,
                         QStringLiteral("Diyetetik tedavi/obezite cerrahisi: günlük en fazla 1200 kcal (") +
                             enteralNumber(plan.productKcal) + QStringLiteral(" kcal)"),
                         "enteral-plan-1200", cardFrame));
    return cardFrame;
}

}  // namespace davo
