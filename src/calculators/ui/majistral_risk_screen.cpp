/*
 * Draws a five-criterion risk form for a pharmacy preparation and, beneath it, a score card or a
 * prompt. Each choose method stores one value and calls build(), which empties the choice area,
 * makes the five cards again from the stored values and ends in showState(). That in turn empties
 * the result area and fills it from sonuc(). The members are the only lasting state: a click hands
 * an index back to a choose method, and the fresh cards are drawn from what was stored. So a
 * pointer to a card or row must not be kept across a choose call.
 */
#include "calculators/ui/majistral_risk_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "calculators/ui/calc_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/segmented_choice.h"

namespace davo {

namespace {

// Turns a stored choice into the row number that choiceCard() marks. It relies on the enumerators
// counting from 0 in the order of the option list: an enumerator with the value 2 marks the third
// row, and an empty optional marks none.
template <typename E>
std::optional<int> indexOf(const std::optional<E>& value) {
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// The label is rich text for the sake of the line-height style, so whatever the caller passes is
// treated as plain text and escaped first.
QLabel* introText(const QString& text, QWidget* parent, double size) {
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    // Without the escaping, a character such as & or < in the text would be read as markup instead
    // of being shown.
    label->setText(QStringLiteral("<p style=\"line-height:135%\">%1</p>").arg(text.toHtmlEscaped()));
    // Assistive tools get the bare sentence here, without the paragraph markup.
    label->setAccessibleDescription(text);
    setCalcFont(label, size);
    setRole(label, "muted");
    return label;
}

// A tappable row whose wrapped text keeps its height: the button's own size hint ignores the
// labels in its layout.
class ChoiceRow : public QPushButton {
public:
    explicit ChoiceRow(QWidget* parent) : QPushButton(parent) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the button to
        // take effect.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // This and the two size hints below dereference layout(), so a row must have its layout before
    // anything measures it. choiceCard() installs one while it builds the row.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
    QSize sizeHint() const override { return layout()->totalSizeHint(); }
    QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
};

// Installs the vertical layout that choiceCard() and quantityCard() fetch back with a static_cast.
// If the layout type changes here, both casts must change with it.
QFrame* cardFrame(const QString& key, QWidget* parent) {
    QFrame* card = kit::filledCard(parent, key, currentTheme().scheme.surfaceContainerLow, 14);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    return card;
}

}  // namespace

MajistralRiskScreen::MajistralRiskScreen(QWidget* parent)
    : ScreenPage(QStringLiteral("Majistral Risk Değerlendirmesi"), parent) {
    setObjectName("majistral-risk-screen");
    column()->setSpacing(12);
    column()->addWidget(introText(
        QStringLiteral(
            "Avrupa Konseyi CM/Res(2016)1 kararının model yöntemi: beş ölçütün faktörleri çarpılır; "
            "sonuç 100'den büyükse preparat «yüksek riskli», 100 ve altındaysa «düşük riskli» "
            "sayılır. Karar bunu öneri olarak sunar; başka bir yöntem de kullanılabilir."),
        body(), 12.5));
    // The choices and the result each get a container of their own, so rebuilding them leaves the
    // intro text, the sources card and the order of the page untouched.
    auto* choices = new QWidget(body());
    choices_ = new QVBoxLayout(choices);
    choices_->setContentsMargins(0, 0, 0, 0);
    choices_->setSpacing(12);
    column()->addWidget(choices);
    auto* result = new QWidget(body());
    result->setObjectName("mr-result-area");
    result_ = new QVBoxLayout(result);
    result_->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(result);
    column()->addWidget(new CalcSourcesCard(calculatorInfo(CalculatorId::majistralRisk).sources, body()));
    column()->addStretch(1);
    // The first build runs with no choice made apart from the quantity, so the page opens with the
    // prompt in the result area.
    build();
    // Colours are written into style sheets and icons as the cards are made, so a theme change
    // needs the cards made again. The choices survive because they live in the members.
    whenThemeChanges(this, [this] { build(); });
}

std::optional<MajistralRiskSonucu> MajistralRiskScreen::sonuc() const {
    // miktar_ is not tested because it starts at 1 and therefore has a value from the beginning.
    // The test must stay ahead of the dereferences below.
    if (!preparat_ || !etki_ || !islem_ || !tedarik_) return std::nullopt;
    return majistralRisk(*preparat_, miktar_, *etki_, *islem_, *tedarik_);
}

void MajistralRiskScreen::choosePreparat(MrPreparatTuru value) {
    preparat_ = value;
    build();
}
// Takes the factor itself, 1 to 5 from the segments, while the other choose methods take an
// enumerator.
void MajistralRiskScreen::chooseMiktar(int factor) {
    miktar_ = factor;
    build();
}
void MajistralRiskScreen::chooseEtki(MrFarmakolojikEtki value) {
    etki_ = value;
    build();
}
void MajistralRiskScreen::chooseIslem(MrHazirlamaIslemi value) {
    islem_ = value;
    build();
}
void MajistralRiskScreen::chooseTedarik(MrTedarik value) {
    tedarik_ = value;
    build();
}

void MajistralRiskScreen::build() {
    // choices_ is used to reach its host widget, here and again in the card helpers, which parent
    // their cards to that widget.
    QVBoxLayout* col = emptiedColumn(choices_->parentWidget());
    // The callback casts the row number straight back to the enum, the reverse of indexOf().
    // Reordering the option list without the enum would store a different choice from the one
    // clicked. The same holds for the other three choice cards.
    col->addWidget(choiceCard(QStringLiteral("mr-preparat"), QStringLiteral("1. Preparat türü"), {},
                              mrPreparatTurleri(), indexOf(preparat_),
                              [this](int i) { choosePreparat(static_cast<MrPreparatTuru>(i)); }));
    col->addWidget(quantityCard());
    const QStringList effectPoints{
        QStringLiteral("Avrupa ya da sözleşmeye taraf bir devlet düzeyinde farmakope monografı bulunmaması"),
        QStringLiteral("Karsinojenik özellikler"),
        QStringLiteral("Mutajenik özellikler"),
        QStringLiteral("Ekolojik toksisite"),
        QStringLiteral("Alerji riski"),
        QStringLiteral("Terapötik aralık"),
        QStringLiteral("Doz"),
        QStringLiteral("Stabilite (ışık, O₂, sıcaklık, pH değişimleri)"),
        QStringLiteral("Kimyasal, farmasötik ve mikrobiyolojik kalite")};
    col->addWidget(choiceCard(
        QStringLiteral("mr-etki"), QStringLiteral("3. Etkin maddelerin farmakolojik etkisi"),
        QStringLiteral("Derecelendirirken: ") + effectPoints.join(QStringLiteral("; ")) + QStringLiteral("."),
        mrFarmakolojikEtkiler(), indexOf(etki_),
        [this](int i) { chooseEtki(static_cast<MrFarmakolojikEtki>(i)); }));
    col->addWidget(choiceCard(QStringLiteral("mr-islem"), QStringLiteral("4. Hazırlama işlemi"), {},
                              mrHazirlamaIslemleri(), indexOf(islem_),
                              [this](int i) { chooseIslem(static_cast<MrHazirlamaIslemi>(i)); }));
    col->addWidget(choiceCard(QStringLiteral("mr-tedarik"), QStringLiteral("5. Tedarik"),
                              QStringLiteral("İç tedarik: hazırlayan eczanenin preparatı doğrudan hastaya "
                                             "vermesi. Dış tedarik: hastaya doğrudan verilmeyen her tedarik "
                                             "(ör. başka bir kuruma)."),
                              mrTedarikler(), indexOf(tedarik_),
                              [this](int i) { chooseTedarik(static_cast<MrTedarik>(i)); }));
    // The score depends on the values just drawn, so the result area is refreshed on every rebuild
    // and cannot lag behind the cards.
    showState();
}

void MajistralRiskScreen::showState() {
    QVBoxLayout* area = emptiedColumn(result_->parentWidget());
    const std::optional<MajistralRiskSonucu> r = sonuc();
    // With one of the four required choices missing there is no partial score: the prompt stands
    // alone. Criterion 2 is absent from its wording because it already has a value.
    if (!r) {
        QLabel* prompt = calcNote(QStringLiteral("Sonuç için 1, 3, 4 ve 5. ölçütlerde birer seçim yapın."),
                                  result_->parentWidget(), 12.5);
        prompt->setObjectName("mr-prompt");
        area->addWidget(prompt);
        return;
    }
    area->addWidget(resultCard(*r));
}

// Builds one criterion as a card of radio-like rows. Exclusivity comes from the rebuild, not from
// a button group: only the row equal to chosen is drawn as checked.
QWidget* MajistralRiskScreen::choiceCard(const QString& key, const QString& title, const QString& note,
                                         const QList<MrSecenek>& values, std::optional<int> chosen,
                                         const std::function<void(int)>& choose) {
    const ColorScheme& s = currentTheme().scheme;
    QFrame* card = cardFrame(key, choices_->parentWidget());
    auto* col = static_cast<QVBoxLayout*>(card->layout());
    col->addWidget(calcLine(title, card, 14, QFont::ExtraBold));
    if (!note.isEmpty()) col->addWidget(introText(note, card, 12));
    for (int i = 0; i < values.size(); ++i) {
        const MrSecenek& v = values[i];
        // An empty optional compares unequal to every int, so no row is marked before the first
        // choice.
        const bool on = chosen == i;
        auto* row = new ChoiceRow(card);
        // Names join the card key and the zero-based row number, for example mr-islem-0 for the
        // first row of the fourth criterion.
        row->setObjectName(key + QStringLiteral("-") + QString::number(i));
        row->setCheckable(true);
        row->setChecked(on);
        // The button has no text of its own, as its wording sits in child labels, so the
        // accessible name has to be set by hand.
        row->setAccessibleName(v.kod + QStringLiteral(". ") + v.etiket);
        row->setCursor(Qt::PointingHandCursor);
        row->setAutoDefault(false);
        row->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; "
                                          "border-radius: 8px; text-align: left; } QPushButton:hover "
                                          "{ background: %1; }")
                               .arg(calcCss(s.surfaceContainerHigh)));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 8, 6);
        line->setSpacing(10);
        line->addWidget(
            calcIcon(on ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
                     on ? s.primary : s.outline, 22, row),
            0, Qt::AlignTop);
        line->addWidget(calcLine(v.kod + QStringLiteral(". ") + v.etiket, row, 14), 1);
        line->addWidget(calcLine(QStringLiteral("= ") + QString::number(v.faktor), row, 14, QFont::Bold), 0,
                        Qt::AlignTop);
        // The labels and the icon cover the button, so they must let mouse events through for the
        // row to get its click and hover. This has to come after the last child is added, because
        // findChildren() sees only what exists by then.
        for (QWidget* child : row->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // clicked, unlike toggled, is not emitted by setChecked(), so drawing a checked row does
        // not trigger a choice. The function is captured by copy because the caller's temporary is
        // gone by the time of a click. Clicking the chosen row again stores the same value, and
        // the rebuild shows it checked again.
        connect(row, &QPushButton::clicked, this, [choose, i] { choose(i); });
        col->addWidget(row);
    }
    return card;
}

QWidget* MajistralRiskScreen::quantityCard() {
    QFrame* card = cardFrame(QStringLiteral("mr-miktar-card"), choices_->parentWidget());
    auto* col = static_cast<QVBoxLayout*>(card->layout());
    col->addWidget(
        calcLine(QStringLiteral("2. Yıllık hazırlanan miktar (birim)"), card, 14, QFont::ExtraBold));
    const QStringList groups{
        QStringLiteral("Sıvı preparatlar ve katı preparatlar (ör. tozlar)"),
        QStringLiteral("Oral preparatlar (katı dozaj şekilleri)"), QStringLiteral("Rektal preparatlar"),
        QStringLiteral("Kutan ve transdermal preparatlar"), QStringLiteral("Göz preparatları")};
    col->addWidget(
        introText(QStringLiteral("Karar bu faktörün ölçeğini ulusal mevzuata bırakır; yalnız «çok küçük "
                                 "miktar = 1» der ve şu gruplar için ayrı ölçek önerir: ") +
                      groups.join(QStringLiteral("; ")) +
                      QStringLiteral(". Tek reçeteye göre hazırlanan majistral preparat genellikle 1'dir."),
                  card, 12));
    // The segments count from 0 and the factor from 1: a factor of 3 selects index 2, and a click
    // on index 2 stores 3.
    auto* segments =
        new SegmentedChoice(QStringLiteral("mr-miktar"), {"1", "2", "3", "4", "5"}, miktar_ - 1, false, card);
    segments->onChosen([this](int index) { chooseMiktar(index + 1); });
    col->addWidget(segments, 0, Qt::AlignLeft);
    return card;
}

QWidget* MajistralRiskScreen::resultCard(const MajistralRiskSonucu& r) {
    // One colour serves both the card and the verdict band. It and the verdict text follow the
    // same yuksekRisk() answer, so they cannot disagree.
    const QColor color = r.yuksekRisk() ? currentTheme().status.danger : currentTheme().status.ok;
    auto* card = new CalcResultCard(color, 1.5, 16, result_->parentWidget());
    card->setObjectName("mr-sonuc");
    QVBoxLayout* col = card->column();
    col->addWidget(calcLine(QStringLiteral("Risk puanı"), card, 14, QFont::DemiBold));
    col->addWidget(
        calcLine(QString::number(r.puan()), card, 34, QFont::ExtraBold, QStringLiteral("mr-puan")));
    col->addWidget(calcLine(r.carpim(), card, 14, -1, QStringLiteral("mr-carpim")));
    auto* band = new QFrame(card);
    band->setObjectName("mr-band");
    // The selector names the band itself. A bare QFrame selector would also match the label
    // inside, since QLabel derives from QFrame.
    band->setStyleSheet(
        QStringLiteral("QFrame#mr-band { background: %1; border-radius: 10px; }").arg(calcCss(color)));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 10, 12, 10);
    auto* verdict = calcLine(r.yuksekRisk() ? QStringLiteral("Yüksek riskli preparat (> 100)")
                                            : QStringLiteral("Düşük riskli preparat (≤ 100)"),
                             band, 15, QFont::ExtraBold, QStringLiteral("mr-risk"));
    // The text stays white in every theme because it sits on the filled status colour, not on the
    // page surface.
    verdict->setStyleSheet(QStringLiteral("color: white;"));
    bandRow->addWidget(verdict, 1);
    col->addWidget(band);
    col->addWidget(calcLine(QStringLiteral("Kalite sistemi: ") + r.kaliteSistemi(), card, 14, -1,
                            QStringLiteral("mr-kalite")));
    col->addWidget(
        calcLine(QStringLiteral("Değerlendirme belgelenmelidir; ürün dosyasının kapsamı riske göre "
                                "belirlenir (karar, bölüm 5.1 ve Not 2)."),
                 card, 12.5));
    return card;
}

}  // namespace davo
