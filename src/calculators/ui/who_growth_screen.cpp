/*
 * Scores a child's weight, height or both against the WHO growth references for age and shows the
 * outcome as cards. The form is built only once the reference tables have loaded; until then a
 * failure widget offers another attempt. Clicks and picked dates change members first, and
 * refreshForm() then redraws the form from them. calculate() gathers the same members and the
 * typed texts through input(), and showState() rebuilds the result area from the stored error and
 * result. Changing the sex, age mode, measuring position or a date drops the stored result, so its
 * cards do not stay beside choices they were not computed for.
 */
#include "calculators/ui/who_growth_screen.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "calculators/age_calculator.h"
#include "calculators/tool_titles.h"
#include "calculators/ui/who_load_failure.h"
#include "calculators/who_lms_tables.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kSourceNote = QStringLiteral(
    "Kaynak: DSÖ Çocuk Büyüme Standartları (0-5 yaş, 2006: 0-2 yaş uzunluk, 2-5 yaş boy; yaşa göre ağırlık "
    "10 "
    "yaşa/120 aya kadar tanımlı) ve DSÖ 2007 Büyüme Referansı (5-19 yaş). Sonuç tek başına tanı koydurmaz; "
    "klinik değerlendirme ve büyüme eğrisi izlemiyle birlikte yorumlanmalıdır. Term doğan çocuklar için "
    "geçerlidir; prematüre bebeklerde düzeltilmiş yaş kullanılmalıdır.");

// Cards stand in one row of equal widths from 900 pixels on; narrower they stack, followed by
// the sex and age caption.
class WhoResultPanel : public QWidget {
public:
    // Takes the cards over as children, so they are destroyed with the panel. The stacked layout
    // is set up here and stays until a resize asks for the wide one.
    WhoResultPanel(QList<QWidget*> cards, const QString& caption, QWidget* parent)
        : QWidget(parent), cards_(std::move(cards)) {
        setObjectName("who-result-panel");
        grid_ = new QGridLayout(this);
        grid_->setContentsMargins(0, 0, 0, 0);
        grid_->setSpacing(12);
        for (QWidget* card : cards_) card->setParent(this);
        caption_ = calcNote(caption, this);
        caption_->setObjectName("who-caption");
        arrange(false);
    }

protected:
    // Width alone is not enough for the row: a single card stays stacked with its caption however
    // wide the panel is. With three cards, 900 pixels gives one row and 899 gives a stack.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        arrange(event->size().width() >= 900 && cards_.size() >= 2);
    }

private:
    // Moves the same widgets between the two layouts instead of creating them anew. An empty wide_
    // equals neither true nor false, so the first call gets past the check below; later calls do
    // work only when the layout really changes, which keeps resizing cheap.
    void arrange(bool wide) {
        if (wide == wide_) return;
        wide_ = wide;
        // removeWidget() only takes the card out of the grid. It remains a child of the panel and
        // can be added again at its new place.
        for (QWidget* card : cards_) grid_->removeWidget(card);
        grid_->removeWidget(caption_);
        // A grid keeps the stretch of a column even when the column is empty, so leftovers from
        // the wide layout would squeeze the stacked cards. Four columns cover the three cards that
        // resultPanel() passes at most; more cards would need a higher bound.
        for (int i = 0; i < 4; ++i) grid_->setColumnStretch(i, 0);
        for (int i = 0; i < cards_.size(); ++i) {
            if (wide) {
                grid_->addWidget(cards_[i], 0, i, Qt::AlignTop);
                // Equal stretch gives the cards equal widths. Three cards take columns 0 to 2 of
                // row 0.
                grid_->setColumnStretch(i, 1);
            } else {
                grid_->addWidget(cards_[i], i, 0);
            }
        }
        // The caption goes in the row after the last card: with three cards in rows 0 to 2 it
        // lands in row 3.
        if (!wide) grid_->addWidget(caption_, int(cards_.size()), 0);
        grid_->setColumnStretch(0, 1);
        // In the wide layout the caption is not in the grid, so it must be hidden or it would lie
        // over the cards at its old position.
        caption_->setVisible(!wide);
    }

    QList<QWidget*> cards_;
    QLabel* caption_;
    QGridLayout* grid_;
    // Empty until the first arrange(), which is how that call knows that nothing has been laid out
    // yet.
    std::optional<bool> wide_;
};

// Draws the class as a coloured box with an icon and a label. The colours come from the badge, not
// from the theme.
QWidget* badgeBox(const WhoBadge& badge, const QString& key, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(key);
    const QColor fill = QColor::fromRgba(badge.color);
    const QColor text = QColor::fromRgba(badge.text);
    // The background rule names the frame by its object name, so it does not spread to child
    // widgets, while the text rule is meant to reach the label inside. The name set above and the
    // one in the selector must therefore be the same key.
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 10px; } QLabel { color: %3; }")
            .arg(key, calcCss(fill), calcCss(text)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(8);
    row->addWidget(calcIcon(badge.icon, text, 20, box), 0, Qt::AlignTop);
    row->addWidget(calcLine(badge.label, box, 14, QFont::Bold, key + "-label"), 1);
    return box;
}

// What one indicator card needs, with the values already chosen and formatted by the caller. The
// card functions fill it by position, so reordering or inserting a field means changing them as
// well.
struct IndicatorCardData {
    // Object name of the card and the prefix for the names of its parts, such as the key followed
    // by "-z".
    QString key;
    QString title;
    QString value;
    IndicatorResult indicator;
    WhoBadge badge;
    QString unit;
    // The standard deviations listed as reference values besides the median, which is always added
    // first.
    QList<int> sds;
    // A remark on the measurement itself, apart from the note in the badge; when empty, no line is
    // added.
    QString note;
};

// Lays out the parts common to weight, height and body-mass index, so the three cards differ only
// in their data. The border takes the badge colour, which ties the card to its class.
QWidget* indicatorCard(const IndicatorCardData& data) {
    const ColorScheme& s = currentTheme().scheme;
    auto* card = new CalcResultCard(QColor::fromRgba(data.badge.color), 1.5, 16);
    card->setObjectName(data.key);
    QVBoxLayout* col = card->column();
    auto* head = new QHBoxLayout;
    head->addWidget(calcLine(data.title, card, 15, QFont::Bold), 1);
    auto* value = calcLine(data.value, card, 15, QFont::DemiBold, data.key + "-value");
    // The measured value stays on one line, and the title, which has the stretch, wraps if the
    // width runs short.
    value->setWordWrap(false);
    head->addWidget(value, 0, Qt::AlignRight | Qt::AlignTop);
    col->addLayout(head);
    col->addWidget(calcNote(QStringLiteral("Z-skoru (SD değeri)"), card, 13));
    col->addWidget(calcLine(whoZText(data.indicator.z), card, 28, QFont::ExtraBold, data.key + "-z"));
    col->addWidget(calcLine(QStringLiteral("Yüzdelik dilim: ") +
                                whoPercentileText(data.indicator.percentile) + QStringLiteral(". persentil"),
                            card, 14, -1, data.key + "-percentile"));
    col->addWidget(badgeBox(data.badge, data.key + "-badge", card));
    if (!data.badge.note.isEmpty())
        col->addWidget(calcLine(data.badge.note, card, 13, -1, data.key + "-badge-note"));
    if (!data.note.isEmpty()) {
        auto* note = calcLine(data.note, card, 12.5, -1, data.key + "-note");
        kit::setTextColor(note, s.outline);
        col->addWidget(note);
    }
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcLine(QStringLiteral("Bu yaş ve cinsiyet için DSÖ referansı (") + data.unit + ")", card,
                            13, QFont::DemiBold));
    // The median is the M of the LMS triple, the value at z = 0. The other lines run the formula
    // backwards, from a z-score to a measurement for the same age and sex. With -3, -2, 1 and 2
    // given, the card lists five lines: the median first, then the four values in that order.
    QStringList lines{QStringLiteral("Medyan (0 SD): ") + formatFixed(data.indicator.lms.m, 1)};
    for (int sd : data.sds)
        lines << whoSdLabel(sd) + QStringLiteral(": ") + formatFixed(lmsValueAtZ(data.indicator.lms, sd), 1);
    col->addWidget(calcLine(lines.join('\n'), card, 13, -1, data.key + "-reference"));
    return card;
}

QWidget* weightCard(const WeightAssessment& w) {
    return indicatorCard({QStringLiteral("who-card-weight"),
                          QStringLiteral("Yaşa Göre Ağırlık"),
                          whoWeightText(w.weightKg),
                          w.indicator,
                          whoWeightBadge(w.category),
                          QStringLiteral("kg"),
                          {-3, -2, 1, 2},
                          {}});
}

// Shows usedCm, the height the assessment worked with, and lets the correction note explain it.
// Printing the typed height instead could contradict the z-score below it.
QWidget* heightCard(const HeightAssessment& h) {
    return indicatorCard({QStringLiteral("who-card-height"),
                          QStringLiteral("Yaşa Göre Boy"),
                          formatFixed(h.usedCm, 1) + QStringLiteral(" cm"),
                          h.indicator,
                          whoHeightBadge(h.category),
                          QStringLiteral("cm"),
                          {-3, -2, 2, 3},
                          whoHeightCorrectionNote(h)});
}

// Has the longest reference list, five deviations plus the median. The note follows the age group,
// because the classes for under 5 and for 5 to 19 years use different criteria and the same
// z-score can be named differently.
QWidget* bmiCard(const GrowthAssessment& g) {
    return indicatorCard({QStringLiteral("who-card-bmi"),
                          QStringLiteral("Yaşa Göre VKİ"),
                          formatFixed(g.bmi, 2) + QStringLiteral(" kg/m²"),
                          g.bmiIndicator,
                          whoBmiBadge(g.bmiCategory, g.ageGroup),
                          QStringLiteral("kg/m²"),
                          {-3, -2, 1, 2, 3},
                          g.ageGroup == BmiAgeGroup::under5
                              ? QStringLiteral("DSÖ sınıflaması: 0-5 yaş kriterleri")
                              : QStringLiteral("DSÖ sınıflaması: 5-19 yaş kriterleri")});
}

// Stands in for the weight card when the assessment holds no weight part, so the reader learns why
// that card is missing.
QWidget* infoCard() {
    const ColorScheme& s = currentTheme().scheme;
    auto* card = new CalcResultCard(s.outline, 1, 16);
    card->setObjectName("who-card-info");
    auto* head = new QHBoxLayout;
    head->addWidget(calcIcon(QStringLiteral("info_outline"), s.primary, 22, card), 0, Qt::AlignTop);
    head->addWidget(calcLine(QStringLiteral("Yaşa Göre Ağırlık"), card, 15, QFont::Bold), 1);
    card->column()->addLayout(head);
    card->column()->addWidget(calcLine(
        QStringLiteral("DSÖ referansında yaşa göre ağırlık 10 yaşa (120 ay) kadar tanımlıdır. Bu yaşta "
                       "ağırlık için yaşa göre VKİ ve yaşa göre boy kartlarına bakın."),
        card, 14, -1, QStringLiteral("who-card-info-text")));
    return card;
}

// Created without text; refreshForm() writes the chosen date, or a prompt, on the button.
QPushButton* outlinedButton(const QString& key, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(key);
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    return b;
}

}  // namespace

WhoGrowthScreen::WhoGrowthScreen(QWidget* parent)
    : CalculatorPage(QString(tool_titles::kGrowthForAge), parent) {
    setObjectName("who-growth-screen");
    // Set before loading, because a successful load builds the form, and its first refresh already
    // reads this date.
    measurement_ = Clock::today();
    loadTablesOrShowFailure();
}

// Loads the tables unless they are loaded already, then builds either the form or the failure
// widget. It does not check for an existing form itself, so a repeated attempt has to come through
// retryLoad().
void WhoGrowthScreen::loadTablesOrShowFailure() {
    const WhoLoadResult loaded = WhoLms::isLoaded() ? WhoLoadResult{true, {}, {}} : WhoLms::load();
    if (loadFailure_) {
        // A retry is started from this widget, so it is hidden immediately but deleted only when
        // control is back in the event loop. Clearing the pointer keeps a later attempt from
        // touching it.
        loadFailure_->hide();
        loadFailure_->deleteLater();
        loadFailure_ = nullptr;
    }
    if (loaded.loaded) {
        buildForm();
        return;
    }
    loadFailure_ = makeWhoLoadFailure(
        loaded.message(), [this] { retryLoad(); }, body());
    column()->insertWidget(0, loadFailure_, 0, Qt::AlignTop);
}

// A second call after a successful load must not build another form: the members would point to
// the new widgets while the old ones stayed on the page.
void WhoGrowthScreen::retryLoad() {
    if (form_) return;
    loadTablesOrShowFailure();
}

// Creates the widgets once and leaves their state to refreshForm(), which runs at the end because
// it touches nearly everything made here. Texts left empty below, such as the age line and the
// notice, are filled there.
void WhoGrowthScreen::buildForm() {
    const ColorScheme& s = currentTheme().scheme;
    form_ = new QWidget(body());
    form_->setObjectName("who-form");
    auto* v = new QVBoxLayout(form_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);

    // The first two parameters are references to member pointers. They are assigned inside, so a
    // connect() on these buttons has to come after the call.
    auto segmentRow = [&](QPushButton*& first, QPushButton*& second, const QString& a, const QString& aIcon,
                          const QString& aKey, const QString& b, const QString& bIcon, const QString& bKey) {
        auto* row = new QWidget(form_);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        first = new QPushButton(a, row);
        second = new QPushButton(b, row);
        first->setObjectName(aKey);
        second->setObjectName(bKey);
        first->setIcon(MaterialIcons::icon(aIcon, s.onSurface, 18));
        second->setIcon(MaterialIcons::icon(bIcon, s.onSurface, 18));
        // The group makes the pair exclusive; it belongs to the row and goes away with it.
        auto* group = new QButtonGroup(row);
        for (QPushButton* btn : {first, second}) {
            btn->setCheckable(true);
            btn->setAutoDefault(false);
            btn->setMinimumHeight(38);
            group->addButton(btn);
            h->addWidget(btn, 1);
        }
        row->setMaximumWidth(460);
        styleSegmentPair(first, second);
        return row;
    };

    v->addWidget(calcLine(QStringLiteral("Cinsiyet"), form_, 14, QFont::DemiBold));
    v->addWidget(segmentRow(girl_, boy_, QStringLiteral("Kız"), QStringLiteral("girl"),
                            QStringLiteral("who-sex-girl"), QStringLiteral("Erkek"), QStringLiteral("boy"),
                            QStringLiteral("who-sex-boy")));
    connect(girl_, &QPushButton::clicked, this, [this] { setSex(WhoSex::girl); });
    connect(boy_, &QPushButton::clicked, this, [this] { setSex(WhoSex::boy); });

    v->addWidget(calcLine(QStringLiteral("Yaş"), form_, 14, QFont::DemiBold));
    v->addWidget(segmentRow(byMonths_, byBirth_, QStringLiteral("Ay olarak"),
                            QStringLiteral("calendar_view_month"), QStringLiteral("who-age-months"),
                            QStringLiteral("Doğum tarihi"), QStringLiteral("cake"),
                            QStringLiteral("who-age-birth")));
    connect(byMonths_, &QPushButton::clicked, this, [this] { setAgeMode(WhoAgeMode::months); });
    connect(byBirth_, &QPushButton::clicked, this, [this] { setAgeMode(WhoAgeMode::birthDate); });

    auto submit = [this] { calculate(); };
    // The subtitle and the notice follow the typed age at once.
    months_ = new CalcNumberField({QStringLiteral("Yaş (ay, 0-228)"),
                                   {},
                                   {},
                                   nullptr,
                                   false,
                                   submit,
                                   [this](const QString&) { refreshForm(); },
                                   QStringLiteral("who-months")},
                                  form_);
    months_->setMaximumWidth(460);
    v->addWidget(months_);

    // One container for both date buttons, so the switch to an age in months hides them together.
    dates_ = new QWidget(form_);
    auto* dateRow = new QHBoxLayout(dates_);
    dateRow->setContentsMargins(0, 0, 0, 0);
    dateRow->setSpacing(12);
    birthPick_ = outlinedButton(QStringLiteral("who-birth-pick"), dates_);
    measurePick_ = outlinedButton(QStringLiteral("who-measure-pick"), dates_);
    birthPick_->setIcon(MaterialIcons::icon(QStringLiteral("cake"), s.primary, 18));
    measurePick_->setIcon(MaterialIcons::icon(QStringLiteral("calendar_today"), s.primary, 18));
    dateRow->addWidget(birthPick_, 1);
    dateRow->addWidget(measurePick_, 1);
    connect(birthPick_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(measurePick_, &QPushButton::clicked, this, [this] { pick(false); });
    v->addWidget(dates_);
    ageLine_ = calcLine({}, form_, 14, QFont::Bold, QStringLiteral("who-age-line"));
    v->addWidget(ageLine_);

    v->addWidget(calcLine(QStringLiteral("Ölçüm şekli"), form_, 14, QFont::DemiBold));
    // Adds one radio button with its caption underneath. The mode is captured by value in the
    // click handler, because the parameter is gone by the time a click arrives. Both buttons have
    // form_ as parent, which is enough for Qt to make them exclusive without a group.
    auto radio = [&](QRadioButton*& button, QLabel*& subtitle, const QString& text, const QString& key,
                     MeasureMode mode) {
        button = new QRadioButton(text, form_);
        button->setObjectName(key);
        connect(button, &QRadioButton::clicked, this, [this, mode] { setChosenMode(mode); });
        v->addWidget(button, 0, Qt::AlignLeft);
        // Both positions get the same caption; refreshForm() shows it at most under one of them.
        subtitle = calcNote(QStringLiteral("Bu yaş için varsayılan"), form_, 12);
        subtitle->setObjectName(key + "-default");
        subtitle->setContentsMargins(26, 0, 0, 0);
        v->addWidget(subtitle);
    };
    radio(lying_, lyingDefault_, QStringLiteral("Yatarak (uzunluk)"), QStringLiteral("who-mode-lying"),
          MeasureMode::lying);
    radio(standing_, standingDefault_, QStringLiteral("Ayakta (boy)"), QStringLiteral("who-mode-standing"),
          MeasureMode::standing);

    // The frame stays in the layout and is shown only when there is a correction to announce.
    notice_ = new QFrame(form_);
    notice_->setObjectName("who-correction-notice");
    notice_->setStyleSheet(
        QStringLiteral(
            "QFrame#who-correction-notice { background: %1; border-radius: 10px; } QLabel { color: %2; }")
            .arg(calcCss(s.tertiaryContainer), calcCss(s.onTertiaryContainer)));
    auto* noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    noticeRow->setSpacing(10);
    noticeRow->addWidget(calcIcon(QStringLiteral("straighten"), s.onTertiaryContainer, 20, notice_), 0,
                         Qt::AlignTop);
    noticeText_ = calcLine({}, notice_, 13.5, -1, QStringLiteral("who-correction-notice-text"));
    noticeRow->addWidget(noticeText_, 1);
    v->addWidget(notice_);

    auto* measures = new CalcFieldRow(form_);
    height_ = new CalcNumberField({QStringLiteral("Boy (cm)"),
                                   QStringLiteral("örn. 85.5"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   "who-height"});
    weight_ = new CalcNumberField({QStringLiteral("Ağırlık (kg)"),
                                   QStringLiteral("örn. 16.4"),
                                   {},
                                   nullptr,
                                   true,
                                   submit,
                                   {},
                                   "who-weight"});
    measures->add(height_);
    measures->add(weight_);
    v->addWidget(measures);
    v->addWidget(
        calcNote(QStringLiteral("En az birini girin; ikisi de girilirse VKİ de hesaplanır."), form_));
    v->addWidget(new CalcSubmitButton(submit), 0, Qt::AlignLeft);

    column()->addWidget(form_);
    // Adds the area that showState() clears and fills, so it has to come before the first click or
    // theme change can lead there.
    addResultAreaAndFooter(kSourceNote, {});
    refreshForm();
    whenThemeChanges(this, [this] { showState(); });
}

// Collects the current state for both the live hints and the calculation, so the two cannot
// disagree on what was entered. The months text and the birth date both go along whichever age
// mode is active; ageMode tells which one counts. It reads the fields directly, so the form must
// exist.
WhoGrowthInput WhoGrowthScreen::input() const {
    WhoGrowthInput in;
    in.sex = sex_;
    in.ageMode = ageMode_;
    in.monthsText = months_->text();
    in.birth = birth_;
    in.measurement = measurement_;
    in.today = Clock::today();
    in.chosenMode = chosenMode_;
    in.heightText = height_->text();
    in.weightText = weight_->text();
    return in;
}

// Sets the form from the members and never the other way round. The handlers listen to clicked,
// which setChecked() does not emit, so calling it here cannot loop back into setSex(),
// setAgeMode() or setChosenMode().
void WhoGrowthScreen::refreshForm() {
    if (!form_) return;
    girl_->setChecked(sex_ == WhoSex::girl);
    boy_->setChecked(sex_ == WhoSex::boy);
    byMonths_->setChecked(ageMode_ == WhoAgeMode::months);
    byBirth_->setChecked(ageMode_ == WhoAgeMode::birthDate);
    const bool byMonths = ageMode_ == WhoAgeMode::months;
    months_->setVisible(byMonths);
    dates_->setVisible(!byMonths);
    birthPick_->setText(birth_ ? QStringLiteral("Doğum: ") + formatDateShort(birth_->startOfDay())
                               : QStringLiteral("Doğum tarihi seç"));
    measurePick_->setText(QStringLiteral("Ölçüm: ") + formatDateShort(measurement_.startOfDay()));

    const WhoGrowthInput in = input();
    // Empty when no age can be derived from the current input. The age line, the default captions
    // and the notice are then hidden, so an unfinished entry shows no stale hints.
    const std::optional<double> ageDays = whoFormAgeDays(in);
    // Only the birth date mode needs this line, because in the other mode the age is what the user
    // typed.
    const bool showAgeLine = !byMonths && birth_ && ageDays;
    ageLine_->setVisible(showAgeLine);
    if (showAgeLine)
        ageLine_->setText(QStringLiteral("Yaş: ") + calculateClinicalAge(*birth_, measurement_).text());

    // The position in force results from the user's choice and the age together. It is only
    // displayed here and not written to chosenMode_, so a default is not mistaken for a choice.
    const MeasureMode mode = whoEffectiveMode(chosenMode_, ageDays);
    lying_->setChecked(mode == MeasureMode::lying);
    standing_->setChecked(mode == MeasureMode::standing);
    // The caption depends on the age alone. If lying is the default and the user picks standing,
    // the standing button is checked while the caption stays under lying, and the notice is worked
    // out for standing.
    lyingDefault_->setVisible(ageDays && whoDefaultMode(*ageDays) == MeasureMode::lying);
    standingDefault_->setVisible(ageDays && whoDefaultMode(*ageDays) == MeasureMode::standing);
    const QString notice = ageDays ? whoCorrectionNotice(mode, *ageDays) : QString();
    noticeText_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
}

// The references differ by sex, so the old result no longer applies. An error on display is left
// in place.
void WhoGrowthScreen::setSex(WhoSex sex) {
    sex_ = sex;
    result_.reset();
    refreshForm();
    showState();
}

// The age now comes from another field, so an error about the previous one is dropped along with
// the result.
void WhoGrowthScreen::setAgeMode(WhoAgeMode mode) {
    ageMode_ = mode;
    result_.reset();
    error_.reset();
    refreshForm();
    showState();
}

// Called only by a click on one of the radio buttons, so chosenMode_ records a deliberate choice.
void WhoGrowthScreen::setChosenMode(MeasureMode mode) {
    chosenMode_ = mode;
    result_.reset();
    refreshForm();
    showState();
}

// Serves both date buttons; the flag selects the starting date, the title and the member to store
// into.
void WhoGrowthScreen::pick(bool birth) {
    const QDate today = Clock::today();
    // Without a birth date the picker opens two years before today. The measurement date always
    // has a value, since the constructor sets it to today.
    QDate initial = birth ? birth_.value_or(today.addYears(-2)) : measurement_;
    // The picker's upper limit is today. A stored date can only be later if the clock has since
    // gone back, and the start must still lie within the limit.
    if (initial > today) initial = today;
    // The lower limit is 1 January, 25 years back: on any day of 2030 it is the first day of 2005.
    // That leaves room for the 19 years of the reference even when the measurement is some years
    // old.
    const std::optional<QDate> picked =
        pickDate(this, initial, QDate(today.year() - 25, 1, 1), today,
                 birth ? QStringLiteral("Doğum tarihi") : QStringLiteral("Ölçüm tarihi"));
    // A cancelled picker leaves the date and also the shown result untouched.
    if (!picked) return;
    if (birth)
        birth_ = *picked;
    else
        measurement_ = *picked;
    result_.reset();
    error_.reset();
    refreshForm();
    showState();
}

// Runs on submit from a field or the button. The outcome replaces the stored state before both the
// form and the result area are redrawn, so they show the same calculation.
void WhoGrowthScreen::calculate() {
    if (!form_) return;
    blurFields();
    const auto outcome = calculateWhoGrowth(input());
    takeOutcome(outcome, error_, result_);
    // Kept apart from sex_, so the caption names the sex the result was calculated for.
    resultSex_ = sex_;
    refreshForm();
    showState();
}

// Rebuilds the area from error_ and result_ without calculating, which is why a theme change can
// call it at any time. Before the form exists there is no area, hence the first check.
void WhoGrowthScreen::showState() {
    if (!form_) return;
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        // The plain wrapper exists to give the error a fixed object name; the box inside does the
        // drawing.
        auto* box = new QWidget;
        box->setObjectName("who-error");
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new CalcErrorBox(*error_, false, box));
        area->addWidget(box);
    }
    if (!result_) return;
    // Warnings go above the cards, so they are read before the scores they qualify.
    for (const QString& w : result_->warnings) area->addWidget(new CalcWarningLine(w));
    area->addWidget(resultPanel(*result_));
    area->addWidget(makeRelatedNotesButton(QStringLiteral("büyüme"), false), 0, Qt::AlignLeft);
}

// The type held by the result decides the cards: weight alone or height alone gives one, both
// together give three. Only that last case can reach the side-by-side layout of the panel.
QWidget* WhoGrowthScreen::resultPanel(const WhoGrowthCalculation& c) {
    QList<QWidget*> cards;
    if (const auto* w = std::get_if<WeightAssessment>(&c.result)) {
        cards << weightCard(*w);
    } else if (const auto* h = std::get_if<HeightAssessment>(&c.result)) {
        cards << heightCard(*h);
    } else {
        // std::get throws on any other type, so a new kind of result needs its own branch above.
        const auto& g = std::get<GrowthAssessment>(c.result);
        // The weight part can be missing even though a weight was entered, as the reference for it
        // ends at 120 months. The info card then takes its place and the count stays at three.
        cards << (g.weight ? weightCard(*g.weight) : infoCard()) << heightCard(g.height) << bmiCard(g);
    }
    const QString sex = resultSex_ == WhoSex::girl ? QStringLiteral("Kız") : QStringLiteral("Erkek");
    // The panel has no parent yet; it gets one when showState() adds it to the result area.
    return new WhoResultPanel(cards, sex + QStringLiteral(" · ") + c.ageText, nullptr);
}

}  // namespace davo
