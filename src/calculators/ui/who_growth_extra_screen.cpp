/*
 * Scores head circumference, arm circumference or weight for length against WHO tables and shows
 * the z-score with its percentile and class. The form is built only after the tables have loaded;
 * a failed load puts a widget at the top of the page that can start another attempt. One set of
 * members describes the current choices: refreshForm() turns them into visible fields and labels,
 * calculate() passes them on with the typed texts, and showState() draws the stored outcome.
 * Switching the indicator discards that outcome, since it belongs to another measure.
 */
#include "calculators/ui/who_growth_extra_screen.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "calculators/ui/who_load_failure.h"
#include "calculators/who_lms_tables.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "utils/money_format.h"

namespace davo {

namespace {

const QString kClosingNote = QStringLiteral(
    "Bu ekran bir tarama aracıdır; tanı koymaz. MUAC sınıflaması saha eşiklerine (11,5 / 12,5 cm) göredir ve "
    "6-59 "
    "ay için geçerlidir. Sonuçlar hekim değerlendirmesinin yerine geçmez.");

// Checkable buttons side by side as one segmented selector.
QWidget* segments(const QList<QPushButton*>& buttons, const QString& key, QWidget* parent) {
    // The row becomes the parent of the buttons, which segment() creates without one. A
    // QButtonGroup is exclusive by default, so checking one button unchecks its neighbours.
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    auto* group = new QButtonGroup(row);
    for (QPushButton* b : buttons) {
        b->setParent(row);
        b->setCheckable(true);
        // Inside a dialog a push button is auto-default unless told otherwise, and Enter could
        // then press a segment.
        b->setAutoDefault(false);
        b->setMinimumHeight(38);
        group->addButton(b);
        h->addWidget(b, 1);
    }
    row->setMaximumWidth(520);
    return row;
}

QPushButton* segment(const QString& text, const QString& key) {
    auto* b = new QPushButton(text);
    b->setObjectName(key);
    return b;
}

// Accepts two or three buttons; other than for exactly two, indexes 0 to 2 are read, so a shorter
// list must not be passed.
void styleSegments(const QList<QPushButton*>& buttons) {
    if (buttons.size() == 2) {
        styleSegmentPair(buttons[0], buttons[1]);
        return;
    }
    // The middle one takes the left button's look without its rounded corners.
    styleSegmentPair(buttons[0], buttons[2]);
    styleSegmentPair(buttons[1], buttons[2]);
    // The extra rule is appended because, between equally specific style rules, Qt lets the later
    // one win. It also drops the left border, so the middle button does not draw a second line
    // beside its neighbour.
    buttons[1]->setStyleSheet(buttons[1]->styleSheet() +
                              QStringLiteral("QPushButton { border-radius: 0; border-left: none; }"));
}

}  // namespace

WhoGrowthExtraScreen::WhoGrowthExtraScreen(QWidget* parent)
    : CalculatorPage(QStringLiteral("Baş/Kol Çevresi ve Boya Göre Ağırlık"), parent) {
    setObjectName("who-growth-extra-screen");
    loadTablesOrShowFailure();
}

// Serves both the first load and a retry. Tables that are already loaded are used as they are, and
// the form_ check keeps a repeated call from building a second form.
void WhoGrowthExtraScreen::loadTablesOrShowFailure() {
    const WhoLoadResult loaded = WhoLms::isLoaded() ? WhoLoadResult{true, {}, {}} : WhoLms::load();
    if (loadFailure_) {
        // The retry can be called from within this widget, so it is hidden at once and deleted
        // later by the event loop; deleting it here could destroy the object whose signal is still
        // running.
        loadFailure_->hide();
        loadFailure_->deleteLater();
        loadFailure_ = nullptr;
    }
    if (loaded.loaded) {
        if (!form_) buildForm();
        return;
    }
    loadFailure_ = makeWhoLoadFailure(
        loaded.message(), [this] { loadTablesOrShowFailure(); }, body());
    column()->insertWidget(0, loadFailure_, 0, Qt::AlignTop);
}

void WhoGrowthExtraScreen::buildForm() {
    form_ = new QWidget(body());
    form_->setObjectName("who-extra-form");
    auto* v = new QVBoxLayout(form_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    indicatorButtons_[0] = segment(QStringLiteral("Baş çevresi"), QStringLiteral("gosterge-bas"));
    indicatorButtons_[1] = segment(QStringLiteral("Kol (MUAC)"), QStringLiteral("gosterge-kol"));
    indicatorButtons_[2] = segment(QStringLiteral("Boya göre ağırlık"), QStringLiteral("gosterge-boy"));
    const QList<QPushButton*> indicators{indicatorButtons_[0], indicatorButtons_[1], indicatorButtons_[2]};
    v->addWidget(segments(indicators, QStringLiteral("gosterge-sec"), form_));
    // The index is cast straight to the enum and refreshForm() compares the other way round, so
    // the enum values must stay 0, 1, 2 in the order of these buttons.
    for (int i = 0; i < 3; ++i)
        connect(indicatorButtons_[i], &QPushButton::clicked, this,
                [this, i] { setIndicator(static_cast<ExtraGrowthIndicator>(i)); });

    girl_ = segment(QStringLiteral("Kız"), QStringLiteral("cinsiyet-kiz"));
    boy_ = segment(QStringLiteral("Erkek"), QStringLiteral("cinsiyet-erkek"));
    v->addWidget(segments({girl_, boy_}, QStringLiteral("cinsiyet-sec"), form_));
    // The result stays as it was computed.
    connect(girl_, &QPushButton::clicked, this, [this] { sex_ = WhoSex::girl; });
    connect(boy_, &QPushButton::clicked, this, [this] { sex_ = WhoSex::boy; });

    lyingButton_ = segment(QStringLiteral("Yatarak (0-2 yaş)"), QStringLiteral("olcum-yatarak"));
    standingButton_ = segment(QStringLiteral("Ayakta (2-5 yaş)"), QStringLiteral("olcum-ayakta"));
    modeRow_ = segments({lyingButton_, standingButton_}, QStringLiteral("olcum-sekli"), form_);
    v->addWidget(modeRow_);
    // The position changes the length label and its range hint, hence the refresh. The sex buttons
    // need none, because their group already updates the checked state.
    connect(lyingButton_, &QPushButton::clicked, this, [this] {
        lying_ = true;
        refreshForm();
    });
    connect(standingButton_, &QPushButton::clicked, this, [this] {
        lying_ = false;
        refreshForm();
    });

    auto field = [&](const QString& label, const QString& key) {
        auto* f = new CalcNumberField({label, {}, {}, nullptr, true, {}, {}, key}, form_);
        f->setMaximumWidth(520);
        v->addWidget(f);
        return f;
    };
    length_ = field(QStringLiteral("Yatarak uzunluk (cm)"), QStringLiteral("boy"));
    lengthRange_ = calcNote({}, form_, 12);
    lengthRange_->setObjectName("boy-aralik");
    v->addWidget(lengthRange_);
    weight_ = field(QStringLiteral("Ağırlık (kg)"), QStringLiteral("kilo"));
    months_ = field(QStringLiteral("Yaş (ay)"), QStringLiteral("ay"));
    monthsRange_ = calcNote({}, form_, 12);
    monthsRange_->setObjectName("ay-aralik");
    v->addWidget(monthsRange_);
    // Created without a label, because refreshForm() sets it to match the chosen indicator.
    measure_ = field({}, QStringLiteral("olcum"));

    auto* submit = new CalcSubmitButton([this] { calculate(); });
    submit->setObjectName("hesapla");
    v->addWidget(submit);

    column()->addWidget(form_);
    addResultAreaAndFooter(kClosingNote, {});
    // Restyling ends in showState(), which clears the result area, so the area must be added
    // before this runs. The three selectors must exist by then too.
    auto restyle = [this] {
        styleSegments({indicatorButtons_[0], indicatorButtons_[1], indicatorButtons_[2]});
        styleSegments({girl_, boy_});
        styleSegments({lyingButton_, standingButton_});
        showState();
    };
    restyle();
    whenThemeChanges(this, restyle);
    refreshForm();
}

// Derives the form from indicator_, sex_ and lying_. Example: weight for length with lying_ false
// shows length and weight, labels the length as standing height and gives 65-120 cm, while the age
// and circumference fields are hidden. The ranges are hint texts only; changing them here does not
// change what the calculation accepts.
void WhoGrowthExtraScreen::refreshForm() {
    for (int i = 0; i < 3; ++i) indicatorButtons_[i]->setChecked(int(indicator_) == i);
    girl_->setChecked(sex_ == WhoSex::girl);
    boy_->setChecked(sex_ == WhoSex::boy);
    lyingButton_->setChecked(lying_);
    standingButton_->setChecked(!lying_);
    const bool wfl = indicator_ == ExtraGrowthIndicator::weightForLength;
    modeRow_->setVisible(wfl);
    length_->setVisible(wfl);
    lengthRange_->setVisible(wfl);
    weight_->setVisible(wfl);
    months_->setVisible(!wfl);
    monthsRange_->setVisible(!wfl);
    measure_->setVisible(!wfl);
    length_->setLabel(lying_ ? QStringLiteral("Yatarak uzunluk (cm)") : QStringLiteral("Ayakta boy (cm)"));
    lengthRange_->setText(lying_ ? QStringLiteral("45-110 cm") : QStringLiteral("65-120 cm"));
    monthsRange_->setText(indicator_ == ExtraGrowthIndicator::armCircumference ? QStringLiteral("3-60 ay")
                                                                               : QStringLiteral("0-60 ay"));
    measure_->setLabel(extraIndicatorLabel(indicator_) + QStringLiteral(" (cm)"));
}

void WhoGrowthExtraScreen::setIndicator(ExtraGrowthIndicator indicator) {
    indicator_ = indicator;
    error_.reset();
    result_.reset();
    refreshForm();
    showState();
}

// Without the form there are no fields to read, so a call after a failed load does nothing. Hidden
// fields keep their text and are passed along too, together with the indicator.
void WhoGrowthExtraScreen::calculate() {
    if (!form_) return;
    blurFields();
    const auto outcome = calculateExtraGrowth(
        {indicator_, sex_, lying_, months_->text(), measure_->text(), length_->text(), weight_->text()});
    takeOutcome(outcome, error_, result_);
    // The card title uses this copy, so it names the measure that was calculated.
    resultIndicator_ = indicator_;
    showState();
}

void WhoGrowthExtraScreen::showState() {
    // The result area is created by buildForm(), so there is nothing to clear or fill before that.
    if (!form_) return;
    const ColorScheme& s = currentTheme().scheme;
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        auto* box = new QWidget;
        box->setObjectName("hata");
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CalcErrorBox(*error_, false, box));
        area->addWidget(box);
    }
    if (!result_) return;
    auto* card = new CalcResultCard(std::nullopt, 1.5, 10);
    card->setObjectName("sonuc");
    QVBoxLayout* col = card->column();
    col->addWidget(calcNote(extraIndicatorTitle(resultIndicator_), card, 12.5));
    col->addWidget(
        calcLine(formatFixed(result_->z, 2) + QStringLiteral(" SD"), card, 28, QFont::ExtraBold, "sonuc-z"));
    // The percentile is the share of a normal distribution below z: z = 0 gives 50.0 and z = -2
    // gives about 2.3.
    col->addWidget(calcLine(QStringLiteral("Yüzdelik dilim: %") + formatFixed(normalCdf(result_->z) * 100, 1),
                            card, 14, -1, "sonuc-yuzdelik"));
    col->addWidget(calcLine(result_->classification, card, 15, QFont::DemiBold, "sonuc-sinif"));
    if (!result_->note.isEmpty()) {
        auto* note = calcLine(result_->note, card, 13, -1, "sonuc-not");
        kit::setTextColor(note, s.onSurfaceVariant);
        col->addWidget(note);
    }
    area->addWidget(card);
}

}  // namespace davo
