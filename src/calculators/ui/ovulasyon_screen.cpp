/*
 * Takes the first day of the last period, the cycle length and the luteal phase length, and shows
 * the estimate that calculateOvulation() returns. calculate() stores the outcome in error_ or in
 * cycles_ with shownCycleLength_, and showState() draws the result area from those members alone.
 * That split lets a theme change redraw the result without calculating anew. Changing an input
 * does not touch the result on screen; it stays until the next calculate(). The screen does no
 * cycle prediction itself: it formats the dates it is given and colours the day strip by distance
 * from the ovulation day.
 */
#include "calculators/ui/ovulasyon_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "calculators/calculator_catalog.h"
#include "calculators/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Squares in one row of the day strip: a 28-day cycle fills rows of 10, 10 and 8.
constexpr int kStripColumns = 10;

// Lays out an icon beside a small label with its value under it. The key goes to the value line,
// not to the row, so it identifies the text that changes.
QWidget* resultRow(const QString& icon, const QColor& iconColor, const QString& label, const QString& value,
                   const QString& key, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    h->addWidget(calcIcon(icon, iconColor, 22, row), 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(calcNote(label, row, 12.5));
    col->addWidget(calcLine(value, row, 14.5, QFont::Bold, key));
    h->addLayout(col, 1);
    return row;
}

// Makes a day square or, with a smaller size, a legend mark. The fixed size holds with or without
// a border, so marking a day does not shift its neighbours.
QLabel* square(const QString& text, const QColor& fill, const QColor& ink, std::optional<QColor> border,
               QWidget* parent, int size = 26) {
    auto* box = new QLabel(text, parent);
    box->setAlignment(Qt::AlignCenter);
    box->setFixedSize(size, size);
    box->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 5px; border: %3; }")
            .arg(calcCss(fill), calcCss(ink),
                 border ? QStringLiteral("2px solid ") + calcCss(*border) : QStringLiteral("none")));
    setCalcFont(box, 11, QFont::DemiBold);
    return box;
}

}  // namespace

OvulasyonScreen::OvulasyonScreen(QWidget* parent) : CalculatorPage(QString(tool_titles::kOvulation), parent) {
    setObjectName("ovulasyon-screen");
    // One action shared by the two number fields and the button, so each way of submitting runs
    // the same calculation.
    auto submit = [this] { calculate(); };
    // The tile: the title, and under it the chosen day or a prompt.
    date_ = new QPushButton(body());
    date_->setObjectName("ovu-date");
    date_->setFlat(true);
    date_->setAutoDefault(false);
    date_->setCursor(Qt::PointingHandCursor);
    date_->setAccessibleName(QStringLiteral("Son adetin ilk günü"));
    auto* tile = new QHBoxLayout(date_);
    tile->setContentsMargins(4, 8, 4, 8);
    tile->setSpacing(12);
    tile->addWidget(calcIcon(QStringLiteral("event"), currentTheme().scheme.primary, 24, date_));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(calcLine(QStringLiteral("Son adetin ilk günü"), date_, 14, QFont::DemiBold));
    dateValue_ = calcNote(QStringLiteral("Tarih seçin"), date_, 13);
    dateValue_->setObjectName("ovu-date-value");
    texts->addWidget(dateValue_);
    tile->addLayout(texts, 1);
    // The icon and the texts cover the button and must let the mouse through for the tile to be
    // clickable. This has to follow the last child, since only existing children are found.
    for (QWidget* child : date_->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button's size hint leaves out the widgets in its layout, so the height is taken from
    // the layout itself, after the texts are in it.
    date_->setMinimumHeight(tile->sizeHint().height());
    date_->setMaximumWidth(520);
    connect(date_, &QPushButton::clicked, this, [this] { pickStartDate(); });
    column()->addWidget(date_);
    cycle_ = new CalcNumberField(
        {QStringLiteral("Ortalama döngü uzunluğu (gün)"),
         {},
         QStringLiteral("Bir adetin ilk gününden sonrakinin ilk gününe; 21–45 gün, çoğunlukla 28."),
         nullptr,
         false,
         submit,
         {},
         QStringLiteral("ovu-cycle")},
        body());
    // With this default and the 14 below, picking a date is enough for a first calculation.
    cycle_->input()->setText(QStringLiteral("28"));
    cycle_->setMaximumWidth(520);
    column()->addWidget(cycle_);
    auto* advanced = new CollapsibleSection(QStringLiteral("ovu-advanced"),
                                            QStringLiteral("Gelişmiş: luteal faz uzunluğu"), {}, body());
    luteal_ = new CalcNumberField(
        {QStringLiteral("Luteal faz (gün)"),
         {},
         QStringLiteral("Ovulasyondan adete kadar geçen süre; çoğu kadında 12–14 gün. Varsayılan 14."),
         nullptr,
         false,
         submit,
         {},
         QStringLiteral("ovu-luteal")});
    luteal_->input()->setText(QStringLiteral("14"));
    luteal_->setMaximumWidth(520);
    // calculate() reads this field whether the section is folded or not, so its value counts even
    // when the user never opens it.
    advanced->content()->addWidget(luteal_);
    column()->addWidget(advanced);
    auto* button = new CalcSubmitButton(submit);
    button->setObjectName("ovu-calc");
    column()->addWidget(button, 0, Qt::AlignLeft);
    addResultAreaAndFooter(
        QStringLiteral(
            "Bu bir tahmindir. Ovulasyon; düzensiz döngü, emzirme, hormonal yöntem, PKOS, stres ve "
            "hastalıktan etkilenir ve doğum kontrol yöntemi olarak KULLANILAMAZ. Kesinlik için ovulasyon "
            "testi (LH) veya bazal vücut sıcaklığı izlemi kullanılabilir. Adetin ilk günü döngünün 1. günü "
            "sayılır; 28 günlük döngüde ovulasyon adetten yaklaşık 14 gün sonra (döngünün 15. günü) "
            "beklenir. Verimli pencere, spermin 5 güne kadar canlı kalması nedeniyle ovulasyon günü dahil "
            "önceki 6 gündür."),
        calculatorInfo(CalculatorId::ovulasyon).sources);
    // Redraws with the new colours from the stored outcome. Calling calculate() here instead would
    // pull in inputs edited since the last result.
    whenThemeChanges(this, [this] { showState(); });
}

void OvulasyonScreen::pickStartDate() {
    // Read once, so the earliest and the latest day offered are based on the same date even if
    // midnight passes in between.
    const QDate today = Clock::today();
    // The picker opens on the day chosen before, or on today, and today is the latest day it is
    // given.
    const auto picked = pickDate(this, start_.value_or(today), ovulationEarliestPick(today), today,
                                 QStringLiteral("Son adetin ilk günü"));
    // A dismissed picker gives no date, and the earlier choice then stays as it is.
    if (picked) setStartDate(*picked);
}

// Keeps the stored date and the tile's text in step. It does not calculate, so a result already on
// screen still belongs to the previous date until the user submits.
void OvulasyonScreen::setStartDate(const QDate& date) {
    start_ = date;
    dateValue_->setText(ovulationDayLong(date));
}

void OvulasyonScreen::calculate() {
    blurFields();
    // The inputs go in as they are, including a date that may be unset. Judging them is left to
    // calculateOvulation(), which answers with either a message or a calculation.
    const auto outcome = calculateOvulation({start_, cycle_->text(), luteal_->text()}, Clock::now());
    // Each branch clears what the other one sets, so a message and a result are never shown
    // together, and an invalid input removes the old result.
    if (const auto* message = std::get_if<QString>(&outcome)) {
        error_ = *message;
        cycles_.reset();
    } else {
        const OvulationCalculation& c = std::get<OvulationCalculation>(outcome);
        error_.reset();
        // Kept apart from the field, so the strip and the range note still describe the shown
        // result when the user edits the length afterwards or the theme changes.
        shownCycleLength_ = c.cycleLength;
        cycles_ = c.cycles;
    }
    showState();
}

void OvulasyonScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    // Before the first calculation neither member is set, and the area stays empty.
    if (error_) {
        auto* box = new CalcErrorBox(*error_, false);
        box->setObjectName("ovu-error");
        area->addWidget(box);
    }
    if (!cycles_) return;
    // first() needs a list that is not empty, so a successful calculation has to supply at least
    // one cycle.
    const OvulationCycle& first = cycles_->first();
    area->addWidget(resultCard(first));
    // Both ends count as typical: 24 and 35 give no note, while 23 and 36 do. The note is only a
    // caution, and the estimate is shown all the same.
    if (shownCycleLength_ < 24 || shownCycleLength_ > 35) {
        QLabel* note =
            calcLine(QStringLiteral("Döngü uzunluğunuz tipik aralığın (24–35 gün) dışında; tahminin "
                                    "güvenilirliği düşer. Düzensiz veya çok kısa/uzun döngülerde bir "
                                    "hekime danışın."),
                     nullptr, 12.5, -1, QStringLiteral("ovu-irregular"));
        kit::setTextColor(note, currentTheme().scheme.error);
        area->addWidget(note);
    }
    area->addWidget(cycleStrip(first, shownCycleLength_));
    area->addWidget(nextCycles(*cycles_));
}

QWidget* OvulasyonScreen::resultCard(const OvulationCycle& c) {
    const QColor primary = currentTheme().scheme.primary;
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("ovu-result");
    QVBoxLayout* col = card->column();
    col->addWidget(resultRow(QStringLiteral("egg_alt"), primary, QStringLiteral("Tahmini ovulasyon günü"),
                             ovulationDayLong(c.ovulation) + QStringLiteral(" (döngünün ") +
                                 QString::number(c.ovulationDay) + QStringLiteral(". günü)"),
                             QStringLiteral("ovu-ovulation"), card));
    // The most fertile days are the tail of the window, so both ranges end on fertileEnd and
    // differ only in where they start.
    col->addWidget(resultRow(
        QStringLiteral("favorite"), currentTheme().fertileIcon, QStringLiteral("Verimli pencere (6 gün)"),
        ovulationRange(c.fertileStart, c.fertileEnd) + QStringLiteral(" · en verimli: ") +
            ovulationRange(c.peakStart, c.fertileEnd),
        QStringLiteral("ovu-fertile"), card));
    col->addWidget(resultRow(QStringLiteral("event"), primary, QStringLiteral("Bir sonraki adet (beklenen)"),
                             ovulationDayLong(c.nextPeriod), QStringLiteral("ovu-next"), card));
    // formatDayMonth() takes a date with a time, so the day is passed as its midnight.
    col->addWidget(resultRow(QStringLiteral("science"), primary, QStringLiteral("Gebelik testi için"),
                             QStringLiteral("adet gecikmesinin ilk günü (") +
                                 formatDayMonth(QDateTime(c.nextPeriod, QTime(0, 0))) +
                                 QStringLiteral(") ve sonrası"),
                             QStringLiteral("ovu-test"), card));
    col->addWidget(resultRow(QStringLiteral("child_friendly"), primary,
                             QStringLiteral("Bu döngüde gebelik olursa tahmini doğum"),
                             ovulationDayLong(c.dueDate), QStringLiteral("ovu-due"), card));
    return card;
}

// Draws days 1 to n as coloured squares with a legend under them. n must be the length the cycle
// was calculated with, or the coloured days would not fit the strip.
QWidget* OvulasyonScreen::cycleStrip(const OvulationCycle& c, int n) {
    const AppTheme& theme = currentTheme();
    const ColorScheme& s = theme.scheme;
    auto* box = new QWidget;
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(
        calcLine(QStringLiteral("Döngü şeridi (1–") + QString::number(n) + QStringLiteral(". gün)"), box, 14,
                 QFont::Bold));
    // Today's position in the cycle, counted from 1: on the first day the difference is 0 and the
    // result 1. It can exceed n when the period began long ago; then no square is framed and the
    // legend leaves out its key for today.
    const qint64 todayDay =
        daysBetween(QDateTime(c.cycleStart, QTime(0, 0)), QDateTime(Clock::today(), QTime(0, 0))) + 1;
    auto* strip = new QWidget(box);
    strip->setObjectName("ovu-strip");
    auto* grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int d = 1; d <= n; ++d) {
        QColor fill = s.surfaceContainerHigh;
        QColor ink = s.onSurface;
        // The distance from the ovulation day picks the colour. With ovulation on day 15, day 15
        // gets the primary colour, days 13 and 14 the peak colour and days 10 to 12 the fertile
        // colour, six days in all. The remaining days keep the neutral fill.
        if (d == c.ovulationDay) {
            fill = s.primary;
            ink = s.onPrimary;
        } else if (d >= c.ovulationDay - 2 && d < c.ovulationDay) {
            fill = theme.fertilePeak;
            ink = Qt::white;
        } else if (d >= c.ovulationDay - 5 && d < c.ovulationDay - 2) {
            fill = theme.fertileDay;
        }
        // Today is marked by a border instead of a fill, so it can coincide with a fertile day or
        // the ovulation day without hiding that colour.
        QLabel* day = square(QString::number(d), fill, ink,
                             d == todayDay ? std::optional<QColor>(s.error) : std::nullopt, strip);
        day->setObjectName(QStringLiteral("strip-%1").arg(d));
        // Days count from 1 and cells from 0: day 10 lands in row 0, column 9, and day 11 starts
        // row 1 at column 0.
        grid->addWidget(day, (d - 1) / kStripColumns, (d - 1) % kStripColumns);
    }
    // The stretch goes to the column after the last used one, which takes up the spare width and
    // keeps the squares together on the left.
    grid->setColumnStretch(kStripColumns, 1);
    col->addWidget(strip);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    // Adds a mark, its text and a gap to the legend. The marks have no text, so the ink colour
    // passed to square() has no visible effect.
    auto addKey = [&](QLabel* mark, const QString& text, const QString& key) {
        legend->addWidget(mark);
        QLabel* label = calcNote(text, box, 12);
        label->setObjectName(key);
        legend->addWidget(label);
        legend->addSpacing(8);
    };
    addKey(square({}, s.primary, Qt::white, std::nullopt, box, 12), QStringLiteral("Ovulasyon"),
           QStringLiteral("ovu-legend-ovulation"));
    addKey(square({}, theme.fertilePeak, Qt::white, std::nullopt, box, 12), QStringLiteral("En verimli"),
           QStringLiteral("ovu-legend-peak"));
    addKey(square({}, theme.fertileDay, Qt::white, std::nullopt, box, 12), QStringLiteral("Verimli"),
           QStringLiteral("ovu-legend-fertile"));
    // The key for today appears under the same condition as the framed square, so the legend does
    // not explain a mark that is not there.
    if (todayDay >= 1 && todayDay <= n)
        addKey(square({}, Qt::transparent, Qt::white, s.error, box, 12), QStringLiteral("Bugün"),
               QStringLiteral("ovu-legend-today"));
    legend->addStretch(1);
    col->addLayout(legend);
    return box;
}

// Lists each calculated cycle on a line of its own, beginning with the one shown in the result
// card.
QWidget* OvulasyonScreen::nextCycles(const QList<OvulationCycle>& cycles) {
    auto* card = new CalcResultCard(std::nullopt, 1, 12);
    card->setObjectName("ovu-cycles");
    card->column()->addWidget(calcLine(QStringLiteral("Sonraki döngüler"), card, 14, QFont::Bold));
    // Writes the day and the month name without the year, to keep each line short.
    auto dayMonth = [](const QDate& d) {
        return QString::number(d.day()) + QStringLiteral(" ") + trMonthName(d.month());
    };
    for (int k = 0; k < cycles.size(); ++k) {
        const OvulationCycle& c = cycles[k];
        // The visible number starts at 1 while the key starts at 0, so the first cycle reads as
        // number 1 and has the key cycle-0.
        card->column()->addWidget(calcLine(QString::number(k + 1) + QStringLiteral(". döngü · adet ") +
                                               dayMonth(c.cycleStart) + QStringLiteral(" · ovulasyon ") +
                                               dayMonth(c.ovulation) + QStringLiteral(" · verimli ") +
                                               ovulationRange(c.fertileStart, c.fertileEnd),
                                           card, 13.5, -1, QStringLiteral("cycle-%1").arg(k)));
    }
    return card;
}

}  // namespace davo
