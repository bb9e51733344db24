/*
 * Takes a loan's amount, term, rate, taxes and fees, and shows the cost summary with a payment
 * table. calculate() copies the form into a LoanForm, readLoanForm() turns it into either a
 * message or numbers, and calculateLoan() works on the numbers. The input, fees and result of the
 * last success are kept together, and showState() draws both cards from them. Changing a control
 * afterwards affects only the next calculation, so the cards keep describing the loan they were
 * computed for.
 */
#include "calculators/ui/kredi_hesaplama_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "calculators/calculator_catalog.h"
#include "calculators/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/primitives.h"
#include "ui/kit/segmented_choice.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Shortcuts in months that fill the term field; other terms can still be typed.
const int kTermChoices[] = {6, 12, 24, 36, 48, 60};

QString rateLabel(LoanRateBasis basis) {
    return basis == LoanRateBasis::monthly ? QStringLiteral("Aylık faiz (%)")
                                           : QStringLiteral("Yıllık faiz (%)");
}

// The examples follow Turkish notation, where the comma marks decimals and the dot groups
// thousands: 1,5 is one and a half percent, 1.500 is fifteen hundred lira.
QString feeHint(FeeValueMode mode) {
    return mode == FeeValueMode::percent ? QStringLiteral("örn. 1,5") : QStringLiteral("örn. 1.500");
}

// Turns lira into whole kuruş before formatting, so 1234.567 becomes 123457 kuruş. The currency
// sign is left to the caller: the fee rows add TL, the table cells do not.
QString cents(double amount) {
    return formatMoneyFromCents(roundScaledHalfAway(amount, 100.0));
}

// One line of large text that takes a smaller size where the width is short of it.
class FittedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A zero minimum width lets the layout make the label narrower than its text. With QLabel's
    // own hint the text would hold the card open and the shrinking in paintEvent() would not come
    // into play.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Scales the font by available width over text width: text of 30 pt that needs 400 px but has
    // 300 px is drawn at 30 × 300 / 400 = 22.5 pt. Below 6 pt it stops shrinking. Only the
    // painter's copy of the font changes, so each repaint measures from the full size and the text
    // grows back when the window widens.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont f = font();
        const int wide = fontMetrics().horizontalAdvance(text());
        if (wide > contentsRect().width() && wide > 0)
            f.setPointSizeF(std::max(6.0, f.pointSizeF() * contentsRect().width() / wide));
        painter.setFont(f);
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, text());
    }
};

// The border rule names the object because the table inside is a QFrame too and would otherwise
// get a border of its own.
QFrame* scheduleFrame(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName("loan-schedule");
    const ColorScheme& s = currentTheme().scheme;
    card->setStyleSheet(QStringLiteral("QFrame#loan-schedule { border: 1px solid %1; border-radius: 14px; }")
                            .arg(calcCss(s.outlineVariant)));
    return card;
}

}  // namespace

KrediHesaplamaScreen::KrediHesaplamaScreen(QWidget* parent)
    : CalculatorPage(QString(tool_titles::kLoanCalculation), parent) {
    setObjectName("kredi-hesaplama-screen");
    const QDate today = Clock::today();
    // Proposes the same day next month. The month passed is 13 in December, and the day may not
    // exist, as with 31 January and February; clampedMonthDay() has to settle both.
    firstDue_ = clampedMonthDay(today.year(), today.month() + 1, today.day()).date();
    auto submit = [this] { calculate(); };
    // Shortens the positional field description for this form. It captures locals by reference, so
    // it may be used only inside the constructor.
    auto field = [&](const QString& label, const QString& hint, bool decimal, const QString& key,
                     const QString& helper = {}) {
        return new CalcNumberField({label, hint, helper, nullptr, decimal, submit, {}, key}, body());
    };

    amount_ = field(QStringLiteral("Kredi tutarı (TL)"), QStringLiteral("örn. 250.000"), true,
                    QStringLiteral("loan-amount"));
    column()->addWidget(amount_);
    auto* termRow = new CalcFieldRow(body());
    term_ = field(QStringLiteral("Vade (ay)"), {}, false, QStringLiteral("loan-term"));
    // A starting term of 12 leaves the amount and the rate as the main values to type.
    term_->input()->setText(QStringLiteral("12"));
    rate_ = field(rateLabel(basis_), QStringLiteral("örn. 3,29"), true, QStringLiteral("loan-rate"));
    termRow->add(term_);
    termRow->add(rate_);
    column()->addWidget(termRow);

    auto* chips = new QWidget(body());
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(6);
    // A chip only writes its number into the term field; the result changes when the user submits.
    // Each handler captures its own copy of months, as the loop variable is gone by the time of a
    // click.
    for (int months : kTermChoices) {
        auto* chip = new QPushButton(QString::number(months) + QStringLiteral(" ay"), chips);
        chip->setObjectName(QStringLiteral("term-%1").arg(months));
        setRole(chip, "outlined");
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumWidth(0);
        chip->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 8px; }"));
        connect(chip, &QPushButton::clicked, this,
                [this, months] { term_->input()->setText(QString::number(months)); });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    column()->addWidget(chips);

    // The control starts on index 0, monthly, while the rate label above was made from basis_, so
    // the initial basis_ has to be monthly for the two to agree.
    auto* basis =
        new SegmentedChoice(QStringLiteral("loan-basis"),
                            {QStringLiteral("Aylık faiz"), QStringLiteral("Yıllık faiz")}, 0, false, body());
    basis->onChosen([this](int i) { setRateBasis(i == 0 ? LoanRateBasis::monthly : LoanRateBasis::annual); });
    column()->addWidget(basis);
    auto* plan = new SegmentedChoice(QStringLiteral("loan-plan"),
                                     {
                                         QStringLiteral("Eşit taksit"),
                                         QStringLiteral("Eşit anapara"),
                                     },
                                     0, false, body());
    // Only the next calculation reads the plan; the shown result stays as it is.
    plan->onChosen(
        [this](int i) { plan_ = i == 0 ? LoanPlanType::equalInstallment : LoanPlanType::equalPrincipal; });
    column()->addWidget(plan);

    auto* extras = new CollapsibleSection(
        QStringLiteral("loan-extras"), QStringLiteral("Vergi ve masraflar (isteğe bağlı)"),
        QStringLiteral("Boş bırakılırsa 0 kabul edilir; bankanın teklifindeki değerleri girin."), body());
    auto* taxRow = new CalcFieldRow(extras);
    kkdf_ = field(QStringLiteral("KKDF (%)"), QStringLiteral("tüketici 15 / ticari 0"), true,
                  QStringLiteral("loan-kkdf"));
    bsmv_ = field(QStringLiteral("BSMV (%)"), QStringLiteral("tüketici 15 / ticari 5"), true,
                  QStringLiteral("loan-bsmv"));
    taxRow->add(kkdf_);
    taxRow->add(bsmv_);
    extras->content()->addWidget(taxRow);
    extras->content()->addWidget(
        calcLine(QStringLiteral("Banka tarafından alınan masraflar"), extras, 14, QFont::Bold));
    // The index i ties together the row of the fee table, the text field and the mode, here and
    // again in calculate(). The stored mode, the hint and the switch all start from the same
    // defaultMode, so they agree before the first click.
    for (int i = 0; i < kLoanFeeCount; ++i) {
        const LoanFeeDef& def = loanFeeTable()[i];
        feeModes_[i] = def.defaultMode;
        auto* row = new QWidget(extras);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        fees_[i] =
            field(def.label, feeHint(def.defaultMode), true, QStringLiteral("loan-fee-") + def.key, def.note);
        // field() parents everything to the page body, but a fee field belongs to its own row
        // beside the mode switch.
        fees_[i]->setParent(row);
        rowLayout->addWidget(fees_[i], 1);
        auto* mode = new SegmentedChoice(QStringLiteral("loan-fee-mode-") + def.key,
                                         {QStringLiteral("TL"), QStringLiteral("%")},
                                         def.defaultMode == FeeValueMode::amount ? 0 : 1, true, row);
        mode->onChosen(
            [this, i](int m) { setFeeMode(i, m == 0 ? FeeValueMode::amount : FeeValueMode::percent); });
        // Level with the input, below the field's label.
        rowLayout->addWidget(mode, 0, Qt::AlignTop);
        mode->setContentsMargins(0, 26, 0, 0);
        extras->content()->addWidget(row);
    }
    column()->addWidget(extras);

    firstDueLine_ =
        new CalcDateLine(QStringLiteral("loan-first-date"), QStringLiteral("İlk taksit tarihi"), body());
    connect(firstDueLine_, &QPushButton::clicked, this, [this] { pickFirstDueDate(); });
    column()->addWidget(firstDueLine_);
    // Shows the date computed at the top of the constructor; it has to wait until here because
    // setFirstDueDate() writes to the date line.
    setFirstDueDate(firstDue_);

    auto* button = new CalcSubmitButton(submit);
    button->setObjectName("loan-calc");
    column()->addWidget(button, 0, Qt::AlignLeft);

    addResultAreaAndFooter(
        QStringLiteral(
            "Bu araç tahmini bir hesaptır; bankanın teklifi ve kredi sözleşmesi esastır. Gerçek faiz, "
            "vergi ve masraflar kampanya, sigorta ve ödeme günü gibi etkenlere göre değişebilir. "
            "Yıllık maliyet oranı, masraflar dahil aylık nakit akışlarının iç verim oranının bileşik "
            "yıllığa çevrilmesiyle bulunur."),
        calculatorInfo(CalculatorId::kredi).sources);
    // Both cards take their colours from the theme while being built, so a theme change rebuilds
    // them from the stored result without reading the form again.
    whenThemeChanges(this, [this] { showState(); });
}

// The only place that changes the date once the line exists, which keeps the stored value and the
// shown text equal. Midnight is added just because the formatter takes a date with a time.
void KrediHesaplamaScreen::setFirstDueDate(const QDate& date) {
    firstDue_ = date;
    firstDueLine_->setValue(formatDateLong(QDateTime(date, QTime(0, 0))));
}

// Offers whole calendar years, from the start of last year to the end of the fifth year ahead: in
// 2025 that is 1 January 2024 to 31 December 2030. If no date comes back, the current one stays.
void KrediHesaplamaScreen::pickFirstDueDate() {
    const int year = Clock::today().year();
    const auto picked = pickDate(this, firstDue_, QDate(year - 1, 1, 1), QDate(year + 5, 12, 31),
                                 QStringLiteral("İlk taksit tarihi"));
    if (picked) setFirstDueDate(*picked);
}

// Only the label and the meaning of the number change. A typed 3,29 stays in the field and is read
// as a yearly rate after a switch to annual.
void KrediHesaplamaScreen::setRateBasis(LoanRateBasis basis) {
    basis_ = basis;
    rate_->setLabel(rateLabel(basis));
}

// fee is an index into the fee arrays and is not checked, so it must lie from 0 to kLoanFeeCount -
// 1. The typed text stays and is read under the new mode at the next calculation.
void KrediHesaplamaScreen::setFeeMode(int fee, FeeValueMode mode) {
    feeModes_[fee] = mode;
    fees_[fee]->setHint(feeHint(mode));
}

// Hands over the fields as text together with the choices held in members, and leaves parsing and
// checking to readLoanForm(). Afterwards either the error or the result is replaced and the other
// is cleared, so the two are not shown together.
void KrediHesaplamaScreen::calculate() {
    blurFields();
    LoanForm form;
    form.amount = amount_->text();
    form.term = term_->text();
    form.rate = rate_->text();
    form.kkdf = kkdf_->text();
    form.bsmv = bsmv_->text();
    for (int i = 0; i < kLoanFeeCount; ++i) form.feeTexts[i] = fees_[i]->text();
    form.feeModes = feeModes_;
    form.rateBasis = basis_;
    form.planType = plan_;
    form.firstDueDate = firstDue_;
    const auto outcome = readLoanForm(form);
    if (const auto* message = std::get_if<QString>(&outcome)) {
        // The fees of the last success stay, unseen without a result.
        error_ = *message;
        result_.reset();
    } else {
        // A reference into outcome, which stays alive to the end of the function; the parts needed
        // later are copied into members.
        const auto& reading = std::get<LoanFormReading>(outcome);
        error_.reset();
        // Kept because the result card asks which plan was calculated, and plan_ may have been
        // switched since.
        lastInput_ = reading.input;
        result_ = calculateLoan(reading.input);
        feeItems_ = reading.fees;
    }
    showState();
}

// Rebuilds the whole result area from the stored state, so it can be called at any time after
// construction. With neither an error nor a result the area stays empty.
void KrediHesaplamaScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        auto* box = new CalcErrorBox(*error_, false);
        box->setObjectName("loan-error");
        area->addWidget(box);
    }
    // resultCard() dereferences lastInput_ without a check, so both values must be present.
    if (result_ && lastInput_) {
        area->addWidget(resultCard(*result_));
        area->addWidget(scheduleCard(*result_));
    }
}

QWidget* KrediHesaplamaScreen::resultCard(const LoanResult& r) const {
    auto* card = new CalcResultCard(std::nullopt, 1.5, 16);
    card->setObjectName("loan-result");
    QVBoxLayout* col = card->column();
    // Read from the calculated input, not from plan_, so a later change of the switch cannot
    // relabel an old result when the theme changes.
    const bool equalPrincipal = lastInput_->planType == LoanPlanType::equalPrincipal;
    auto* heading =
        calcLine(equalPrincipal ? QStringLiteral("İlk taksit → son taksit") : QStringLiteral("Aylık taksit"),
                 card, 14, QFont::DemiBold);
    kit::setTextColor(heading, currentTheme().scheme.onSurfaceVariant);
    col->addWidget(heading);
    // Equal instalments need one figure. With equal principal the payments fall as the debt
    // shrinks: 12,000 TL over 12 months at 2 % a month without tax starts at 1,000 + 240 = 1,240
    // and ends at 1,000 + 20 = 1,020. The two amounts side by side can be wide, hence the fitted
    // label.
    auto* payment = new FittedLabel(
        equalPrincipal
            ? formatMoneyDisplay(r.firstPayment) + QStringLiteral(" → ") + formatMoneyDisplay(r.lastPayment)
            : formatMoneyDisplay(r.firstPayment),
        card);
    payment->setObjectName("loan-payment");
    setCalcFont(payment, 30, QFont::ExtraBold);
    kit::setTextColor(payment, currentTheme().scheme.primary);
    col->addWidget(payment);
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));

    auto money = [](double v) { return formatMoneyDisplay(v); };
    col->addWidget(calcResultRow(QStringLiteral("Toplam geri ödeme"), money(r.totalPaid), card,
                                 QStringLiteral("loan-total")));
    col->addWidget(calcResultRow(QStringLiteral("Toplam faiz (vergiler dahil)"), money(r.totalInterest), card,
                                 QStringLiteral("loan-interest")));
    // A part of the interest line above, not an addition to it; the indented label marks that, and
    // without tax the row is left out.
    if (r.taxInInterest > 0)
        col->addWidget(calcResultRow(QStringLiteral("   bunun KKDF + BSMV payı"), money(r.taxInInterest),
                                     card, QStringLiteral("loan-tax")));
    // The items come from the same form reading as the result, so they belong to the total below
    // them. With no items the total row is omitted too.
    if (!feeItems_.isEmpty()) {
        for (const LoanFeeItem& fee : feeItems_)
            col->addWidget(calcResultRow(QStringLiteral("   ") + fee.label,
                                         cents(fee.amount) + QStringLiteral(" TL"), card,
                                         QStringLiteral("loan-fee-item-") + fee.label));
        col->addWidget(calcResultRow(QStringLiteral("Toplam masraf"), money(r.feesTotal), card,
                                     QStringLiteral("loan-fees-total")));
    }
    col->addWidget(calcResultRow(QStringLiteral("Ele geçen tutar"), money(r.netProceeds), card,
                                 QStringLiteral("loan-net")));
    col->addWidget(calcResultRow(QStringLiteral("Toplam maliyet (faiz + masraf)"), money(r.totalCost), card,
                                 QStringLiteral("loan-cost"), true));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    // The three rates build on each other: the monthly rate with taxes, the same rate compounded
    // over a year, and the yearly cost with fees included. Compounding matters: 3 % a month is
    // 1.03^12 - 1 = 42.58 % a year, not 36 %.
    col->addWidget(calcResultRow(QStringLiteral("Efektif aylık faiz (vergiler dahil)"),
                                 formatLoanRate(r.monthlyRateWithTax), card,
                                 QStringLiteral("loan-eff-monthly")));
    col->addWidget(calcResultRow(QStringLiteral("Efektif yıllık faiz (bileşik)"),
                                 formatLoanRate(r.effectiveAnnualRate), card,
                                 QStringLiteral("loan-eff-annual")));
    col->addWidget(calcResultRow(QStringLiteral("Yıllık maliyet oranı (masraflar dahil)"),
                                 formatLoanRate(r.annualCostRate), card, QStringLiteral("loan-ymo"), true));
    return card;
}

// Puts the table in a collapsible section and gives it its full height, leaving vertical scrolling
// to the page. The returned frame has no parent until showState() adds it to the result area.
QWidget* KrediHesaplamaScreen::scheduleCard(const LoanResult& r) const {
    QFrame* card = scheduleFrame(nullptr);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(8, 4, 8, 8);
    auto* section = new CollapsibleSection(
        QStringLiteral("loan-schedule-section"),
        QStringLiteral("Ödeme planı (") + QString::number(r.installments.size()) + QStringLiteral(" taksit)"),
        {}, card);
    col->addWidget(section);

    // The headings, the cells array and the fixed bound of 6 in the inner loop must change
    // together when a column is added.
    const QStringList headers{QStringLiteral("No"),      QStringLiteral("Tarih"), QStringLiteral("Taksit"),
                              QStringLiteral("Anapara"), QStringLiteral("Faiz"),  QStringLiteral("Kalan")};
    auto* table = new QTableWidget(int(r.installments.size()), int(headers.size()), section);
    table->setObjectName("loan-schedule-table");
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setWordWrap(false);
    setCalcFont(table, 12);
    setCalcFont(table->horizontalHeader(), 12, QFont::Bold);
    const auto numeric = Qt::AlignRight | Qt::AlignVCenter;
    // Columns from index 2 on hold amounts and are right-aligned so their digits line up; the
    // number and the date stay on the left. The cells below repeat the same test.
    for (int c = 0; c < headers.size(); ++c)
        table->horizontalHeaderItem(c)->setTextAlignment(c >= 2 ? numeric : Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < r.installments.size(); ++i) {
        const LoanInstallment& row = r.installments[i];
        const QString cells[] = {QString::number(row.index), formatDateShort(row.dueDate),
                                 cents(row.amount),          cents(row.principalPortion),
                                 cents(row.interestPortion), cents(row.remainingBalance)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(c >= 2 ? numeric : Qt::AlignLeft | Qt::AlignVCenter);
            // The table takes ownership of the item.
            table->setItem(i, c, item);
        }
    }
    // Measuring has to follow the fonts and the cell texts set above, since both decide the sizes.
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    int width = 2 * table->frameWidth();
    for (int c = 0; c < headers.size(); ++c) {
        // The extra 18 px matches the 9 px of padding on each side that the header style sets
        // further down, after the columns have been measured.
        table->setColumnWidth(c, table->columnWidth(c) + 18);
        width += table->columnWidth(c);
    }
    // As wide as its columns; narrower screens scroll it sideways.
    table->setMaximumWidth(width);
    const ColorScheme& sc = currentTheme().scheme;
    table->setStyleSheet(
        QStringLiteral("QTableWidget { background: transparent; border: none; color: %1; } "
                       "QHeaderView::section { background: transparent; border: none; "
                       "border-bottom: 1px solid %2; padding: 4px 9px; color: %3; }")
            .arg(calcCss(sc.onSurface), calcCss(sc.outlineVariant), calcCss(sc.onSurfaceVariant)));
    // The page scrolls; the table only scrolls sideways where the screen is narrow.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // With the vertical bar off, rows beyond the fixed height would be out of reach, so the height
    // is summed from the header, the frame and the real row heights. A 30 px header, 12 rows of 24
    // px, no frame and a 14 px bar make 30 + 288 + 14 = 332 px.
    int height = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth();
    for (int i = 0; i < table->rowCount(); ++i) height += table->rowHeight(i);
    // Room for the horizontal bar is kept even when it is hidden, so that it does not cover the
    // last instalment when it appears.
    table->setFixedHeight(height + table->horizontalScrollBar()->sizeHint().height());
    section->content()->addWidget(table);
    return card;
}

}  // namespace davo
