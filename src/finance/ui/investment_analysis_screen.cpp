/*
 * Shows what the recorded investments amount to: how long the liquid part would last, how net
 * worth has moved, how the value is spread, what was gained and which prices are old. The
 * constructor reads investments, expenses and net worth history once into members. rebuild() then
 * lays out the sections from those members, at first and after each theme change, so a repaint
 * needs no storage. The calculations come from the finance functions; the code here chooses
 * wording, colours and which sections appear.
 */
#include "finance/ui/investment_analysis_screen.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "business/expense.h"
#include "core/box_store.h"
#include "core/user_text.h"
#include "finance/investment_analysis.h"
#include "finance/net_worth_history_repository.h"
#include "finance/ui/charts/finance_charts.h"
#include "finance/ui/net_worth_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/month_key.h"
#include "utils/tr_date.h"

namespace davo {

// Wraps round after eight colours, so index 8 has the colour of index 0. The second step handles
// negative numbers, whose remainder in C++ is negative: −1 % 8 is −1, plus 8 is 7, the last
// colour. Without it the list would be read out of range.
QColor allocationColor(int index) {
    static const QList<QColor> colors{QColor(0x1E, 0x88, 0xE5), QColor(0x43, 0xA0, 0x47),
                                      QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA),
                                      QColor(0xE5, 0x39, 0x35), QColor(0x00, 0x89, 0x7B),
                                      QColor(0x6D, 0x4C, 0x41), QColor(0x54, 0x6E, 0x7A)};
    return colors[((index % 8) + 8) % 8];
}

namespace {

// A card's heading: the icon in the card's tone, the text in the palette's colour.
QWidget* iconHeading(QWidget* parent, const QString& icon, const QString& text, const QColor& color,
                     const QString& key) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Only the icon carries the tone; the empty QColor passed for the text below leaves that in
    // the palette's colour.
    row->addWidget(kit::iconLabel(box, icon, color, 22));
    auto* label = tintedText(text, QColor(), box, 1.05, true);
    label->setObjectName(key);
    row->addWidget(label, 1);
    return box;
}

// A label with an optional muted line below it and an amount at the end (`_Satir`).
QWidget* amountRow(QWidget* parent, const QString& label, const QString& below, double amount, bool bold,
                   const QString& key) {
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(tintedText(label, QColor(), box, 1.0, bold));
    if (!below.isEmpty()) texts->addWidget(tintedText(below, currentTheme().mutedText, box, 0.85));
    // The texts take the free width, which pushes the amount to the end of the row.
    row->addLayout(texts, 1);
    auto* value = tintedText(formatMoneyDisplay(amount), QColor(), box, 1.0, bold);
    value->setWordWrap(false);
    // The row and its amount can both be found by name: "likidite-toplam" is the row and
    // "likidite-toplam-tutar" the figure in it.
    value->setObjectName(key + QStringLiteral("-tutar"));
    row->addWidget(value, 0, Qt::AlignVCenter);
    return box;
}

}  // namespace

// Data is loaded here and nowhere else in this class, so changes made while the screen is open
// show only in a newly opened one. The reads come before the first rebuild(), which depends on
// them.
InvestmentAnalysisScreen::InvestmentAnalysisScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("yatirim-analizi");
    page_ = new ScreenPage(QStringLiteral("Yatırım Analizi"), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    column_ = page_->column();
    column_->setSpacing(10);
    // One try covers the three reads, in order. If the expenses fail, the investments already read
    // are kept and the history is not read at all; the screen is still built from what there is.
    try {
        items_ = InvestmentRepository().all();
        // Expenses and history are optional here: when a box is not open its read is skipped and
        // the member keeps its initial value, while the analysis of the investments goes on.
        if (BoxStore::isBoxOpen(ExpenseRepository::kBox))
            monthlyExpense_ = averageMonthlyExpense(ExpenseRepository().all());
        if (BoxStore::isBoxOpen(NetWorthHistoryRepository::kBox)) series_ = NetWorthHistoryRepository().all();
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Veriler okunamadı"));
    }
    // The colours are baked into labels, style sheets and charts when they are made, so a new
    // theme needs new widgets.
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
}

// Clears the column and fills it from the loaded members. The cushion, course and allocation come
// first; returns and old prices add themselves only when they have rows.
void InvestmentAnalysisScreen::rebuild() {
    clearLayout(column_);
    QWidget* host = page_->body();
    // An empty allocation means there is nothing to analyse, so the message stands alone and even
    // the net worth course is left out.
    if (investmentAllocation(items_).isEmpty()) {
        auto* empty = tintedText(QStringLiteral("Analiz için değeri girilmiş en az bir varlık gerekiyor."),
                                 currentTheme().mutedText, host);
        empty->setObjectName("analiz-bos");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(16, 48, 16, 48);
        column_->addWidget(empty);
        column_->addStretch(1);
        return;
    }
    column_->addWidget(cushionCard(host));
    // A course needs two points. The test also guards courseCard(), which uses the overall change
    // without checking that there is one.
    if (series_.size() >= 2) column_->addWidget(courseCard(host));
    addAllocation(host);
    addReturns(host);
    addStale(host);
    column_->addStretch(1);
}

// The cushion is measured in months of average expense. When that cannot be worked out, months is
// empty: the card turns neutral and says why, but the amounts below are still shown because they
// do not depend on the expenses.
QWidget* InvestmentAnalysisScreen::cushionCard(QWidget* parent) {
    const AppTheme& t = currentTheme();
    const LiquidityCushion cushion = computeLiquidityCushion(items_, monthlyExpense_);
    const std::optional<double> months = cushion.months();
    // Three tones: neutral without a month count, good from kCushionMonths upwards, a warning
    // below it. Exactly kCushionMonths already counts as good.
    const QColor tone =
        !months ? t.scheme.onSurfaceVariant : (*months >= kCushionMonths ? t.status.ok : t.status.warn);
    QFrame* box = homeCard(parent, QStringLiteral("likidite-karti"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    col->addWidget(iconHeading(box, QStringLiteral("water_drop"), QStringLiteral("Likidite yastığı"), tone,
                               QStringLiteral("likidite-baslik")));
    const QString sentence =
        months ? QStringLiteral("Hızlı nakde çevrilebilir varlığınız ") + formatFixed(*months, 1) +
                     QStringLiteral(" aylık gideri karşılar.")
               : QStringLiteral(
                     "Aylık gideriniz bilinmediği için \"kaç ay\" hesaplanamıyor. Giderler bölümüne kayıt "
                     "girince burada görünür.");
    auto* text = tintedText(sentence, tone, box);
    text->setObjectName("likidite-metin");
    col->addWidget(text);
    col->addWidget(amountRow(box, QStringLiteral("Gün içinde nakde çevrilebilir"),
                             QStringLiteral("Mevduat, döviz, altın"), cushion.immediate, false,
                             QStringLiteral("likidite-aninda")));
    col->addWidget(amountRow(box, QStringLiteral("Birkaç iş gününde"), QStringLiteral("Hisse, fon"),
                             cushion.shortTerm, false, QStringLiteral("likidite-kisa")));
    col->addWidget(kit::divider(box, t.scheme.outlineVariant));
    // The total is the sum of the two rows above and nothing else. With 40,000 available within
    // the day and 20,000 within some days it shows 60,000, whatever property or vehicles are
    // recorded.
    col->addWidget(amountRow(box, QStringLiteral("Toplam"), QString(), cushion.immediate + cushion.shortTerm,
                             true, QStringLiteral("likidite-toplam")));
    QString note =
        QStringLiteral("Taşınmaz ve araç bu toplama GİRMEZ: satışı aylar sürer, acil nakit sayılmaz.");
    // The advice is added only for a thin cushion, and its figure comes from the same constant as
    // the tone, so changing the constant changes both.
    if (cushion.isThin())
        note += QStringLiteral(" Yaygın öneri en az ") + formatFixed(kCushionMonths, 0) +
                QStringLiteral(" aylık giderdir.");
    auto* noteLabel = tintedText(note, t.mutedText, box, 0.85);
    noteLabel->setObjectName("likidite-not");
    col->addWidget(noteLabel);
    return box;
}

// Must be called with at least two snapshots in series_, as rebuild() does, because the optional
// change is dereferenced at once. One tone, taken from the direction of the change, colours the
// icon, the sentence and the curve.
QWidget* InvestmentAnalysisScreen::courseCard(QWidget* parent) {
    const AppTheme& t = currentTheme();
    const NetWorthChange change = *overallChange(series_);
    // No change at all counts as up, so a flat course is shown in the good tone with a plus before
    // its zero.
    const bool up = change.change >= 0;
    const QColor tone = up ? t.status.ok : t.scheme.error;
    QFrame* box = homeCard(parent, QStringLiteral("seyir-karti"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 14, 16, 14);
    col->setSpacing(6);
    col->addWidget(iconHeading(box, up ? QStringLiteral("trending_up") : QStringLiteral("trending_down"),
                               QStringLiteral("Net değer seyri"), tone, QStringLiteral("seyir-baslik")));
    const QString sign = up ? QStringLiteral("+") : QString();
    QString line = monthKey(change.firstMonth) + QStringLiteral(" → ") + monthKey(change.lastMonth) +
                   QStringLiteral(": ") + sign + formatMoneyDisplay(change.change);
    if (change.percent) line += QStringLiteral(" (") + sign + percentText(*change.percent) + QLatin1Char(')');
    auto* lineLabel = tintedText(line, tone, box, 1.0, true);
    lineLabel->setObjectName("seyir-degisim");
    col->addWidget(lineLabel);
    // The amount is still given when there is no percentage, and this line tells the reader why
    // the brackets are absent.
    if (!change.percent) {
        auto* why =
            tintedText(QStringLiteral("Başlangıç net değeri sıfır ya da eksi olduğu için yüzde verilmiyor."),
                       t.mutedText, box, 0.85);
        why->setObjectName("seyir-yuzde-yok");
        col->addWidget(why);
    }

    QList<double> nets;
    // The curve follows the order of series_, one point per snapshot. Points are spaced by
    // position and not by date, so a month without a snapshot leaves no gap.
    for (const NetWorthSnapshot& snapshot : series_) nets << snapshot.net();
    QWidget* view = charts::lineChart(nets, tone, t.mutedText, 160, box);
    view->setObjectName("seyir-grafik");
    col->addWidget(view);
    auto* note =
        tintedText(QString::number(series_.size()) +
                       QStringLiteral(" aylık kayıt. Anlık görüntü ayda bir alınır; geçmiş geriye dönük "
                                      "hesaplanamaz, o yüzden seri ancak bundan sonra uzar."),
                   t.mutedText, box, 0.85);
    note->setObjectName("seyir-not");
    col->addWidget(note);
    return box;
}

// Ring and legend are built from the same list in the same order, and both ask allocationColor()
// for the colour of position i. That shared index is what ties a swatch to its section, so sorting
// or filtering one of them alone would break the match.
void InvestmentAnalysisScreen::addAllocation(QWidget* parent) {
    const AppTheme& t = currentTheme();
    const QList<AllocationSlice> slices = investmentAllocation(items_);
    column_->addWidget(new SectionHeader(QStringLiteral("Varlık dağılımı"), parent));

    QList<charts::RingSection> sections;
    // A share that gets no ring label becomes an empty string, which ringChart() takes as a
    // section without a label. The legend still gives its share.
    for (int i = 0; i < slices.size(); ++i)
        sections.append(
            {slices[i].value, allocationColor(i), allocationRingLabel(slices[i].share).value_or(QString())});
    QWidget* view = charts::ringChart(sections, t.scheme.surface, 220, parent);
    view->setObjectName("dagilim-halka");
    column_->addWidget(view);

    auto* legend = new QWidget(parent);
    legend->setObjectName("dagilim-lejant");
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(4, 0, 4, 0);
    rows->setSpacing(4);
    for (int i = 0; i < slices.size(); ++i) {
        const AllocationSlice& s = slices[i];
        auto* row = new QWidget(legend);
        // The name is built from the kind, so a legend row can be found whatever its position in
        // the order.
        row->setObjectName(QStringLiteral("dagilim-") + investmentKindName(s.kind));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* swatch = new QLabel(row);
        swatch->setFixedSize(12, 12);
        swatch->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(allocationColor(i).name()));
        line->addWidget(swatch, 0, Qt::AlignVCenter);
        auto* name = tintedText(
            investmentKindLabel(s.kind) + QStringLiteral("  (") + QString::number(s.count) + QLatin1Char(')'),
            QColor(), row);
        name->setObjectName("dagilim-ad");
        line->addWidget(name, 1);
        auto* share = tintedText(allocationShareText(s.share), t.mutedText, row);
        share->setObjectName("dagilim-pay");
        share->setWordWrap(false);
        line->addWidget(share);
        // The value is scaled by 100 and rounded to whole cents before it is formatted: 12.5
        // becomes 1250 cents. The currency is added here by hand.
        auto* value =
            tintedText(formatMoneyFromCents(roundScaledHalfAway(s.value, 100)) + QStringLiteral(" TL"),
                       QColor(), row, 1.0, true);
        value->setObjectName("dagilim-tutar");
        value->setWordWrap(false);
        line->addWidget(value);
        rows->addWidget(row);
    }
    column_->addWidget(legend);
}

// Adds the portfolio total and then a row for each investment that has a return. Without any
// return even the heading is left out.
void InvestmentAnalysisScreen::addReturns(QWidget* parent) {
    const QList<InvestmentReturn> returns = investmentReturns(items_);
    if (returns.isEmpty()) return;
    const AppTheme& t = currentTheme();
    column_->addWidget(new SectionHeader(QStringLiteral("Getiri"), parent));
    const PortfolioReturn p = portfolioReturn(items_);
    // A gain of exactly zero takes the good tone and a plus sign, here and in the rows below.
    const QColor edge = p.gain >= 0 ? t.status.ok : t.scheme.error;
    auto* box = new QFrame(parent);
    box->setObjectName("portfoy-getiri");
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one frame. QLabel is itself a QFrame, so a rule without the name
    // would draw the border round every label inside as well. The object name set above has to
    // stay the same as the one in the selector.
    box->setStyleSheet(
        QStringLiteral("QFrame#portfoy-getiri { border: 1px solid %1; border-left: 4px solid %2; "
                       "border-radius: 8px; }")
            .arg(t.scheme.outlineVariant.name(), edge.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 10, 14, 10);
    col->setSpacing(4);
    auto* totals = tintedText(QStringLiteral("Alış ") + formatMoneyDisplay(p.totalPurchase) +
                                  QStringLiteral(" → bugün ") + formatMoneyDisplay(p.totalCurrent),
                              QColor(), box);
    totals->setObjectName("portfoy-toplamlar");
    col->addWidget(totals);
    QString gain = (p.gain >= 0 ? QStringLiteral("+") : QString()) + formatMoneyDisplay(p.gain);
    if (p.percent) gain += QStringLiteral("  (") + percentText(*p.percent) + QLatin1Char(')');
    auto* gainLabel = tintedText(gain, edge, box, 1.5, true);
    gainLabel->setObjectName("portfoy-kazanc");
    col->addWidget(gainLabel);
    // Tells how many investments the totals cover, since they can be fewer than those in the
    // allocation above.
    auto* counted = tintedText(QStringLiteral("Yalnız alış tutarı girilmiş ") + QString::number(p.counted) +
                                   QStringLiteral(" varlık sayıldı."),
                               t.mutedText, box, 0.85);
    counted->setObjectName("portfoy-sayi");
    col->addWidget(counted);
    column_->addWidget(box);

    for (const InvestmentReturn& r : returns) {
        const QColor tone = r.gain >= 0 ? t.status.ok : t.scheme.error;
        auto* row = new QWidget(parent);
        // Carries the investment's id, because titles may repeat. The labels inside share their
        // names across rows and have to be looked up within a row.
        row->setObjectName(QStringLiteral("getiri-") + r.investment.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        auto* left = new QVBoxLayout();
        left->setSpacing(0);
        left->addWidget(tintedText(r.investment.title, QColor(), row, 1.0, true));
        left->addWidget(tintedText(investmentKindLabel(r.investment.kind), t.mutedText, row, 0.85));
        line->addLayout(left, 1);
        auto* right = new QVBoxLayout();
        right->setSpacing(0);
        auto* amount =
            tintedText((r.gain >= 0 ? QStringLiteral("+") : QString()) + formatMoneyDisplay(r.gain), tone,
                       row, 1.0, true);
        amount->setObjectName("getiri-tutar");
        amount->setAlignment(Qt::AlignRight);
        amount->setWordWrap(false);
        right->addWidget(amount);
        // A return may have a gain but no percentage; the row then shows the amount alone.
        if (r.percent) {
            auto* percent = tintedText(percentText(*r.percent), tone, row, 0.85);
            percent->setObjectName("getiri-yuzde");
            percent->setAlignment(Qt::AlignRight);
            right->addWidget(percent);
        }
        line->addLayout(right);
        column_->addWidget(row);
    }
}

// Lists the investments whose valuation is too old, judged against the application's clock.
// Nothing is fetched here; the text sends the user to the screen that can refresh the prices. With
// no such investment the section does not appear.
void InvestmentAnalysisScreen::addStale(QWidget* parent) {
    const QList<Investment> stale = staleValuations(items_, Clock::now());
    if (stale.isEmpty()) return;
    const AppTheme& t = currentTheme();
    column_->addWidget(new SectionHeader(QStringLiteral("Fiyatı eskimiş"), parent));
    auto* intro =
        tintedText(QStringLiteral("Bu varlıkların değeri piyasadan çekilebilir ama bir haftadan eski. "
                                  "Yatırımlarım ekranındaki yenile düğmesiyle güncelleyin."),
                   t.mutedText, parent, 0.9);
    intro->setObjectName("eskimis-aciklama");
    column_->addWidget(intro);
    for (const Investment& i : stale) {
        auto* row = new QWidget(parent);
        row->setObjectName(QStringLiteral("eskimis-") + i.id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 2, 4, 2);
        line->setSpacing(8);
        line->addWidget(kit::iconLabel(row, QStringLiteral("schedule"), t.status.warn, 18));
        line->addWidget(tintedText(i.title, QColor(), row), 1);
        auto* when =
            tintedText(i.valuedAt ? formatDateShort(*i.valuedAt) : QStringLiteral("hiç"), t.mutedText, row);
        when->setObjectName("eskimis-tarih");
        when->setWordWrap(false);
        line->addWidget(when);
        column_->addWidget(row);
    }
}

}  // namespace davo
