/*
 * Builds the alcohol calculator screen: one title bar over tabs for dilution, the cross rule and
 * alcoholmeter correction. Each tab creates its fields, closes the form with finishInputs, and
 * from then on follows one path: calculate reads the field texts by position, stores an error or a
 * result in the tab, and showState redraws the result area from what is stored. A theme change
 * calls showState alone, so the cards are rebuilt in the new colours without reading the fields
 * again. The tabs share their base class and helpers but no values.
 */
#include "calculators/ui/alkol_hesabi_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "calculators/tool_titles.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The colour is read from the theme when the label is made and does not follow later changes; the
// tabs rebuild their cards on a theme change for this reason.
QLabel* labelLine(const QString& text, QWidget* parent, const QString& key = {}) {
    QLabel* label = calcLine(text, parent, 13.5, QFont::DemiBold, key);
    kit::setTextColor(label, currentTheme().scheme.onSurfaceVariant);
    return label;
}

QLabel* bigLine(const QString& text, QWidget* parent, double size, const QString& key) {
    return calcLine(text, parent, size, QFont::ExtraBold, key);
}

QLabel* mutedLine(const QString& text, QWidget* parent, const QString& key, double size = 12.5) {
    QLabel* label = calcNote(text, parent, size);
    // calcNote is given no key, so the object name is set here.
    label->setObjectName(key);
    return label;
}

// Fields side by side in twos, as the cross-rule tab lays them out.
CalcFieldRow* pairRow(CalcNumberField* first, CalcNumberField* second, QWidget* parent) {
    auto* row = new CalcFieldRow(parent);
    row->add(first);
    row->add(second);
    return row;
}

}  // namespace

// --- the common tab

AlcoholTab::AlcoholTab(QWidget* parent) : CalculatorPage(QString(), parent) {
    // AlkolHesabiScreen puts its own bar above the tabs, so the page's bar would be a second one
    // inside each tab.
    appBar()->hide();
}

// Creates a field and appends it to fields_, whose order matters: each calculate() picks its
// inputs by index, so adding or moving a call changes which number is read as what. The field has
// no parent or place yet; addStacked or pairRow has to lay it out. `text` is an optional starting
// value that the user can overwrite.
CalcNumberField* AlcoholTab::addField(const QString& label, const QString& hint, const QString& helper,
                                      const QString& key, const QString& text) {
    auto* f = new CalcNumberField({label, hint, helper, nullptr, true, [this] { calculate(); }, {}, key});
    if (!text.isEmpty()) f->input()->setText(text);
    fields_ << f;
    return f;
}

// Places fields one below another, each at most 520 pixels wide so that they do not stretch across
// a wide window.
void AlcoholTab::addStacked(const QList<CalcNumberField*>& fields) {
    for (CalcNumberField* f : fields) {
        f->setParent(body());
        f->setMaximumWidth(520);
        column()->addWidget(f);
    }
}

// Call it after the fields are laid out: button, result area and footer are appended to the same
// column, so a field added later would land below them. Each tab differs only in its note, since
// the sources come from the one catalogue entry of this calculator.
void AlcoholTab::finishInputs(const QString& note) {
    column()->addWidget(new CalcSubmitButton([this] { calculate(); }), 0, Qt::AlignLeft);
    addResultAreaAndFooter(note, calculatorInfo(CalculatorId::alkolHesabi).sources);
}

// Empties the result area on each call, with or without an error, so an old card cannot remain
// beside a new message. It returns the area for the caller to put a fresh card in.
QVBoxLayout* AlcoholTab::showError(const std::optional<QString>& error) {
    QVBoxLayout* area = clearedResultArea();
    if (error) area->addWidget(new CalcErrorBox(*error, true));
    return area;
}

// Used by the two tabs that tell the user to mix volumes. It also adds the button for related
// notes, so a tab that skips this call has no such button.
void AlcoholTab::addContractionAlertAndNotes(QVBoxLayout* area, const QString& text) {
    const ColorScheme& s = currentTheme().scheme;
    auto* box = new QFrame;
    box->setObjectName("alkol-contraction");
    // The rule is tied to the object name set above, and the two must stay the same. QLabel
    // derives from QFrame, so a plain QFrame rule would draw the border around the labels inside
    // as well.
    box->setStyleSheet(QStringLiteral("QFrame#alkol-contraction { background: %1; border: 1px solid %2; "
                                      "border-radius: 10px; }")
                           .arg(calcCss(s.errorContainer), calcCss(s.error)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(calcIcon(QStringLiteral("warning"), s.error, 22, box), 0, Qt::AlignTop);
    QLabel* label = calcLine(text, box, 13.5, QFont::DemiBold, QStringLiteral("alkol-contraction-text"));
    kit::setTextColor(label, s.onErrorContainer, QStringLiteral("border: none;"));
    row->addWidget(label, 1);
    area->addWidget(box);
    area->addWidget(makeRelatedNotesButton(QStringLiteral("alkol"), false), 0, Qt::AlignLeft);
}

// --- dilution

AlcoholDilutionTab::AlcoholDilutionTab(QWidget* parent) : AlcoholTab(parent) {
    setObjectName("alkol-dilution-tab");
    // A braced list is evaluated from left to right, so fields_ holds target, volume and stock in
    // this order, as calculate() reads them. Plain function arguments would give no such
    // guarantee.
    addStacked({addField(QStringLiteral("İstenen alkol derecesi (%)"), QStringLiteral("örn. 70"), {},
                         QStringLiteral("alkol-dil-target")),
                addField(QStringLiteral("İstenen toplam hacim (mL)"), QStringLiteral("örn. 100"), {},
                         QStringLiteral("alkol-dil-volume")),
                addField(QStringLiteral("Eldeki alkolün derecesi (%)"), {},
                         QStringLiteral("Varsayılan 96; değiştirebilirsiniz."),
                         QStringLiteral("alkol-dil-stock"), QStringLiteral("96"))});
    finishInputs(
        QStringLiteral("Formül: V1 = (C2 × V2) / C1; su (teorik) = V2 − V1. Dereceler hacim/hacim (v/v) "
                       "yüzdesi kabul edilir; ağırlıkça (w/w) yüzdelerde sonuç yaklaşıktır. Kesin derece "
                       "için alkolmetre ile doğrulayın."));
    // Registered after finishInputs because showState needs the result area. Before the first
    // calculation there is neither error nor result, and a theme change leaves the area empty.
    whenThemeChanges(this, [this] { showState(); });
}

// Keeps the outcome in error_ and result_ instead of passing it on, so that showState can also run
// by itself on a theme change.
void AlcoholDilutionTab::calculate() {
    blurFields();
    takeOutcome(dilutionFromFields(fields_[0]->text(), fields_[1]->text(), fields_[2]->text()), error_,
                result_);
    showState();
}

// Draws the card from the stored result. By the formula in the tab's note, 100 mL of 70% from 96%
// stock takes 70 × 100 / 96, about 72.9 mL of alcohol, and leaves about 27.1 mL of theoretical
// water.
void AlcoholDilutionTab::showState() {
    QVBoxLayout* area = showError(error_);
    if (!result_) return;
    const AlcoholDilution& r = *result_;
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("alkol-dil-result");
    QVBoxLayout* col = card->column();
    col->addWidget(labelLine(QStringLiteral("Majistral talimat"), card));
    col->addWidget(labelLine(QStringLiteral("Alınması gereken alkol (%") +
                                 alcoholPercentText(r.stockPercent) + QStringLiteral(")"),
                             card));
    col->addWidget(bigLine(alcoholVolumeText(r.stockVolumeMl) + QStringLiteral(" mL"), card, 30,
                           QStringLiteral("alkol-dil-stock-ml")));
    col->addWidget(labelLine(QStringLiteral("Eklenecek su (teorik)"), card));
    col->addWidget(bigLine(alcoholVolumeText(r.waterVolumeMl) + QStringLiteral(" mL"), card, 26,
                           QStringLiteral("alkol-dil-water-ml")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    // The instruction leaves out the water amount and names the final volume instead: the mixture
    // shrinks, so adding the theoretical water would end below the wanted total.
    col->addWidget(
        calcLine(QStringLiteral("Rp: %") + alcoholPercentText(r.stockPercent) + QStringLiteral(" alkolden ") +
                     alcoholVolumeText(r.stockVolumeMl) + QStringLiteral(" mL alın; distile su ile toplam ") +
                     alcoholVolumeText(r.totalVolumeMl) + QStringLiteral(" mL'ye (q.s.) tamamlayın → %") +
                     alcoholPercentText(r.targetPercent) + QStringLiteral(" alkol."),
                 card, 14, QFont::DemiBold, QStringLiteral("alkol-dil-rp")));
    // With equal strengths V1 equals V2 and no water is left to add; the line explains the zero
    // shown on the card.
    if (r.waterVolumeMl == 0)
        col->addWidget(mutedLine(QStringLiteral("İstenen derece eldeki dereceye eşit: seyreltme gerekmez."),
                                 card, QStringLiteral("alkol-dil-equal"), 13));
    area->addWidget(card);
    addContractionAlertAndNotes(
        area, QStringLiteral(
                  "DİKKAT (Hacim Büzülmesi): Alkol ve su karıştırıldığında moleküller arası hidrojen "
                  "bağlarından dolayı hacimde küçülme (kontraksiyon) meydana gelir. Bu nedenle teorik su "
                  "miktarını doğrudan eklemek yerine; hesaplanan alkolü bir mezüre (dereceli silindire) "
                  "alın ve distile su ekleyerek hacmi istenen toplam hacme (q.s. -> ") +
                  alcoholVolumeText(r.totalVolumeMl) + QStringLiteral(" mL) tamamlayın."));
}

// --- cross rule

AlcoholAlligationTab::AlcoholAlligationTab(QWidget* parent) : AlcoholTab(parent) {
    setObjectName("alkol-alligation-tab");
    // The fields are created in the order high, low, target, volume, and calculate() reads
    // fields_[0] to fields_[3] in that order. The rows below only place them, so the layout can
    // change without touching the indexes.
    CalcNumberField* high = addField(QStringLiteral("Yüksek derece (%)"), QStringLiteral("örn. 90"), {},
                                     QStringLiteral("alkol-all-high"), QStringLiteral("96"));
    CalcNumberField* low = addField(QStringLiteral("Düşük derece (%)"), QStringLiteral("örn. 40"), {},
                                    QStringLiteral("alkol-all-low"));
    CalcNumberField* target = addField(QStringLiteral("İstenen derece (%)"), QStringLiteral("örn. 70"), {},
                                       QStringLiteral("alkol-all-target"));
    CalcNumberField* volume = addField(QStringLiteral("Toplam hacim (mL)"), QStringLiteral("örn. 100"), {},
                                       QStringLiteral("alkol-all-volume"));
    column()->addWidget(pairRow(high, low, body()));
    column()->addWidget(pairRow(target, volume, body()));
    finishInputs(
        QStringLiteral("Çapraz kural: yüksek alkol payı = istenen − düşük; düşük alkol payı = yüksek − "
                       "istenen. Hacimler payların toplamına oranlanarak toplam hacme (V) dağıtılır. "
                       "Dereceler v/v kabul edilir."));
    whenThemeChanges(this, [this] { showState(); });
}

void AlcoholAlligationTab::calculate() {
    blurFields();
    takeOutcome(
        alligationFromFields(fields_[0]->text(), fields_[1]->text(), fields_[2]->text(), fields_[3]->text()),
        error_, result_);
    showState();
}

// By the rule in the tab's note, 96% and 40% mixed to 100 mL of 70% take 70 − 40 = 30 parts of the
// strong and 96 − 70 = 26 parts of the weak alcohol. Of 56 parts in all, that is about 53.6 mL and
// 46.4 mL.
void AlcoholAlligationTab::showState() {
    QVBoxLayout* area = showError(error_);
    if (!result_) return;
    const AlcoholAlligation& r = *result_;
    const QString high = alcoholPercentText(r.highPercent);
    const QString low = alcoholPercentText(r.lowPercent);
    const QString target = alcoholPercentText(r.targetPercent);
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("alkol-all-result");
    QVBoxLayout* col = card->column();
    col->addWidget(labelLine(QStringLiteral("%") + high + QStringLiteral(" alkolden"), card,
                             QStringLiteral("alkol-all-high-label")));
    col->addWidget(bigLine(alcoholVolumeText(r.highVolumeMl) + QStringLiteral(" mL"), card, 30,
                           QStringLiteral("alkol-all-high-ml")));
    // A low strength of 0 is water and is named so. The rule then agrees with the dilution tab:
    // 96% and 0% to 100 mL of 70% give 70 and 26 parts of 96, about 72.9 mL and 27.1 mL.
    col->addWidget(labelLine(r.lowPercent == 0 ? QStringLiteral("Distile sudan")
                                               : QStringLiteral("%") + low + QStringLiteral(" alkolden"),
                             card, QStringLiteral("alkol-all-low-label")));
    col->addWidget(bigLine(alcoholVolumeText(r.lowVolumeMl) + QStringLiteral(" mL"), card, 30,
                           QStringLiteral("alkol-all-low-ml")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    // Shows the subtraction behind each share so the user can check it by hand. Each share comes
    // from the other strength: the high one gets target − low, the low one high − target.
    // alcoholPercentText serves here as a plain number format for the parts too.
    col->addWidget(mutedLine(
        QStringLiteral("Çapraz kural payları: %") + high + QStringLiteral(" → ") +
            alcoholPercentText(r.highParts) + QStringLiteral(" pay ( ") + target + QStringLiteral(" − ") +
            low + QStringLiteral(" ), %") + low + QStringLiteral(" → ") + alcoholPercentText(r.lowParts) +
            QStringLiteral(" pay ( ") + high + QStringLiteral(" − ") + target + QStringLiteral(" )."),
        card, QStringLiteral("alkol-all-parts")));
    area->addWidget(card);
    addContractionAlertAndNotes(
        area, QStringLiteral(
                  "DİKKAT (Hacim Büzülmesi): Alkoller/su karıştırıldığında hacim küçülmesi (kontraksiyon) "
                  "olur; iki hacmin toplamı karışım hacminden biraz büyüktür. Kesin dereceyi alkolmetre "
                  "ile doğrulayın ve gerekirse ayarlayın."));
}

// --- alcoholmeter

AlcoholmeterTab::AlcoholmeterTab(QWidget* parent) : AlcoholTab(parent) {
    setObjectName("alkol-meter-tab");
    // The list order puts the reading in fields_[0] and the temperature in fields_[1], as
    // calculate() expects. Swapped, both would still be numbers, and the mistake would be hard to
    // notice.
    addStacked(
        {addField(QStringLiteral("Alkolmetrede okunan derece (%)"), QStringLiteral("örn. 96"), {},
                  QStringLiteral("alkol-am-reading")),
         addField(QStringLiteral("Alkolün sıcaklığı (°C)"), QStringLiteral("örn. 25"),
                  QStringLiteral("Alkolmetre 20 °C'ye göre ayarlıdır; başka sıcaklıkta okuma düzeltilir."),
                  QStringLiteral("alkol-am-temp"))});
    finishInputs(QStringLiteral(
        "Alkol derecesi 20 °C'de tanımlıdır. Sıcak alkol genleşir ve alkolmetre dereceyi olduğundan yüksek, "
        "soğuk "
        "alkol olduğundan düşük gösterir. Düzeltme OIML R 22 genel formülüyle yapılır (cam alkolmetre, % "
        "hacim "
        "ölçekli). Yalnız su-etanol karışımları için geçerlidir; içinde başka madde çözünmüş karışımlarda "
        "alkolmetre yanlış gösterir."));
    whenThemeChanges(this, [this] { showState(); });
}

void AlcoholmeterTab::calculate() {
    blurFields();
    takeOutcome(alcoholmeterFromFields(fields_[0]->text(), fields_[1]->text()), error_, result_);
    showState();
}

// Unlike the other tabs, this one ends with the card: it corrects a reading and gives no volumes
// to mix, so no contraction alert follows.
void AlcoholmeterTab::showState() {
    QVBoxLayout* area = showError(error_);
    if (!result_) return;
    const AlcoholmeterCorrection& r = *result_;
    // Formatted once and used in both the large figure and the summary, so the two cannot show
    // different roundings.
    const QString truePercent = formatFixed(r.truePercent, 1);
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("alkol-am-result");
    QVBoxLayout* col = card->column();
    col->addWidget(labelLine(QStringLiteral("Gerçek derece (20 °C, hacimce)"), card));
    col->addWidget(bigLine(QStringLiteral("%") + truePercent, card, 30, QStringLiteral("alkol-am-true")));
    col->addWidget(calcLine(
        QStringLiteral("Kütlece derece: %") + formatFixed(r.massPercent, 1) + QStringLiteral(" (a/a)"), card,
        14, QFont::DemiBold, QStringLiteral("alkol-am-mass")));
    // Dividing by 1000 turns kg/m³ into g/mL: 789.3 becomes 0.7893. Four decimals are needed
    // because strengths close together differ little in density.
    col->addWidget(calcLine(
        QStringLiteral("20 °C yoğunluğu: ") + formatFixed(r.density20 / 1000, 4) + QStringLiteral(" g/mL"),
        card, 14, QFont::DemiBold, QStringLiteral("alkol-am-density")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    // The temperature goes through alcoholPercentText only for its number format; the unit comes
    // from the text around it. The sentence asks the user to type the corrected strength into the
    // other tabs, because nothing carries it over.
    col->addWidget(
        calcLine(alcoholPercentText(r.temperatureC) + QStringLiteral(" °C'de %") +
                     alcoholPercentText(r.readingPercent) +
                     QStringLiteral(" okunan alkolün gerçek derecesi %") + truePercent +
                     QStringLiteral("'dir. Dilüsyon ve çapraz kural hesabında eldeki alkol olarak bu "
                                    "değeri girin."),
                 card, 13.5, -1, QStringLiteral("alkol-am-summary")));
    area->addWidget(card);
}

// --- the screen

AlkolHesabiScreen::AlkolHesabiScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("alkol-hesabi-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QString(tool_titles::kAlcoholDilution), this));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("alkol-tabs");
    tabs_->setDocumentMode(true);
    // Has to follow setDocumentMode(true), which turns expanding off on the tab bar. Expanding
    // tabs without scroll buttons share the full width and all stay in view.
    tabs_->tabBar()->setExpanding(true);
    tabs_->tabBar()->setUsesScrollButtons(false);
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them. All are built at once, so each keeps its inputs and result while the user switches
    // tabs.
    tabs_->addTab(new AlcoholDilutionTab, QStringLiteral("Dilüsyon"));
    tabs_->addTab(new AlcoholAlligationTab, QStringLiteral("Çapraz Kural"));
    tabs_->addTab(new AlcoholmeterTab, QStringLiteral("Alkolmetre"));
    outer->addWidget(tabs_, 1);
}

}  // namespace davo
