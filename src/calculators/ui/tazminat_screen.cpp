/*
 * Estimates what is owed when a Turkish employment contract ends: severance pay, notice pay and
 * unused leave. The constructor fills the form from the prefill and the stored ceiling; dates,
 * reason and the notice tick live in members, the amounts in their fields. calculate() reads the
 * fields in turn and stops at the first bad one through showError(); otherwise it validates the
 * whole input, computes, and keeps input and result together. showState() then draws either the
 * error or the card from those members. A ceiling above zero is written back to the store after a
 * successful calculation.
 */
#include "calculators/ui/tazminat_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "calculators/calc_number.h"
#include "calculators/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/collapsible_section.h"
#include "ui/kit/date_picker.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

QString tl(double amount) {
    return formatMoneyDisplay(amount);
}

// An optional money field: none when empty, a failure when not readable.
bool readOptionalMoney(const QLineEdit* field, std::optional<double>& value) {
    // The text is trimmed first, so a field of blanks counts as empty and not as an error.
    const QString text = field->text().trimmed();
    if (text.isEmpty()) {
        value.reset();
        return true;
    }
    // Blank and unreadable both leave value empty; only the return value tells them apart, so
    // callers must test it before using value.
    value = parseTurkishMoney(text);
    return value.has_value();
}

// The screen's own sources, fuller than the hub's list of the same works.
QStringList severanceSources() {
    // Neighbouring literals join into one text, and a comma starts the next source. A comma lost
    // between two QStringLiteral entries would break the list, one added inside an entry would
    // split it.
    return {
        QStringLiteral(
            "1475 sayılı İş Kanunu m.14 (4857 m.120 ile yürürlükte bırakılan tek madde): m.14/1 kıdem hakkı "
            "doğuran sona erme hâlleri (bent 1-5, evlenme ve ölüm), her tam yıl için 30 günlük ücret, bir "
            "yıldan artan süre aynı oranla; m.14/3 emeklilikte kuruma başvurunun belgelenmesi; m.14/9-10 son "
            "ücret, sabit olmayan ücrette son bir yılın ortalaması; m.14/11 giydirilmiş ücret; m.14/13 "
            "yıllık "
            "tavan (en yüksek devlet memurunun bir hizmet yılı için azami emeklilik ikramiyesi); m.14/14 "
            "ölümde kanuni mirasçılar. Erişim: 2026-10-06."),
        QStringLiteral(
            "4857 sayılı İş Kanunu geçici m.1/2: 1475 m.14'teki 16, 17 ve 26. madde atıfları 4857 m.24, 25 "
            "ve "
            "32'ye yapılmış sayılır. m.24 (işçinin haklı nedenle feshi), m.25 (işverenin haklı nedenle "
            "feshi: "
            "I sağlık, II ahlak ve iyi niyet, III zorlayıcı sebep, IV gözaltı/tutukluluk). Erişim: "
            "2026-10-06."),
        QStringLiteral(
            "4857 sayılı İş Kanunu m.17: bildirim süreleri (altı aydan az 2, altı aydan bir buçuk yıla kadar "
            "4, bir buçuk yıldan üç yıla kadar 6, üç yıldan fazla 8 hafta), bildirim şartına uymayanın "
            "tazminatı, peşin ödeme; son fıkra: ihbar tazminatında yan haklar da ücrete eklenir. Erişim: "
            "2026-10-06."),
        QStringLiteral(
            "4857 sayılı İş Kanunu m.59: kullanılmayan yıllık izin ücreti sözleşmenin sona erdiği tarihteki "
            "ücret üzerinden ödenir. Ek m.3 (7036 s.K. m.15): kıdem, ihbar ve kötüniyet tazminatı ile yıllık "
            "izin ücretinde zamanaşımı beş yıl. Erişim: 2026-10-06."),
        QStringLiteral(
            "193 sayılı Gelir Vergisi Kanunu m.25/7-a: 1475 sayılı Kanuna göre ödenmesi gereken kıdem "
            "tazminatlarının tamamı gelir vergisinden istisnadır. 488 sayılı Damga Vergisi Kanunu (1) sayılı "
            "tablo IV-1-b: maaş, ücret, ikramiye, tazminat ve benzeri hizmet karşılığı ödemeler. Oran "
            "Cumhurbaşkanı kararıyla değişebildiği için uygulamada yoktur; güncel oranı siz girersiniz. "
            "Erişim: 2026-10-06."),
        QStringLiteral("Kıdem tazminatı tavanı her yarıyıl memur maaş katsayısına göre değişir; tutar "
                       "uygulamada yoktur. "
                       "Güncel tavanı Hazine ve Maliye Bakanlığının yayımladığı tutardan girin."),
    };
}

// Which ending earns which compensation, folded at first.
QWidget* rulesCard(QWidget* parent) {
    // The table is built from earnsSeverance(), reasonNoticePayer() and terminationLegalRef(), so
    // a change to those rules shows up here without editing this text. The closing note is fixed
    // wording and has to be kept in step by hand.
    auto* card = new QFrame(parent);
    card->setObjectName("severance-rules");
    card->setFrameShape(QFrame::StyledPanel);
    auto* col = new QVBoxLayout(card);
    auto* section = new CollapsibleSection(QStringLiteral("severance-rules-section"),
                                           QStringLiteral("Hangi hâlde hangi tazminat?"),
                                           QStringLiteral("1475 m.14/1 ve 4857 m.17, 24, 25"), card);
    col->addWidget(section);
    // content() is a layout, not a widget, so the labels take the widget that owns it as their
    // parent.
    QWidget* inside = section->content()->parentWidget();
    QVBoxLayout* list = section->content();
    list->setSpacing(4);
    for (TerminationReason r : kTerminationReasons) {
        list->addWidget(calcLine(terminationLabel(r), inside, 13.5, QFont::Bold));
        const NoticePayer payer = reasonNoticePayer(r);
        const QString notice =
            payer == NoticePayer::employer   ? QStringLiteral("ihbar: bildirim yoksa işveren öder")
            : payer == NoticePayer::employee ? QStringLiteral("ihbar: bildirim yoksa işçi öder")
                                             : QStringLiteral("ihbar yok");
        list->addWidget(
            calcLine((earnsSeverance(r) ? QStringLiteral("kıdem: VAR") : QStringLiteral("kıdem: yok")) +
                         QStringLiteral(" · ") + notice,
                     inside, 13));
        list->addWidget(calcNote(terminationLegalRef(r), inside, 12));
    }
    list->addWidget(calcNote(
        QStringLiteral("Kıdem tazminatı için hizmetin en az bir yılı doldurması gerekir. 1475 m.14/1-1 "
                       "yalnız 4857 m.25/II (ahlak ve iyi niyet kurallarına uymayan hâller) ile yapılan "
                       "işveren feshini dışarıda bırakır; m.25/I, III ve IV ile yapılan fesihte kıdem "
                       "doğar (4857 geçici m.1/2 atfı). Emeklilik nedeniyle ayrılmada işçi, aylık ya da "
                       "toptan ödeme için kuruma başvurduğunu belgelemelidir (1475 m.14/3). Bildirim "
                       "süreleri asgaridir, sözleşmeyle artırılabilir."),
        inside));
    return card;
}

}  // namespace

TazminatScreen::TazminatScreen(const TazminatPrefill& prefill, QWidget* parent)
    : CalculatorPage(QString(tool_titles::kSeverancePay), parent), prefill_(prefill) {
    setObjectName("tazminat-screen");
    // The hire date may stay unset, and calculate() then asks for it. The exit date falls back
    // from the prefill's exit date to its reference date and then to today, so it has a value from
    // the start.
    hire_ = prefill.hireDate;
    exit_ = prefill.exitDate.value_or(prefill.referenceDate.value_or(Clock::today()));

    if (!prefill.employeeName.isEmpty())
        column()->addWidget(
            calcLine(prefill.employeeName, body(), 17, QFont::Bold, QStringLiteral("severance-staff")));
    hireButton_ =
        new CalcDateLine(QStringLiteral("severance-hire"), QStringLiteral("İşe giriş tarihi"), body());
    exitButton_ = new CalcDateLine(QStringLiteral("severance-exit"),
                                   QStringLiteral("Son çalışılan gün (dahil)"), body());
    column()->addWidget(hireButton_);
    column()->addWidget(exitButton_);
    connect(hireButton_, &QPushButton::clicked, this, [this] { pick(true); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { pick(false); });
    showDates();

    // money() also adds the field to its parent's layout, so the order of these calls is the order
    // on the page.
    wage_ = money(QStringLiteral("Son brüt aylık ücret (TL)"), QStringLiteral("örn. 40.000,00"), {},
                  QStringLiteral("severance-wage"), body());
    // A missing or zero wage leaves the field empty, so the example hint shows instead of a 0.
    if (prefill.grossMonthlyWage && *prefill.grossMonthlyWage > 0)
        wage_->setText(moneyInputText(prefill.grossMonthlyWage));

    auto* benefits = new CollapsibleSection(
        QStringLiteral("severance-benefits"), QStringLiteral("Yan haklar (giydirilmiş ücret)"),
        QStringLiteral("Düzenli ödenen para ve parayla ölçülebilen menfaatler; boş = 0"), body());
    column()->addWidget(benefits);
    // The four benefit fields need a parent widget with a layout, because money() adds them
    // through parent->layout(). That is the widget behind the section's content.
    QWidget* benefitBox = benefits->content()->parentWidget();
    road_ =
        money(QStringLiteral("Aylık yol parası (TL)"), {}, {}, QStringLiteral("severance-road"), benefitBox);
    meal_ = money(QStringLiteral("Aylık yemek parası (TL)"), {}, {}, QStringLiteral("severance-meal"),
                  benefitBox);
    other_ = money(QStringLiteral("Diğer düzenli aylık ödeme (TL)"), {}, {},
                   QStringLiteral("severance-other"), benefitBox);
    bonus_ = money(QStringLiteral("Yıllık ikramiye/prim toplamı (TL)"), {},
                   QStringLiteral("Son bir yılda ödenen toplam; aylığa ÷12 ile eklenir."),
                   QStringLiteral("severance-bonus"), benefitBox);

    column()->addWidget(calcLine(QStringLiteral("Sözleşme nasıl sona erdi?"), body(), 13.5));
    reasonBox_ = new QComboBox(body());
    reasonBox_->setObjectName("severance-reason");
    // The box is filled before its signal is connected. Adding the first item already changes the
    // current index, and setReason() would then use notice_ and noticeHelp_ before they exist.
    for (TerminationReason r : kTerminationReasons) reasonBox_->addItem(terminationLabel(r));
    reasonBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    reasonBox_->setMinimumContentsLength(20);
    column()->addWidget(reasonBox_);
    // The row number is the index into kTerminationReasons. qBound() turns the -1 of an empty
    // selection into 0 and stops at 9, so the upper bound has to follow if the list of reasons
    // changes length.
    connect(reasonBox_, &QComboBox::currentIndexChanged, this,
            [this](int i) { setReason(kTerminationReasons[qBound(0, i, 9)]); });
    notice_ = new QCheckBox(QStringLiteral("Bildirim süresi tanındı"), body());
    notice_->setObjectName("severance-notice-given");
    noticeHelp_ = calcNote({}, body());
    column()->addWidget(notice_);
    column()->addWidget(noticeHelp_);
    connect(notice_, &QCheckBox::toggled, this, [this](bool on) { noticeGiven_ = on; });

    ceiling_ = money(QStringLiteral("Kıdem tazminatı tavanı (TL, isteğe bağlı)"), {},
                     QStringLiteral("Güncel tavanı girin (Hazine ve Maliye Bakanlığının yarıyıllık "
                                    "genelgesi). Boşsa tavan uygulanmaz. Girdiğiniz tavan hatırlanır; "
                                    "personel listesindeki tahminî kıdem yükü de onu kullanır."),
                     QStringLiteral("severance-ceiling"), body());
    // A ceiling kept from an earlier calculation is offered again; the user can still change or
    // clear it.
    if (const auto stored = store_.read()) ceiling_->setText(moneyInputText(stored));

    // The lambda captures only this and is copied into both fields and the button, so they all end
    // in the same calculate().
    auto submit = [this] { calculate(); };
    stamp_ = new CalcNumberField({QStringLiteral("Damga vergisi oranı (binde, isteğe bağlı)"),
                                  {},
                                  QStringLiteral("Güncel oranı Gelir İdaresinden alın. Boşsa hesaplanmaz."),
                                  nullptr,
                                  true,
                                  submit,
                                  {},
                                  QStringLiteral("severance-stamp")},
                                 body());
    leave_ = new CalcNumberField({QStringLiteral("Kullanılmayan yıllık izin (gün)"),
                                  {},
                                  QStringLiteral("Hak kazanılıp kullanılmayan izin; ücreti sona erme "
                                                 "tarihindeki ücretten ödenir (4857 m.59)."),
                                  nullptr,
                                  false,
                                  submit,
                                  {},
                                  QStringLiteral("severance-leave")},
                                 body());
    // As with the wage, zero days are left out, and calculate() reads the empty field as 0.
    if (prefill.unusedLeaveDays && *prefill.unusedLeaveDays > 0)
        leave_->input()->setText(QString::number(*prefill.unusedLeaveDays));
    for (QWidget* w : {static_cast<QWidget*>(stamp_), static_cast<QWidget*>(leave_)}) {
        w->setMaximumWidth(520);
        column()->addWidget(w);
    }
    auto* button = new CalcSubmitButton(submit);
    button->setObjectName("severance-calc");
    column()->addWidget(button, 0, Qt::AlignLeft);
    // Brings the box, the notice tick and its help text in line with the starting reason. It has
    // to run after all three widgets are created.
    setReason(reason_);
    addResultAreaAndFooter(
        QStringLiteral(
            "Bu araç tahmini bir hesaptır; brüt tutarları gösterir. İhbar tazminatı ve izin ücreti "
            "gelir vergisine tabidir, kesinti işçinin yıl içindeki kümülatif matrahına göre bordroda "
            "hesaplanır. Ücret sabit değilse (parça başı, yüzde usulü) son bir yılın ortalaması esas "
            "alınır (1475 m.14/9-10); bu araç sabit aylık ücret varsayar. Hizmet süresi işe giriş "
            "gününden son çalışılan günün sonuna kadar sayılır; artan süre günle oranlanır "
            "(gün/365)."),
        severanceSources());
    // The rules card can only be placed once addResultAreaAndFooter() has created the result area.
    // Inserting it at the next index puts it directly below the results and above whatever the
    // call added after them.
    if (auto* area = findChild<QWidget*>("calc-result-area"))
        column()->insertWidget(column()->indexOf(area) + 1, rulesCard(body()));
    // The card takes theme colours while it is built, so a theme change draws it again from the
    // stored input and result, without a new calculation.
    whenThemeChanges(this, [this] { showState(); });
}

// Builds a labelled amount field but returns its inner line edit, which is what the members keep
// and calculate() reads. The parent must already have a layout, as the field is added to it
// without a check.
QLineEdit* TazminatScreen::money(const QString& label, const QString& hint, const QString& help,
                                 const QString& key, QWidget* parent) {
    auto* field =
        new CalcNumberField({label, hint, help, nullptr, true, [this] { calculate(); }, {}, key}, parent);
    makeMoneyInput(field->input());
    field->setMaximumWidth(520);
    parent->layout()->addWidget(field);
    return field->input();
}

void TazminatScreen::setHireDate(const QDate& date) {
    hire_ = date;
    showDates();
}

void TazminatScreen::setExitDate(const QDate& date) {
    exit_ = date;
    showDates();
}

// Called both by the box and from code. When the box shows another row, setCurrentIndex() triggers
// a nested call with the same reason; the index comparison then holds and stops the cycle, and the
// outer call merely repeats the same settings.
void TazminatScreen::setReason(TerminationReason reason) {
    reason_ = reason;
    // The enum value serves as the row number, so the enum must count from 0 in the same order as
    // kTerminationReasons.
    const int index = int(reason);
    if (reasonBox_->currentIndex() != index) reasonBox_->setCurrentIndex(index);
    const NoticePayer payer = reasonNoticePayer(reason);
    // The tick and its help are shown only for endings where one side owes notice. The wording
    // follows that side: working through the notice or being paid for it in advance for the
    // employer, working through it after resigning for the employee.
    notice_->setVisible(payer != NoticePayer::none);
    noticeHelp_->setVisible(payer != NoticePayer::none);
    noticeHelp_->setText(
        payer == NoticePayer::employer
            ? QStringLiteral("İşçi bildirim süresince çalıştı ya da bu sürenin "
                             "ücreti peşin ödendi (4857 m.17).")
            : QStringLiteral("İşçi istifadan sonra bildirim süresince çalıştı (4857 m.17)."));
}

void TazminatScreen::showDates() {
    // Midnight is added only because formatDateLong() is given a date with a time here; the time
    // has no meaning.
    hireButton_->setValue(hire_ ? formatDateLong(QDateTime(*hire_, QTime(0, 0)))
                                : QStringLiteral("Seçilmedi"));
    exitButton_->setValue(formatDateLong(QDateTime(exit_, QTime(0, 0))));
}

// Serves both date buttons; hire says which one. The picker runs from 1950 to the end of the
// second year after the reference date: for a reference of 10 March 2026 the last day is 31
// December 2028.
void TazminatScreen::pick(bool hire) {
    const QDate reference = prefill_.referenceDate.value_or(Clock::today());
    const QDate first(1950, 1, 1);
    const QDate last(reference.year() + 2, 12, 31);
    // Without a hire date the picker opens three years before the reference, so 10 March 2026
    // gives 10 March 2023. That is a starting view only; cancelling leaves the date unset.
    const QDate initial = hire ? hire_.value_or(reference.addYears(-3)) : exit_;
    const auto picked =
        pickDate(this, initial, first, last,
                 hire ? QStringLiteral("İşe giriş tarihi") : QStringLiteral("Son çalışılan gün"));
    if (!picked) return;
    hire ? setHireDate(*picked) : setExitDate(*picked);
}

// Result and input are dropped together with setting the error, so an old card cannot stand below
// a new message.
void TazminatScreen::showError(const QString& message) {
    error_ = message;
    result_.reset();
    lastInput_.reset();
    showState();
}

// The checks run in a fixed order and each failure returns at once, so the user sees one message
// at a time. Nothing is stored before all of them have passed.
void TazminatScreen::calculate() {
    blurFields();
    if (!hire_) return showError(QStringLiteral("İşe giriş tarihini seçin."));
    const auto wage = parseTurkishMoney(wage_->text());
    if (!wage) return showError(QStringLiteral("Son brüt aylık ücreti girin."));
    double extras[4] = {0, 0, 0, 0};
    int i = 0;
    // The order of this list fixes the meaning of extras: 0 road, 1 meal, 2 other, 3 the yearly
    // bonus. A further field needs a larger array and a look at the sums below.
    for (QLineEdit* field : {road_, meal_, other_, bonus_}) {
        std::optional<double> v;
        if (!readOptionalMoney(field, v)) return showError(QStringLiteral("Yan hakları TL olarak girin."));
        extras[i++] = v.value_or(0);
    }
    std::optional<double> ceiling;
    if (!readOptionalMoney(ceiling_, ceiling))
        return showError(QStringLiteral("Kıdem tazminatı tavanını TL olarak girin."));
    std::optional<double> stamp;
    const QString stampText = stamp_->text().trimmed();
    // An empty rate stays unset, which is not the same as a rate of 0. The finite test keeps
    // infinity and NaN out of the calculation.
    if (!stampText.isEmpty()) {
        stamp = parseCalcNumber(stampText);
        if (!stamp || !std::isfinite(*stamp))
            return showError(QStringLiteral("Damga vergisi oranını binde olarak, sayı girin (örn. 7,59)."));
    }
    int leaveDays = 0;
    const QString leaveText = leave_->text().trimmed();
    if (!leaveText.isEmpty()) {
        // Leave counts in whole days; a text that readWholeNumber() does not accept stops here
        // instead of being rounded.
        const std::optional<int> days = readWholeNumber(leaveText);
        if (!days) return showError(QStringLiteral("Kullanılmayan izni tam gün olarak girin."));
        leaveDays = *days;
    }
    SeveranceInput in;
    in.hireDate = *hire_;
    in.exitDate = exit_;
    in.grossMonthlyWage = *wage;
    // Only the three monthly amounts are added up: 1,000 + 2,000 + 500 gives 3,500. The bonus is a
    // yearly total and goes over separately, since adding it here would count it as if it were
    // paid monthly.
    in.monthlyBenefits = extras[0] + extras[1] + extras[2];
    in.annualBonus = extras[3];
    in.reason = reason_;
    in.noticeGiven = noticeGiven_;
    in.ceiling = ceiling;
    in.stampDutyPerMille = stamp;
    in.unusedLeaveDays = leaveDays;
    // These checks need the whole input, so they come after the fields have been read one by one.
    // calculateSeverance() is reached only when no message comes back.
    if (const auto message = validateSeveranceInput(in)) return showError(*message);
    // Clearing the error and storing input and result belong together: showState() draws the error
    // if there is one, and the card only when both others are set.
    error_.reset();
    lastInput_ = in;
    result_ = calculateSeverance(in);
    showState();
    // The ceiling is saved last, after the result is on screen, so a failed write does not cost
    // the user the calculation. An empty or zero ceiling is not written and leaves the stored one
    // as it was.
    if (ceiling && *ceiling > 0) {
        // With a reference date in the prefill the entry is stamped with midnight of that day,
        // otherwise with the current time.
        const QDateTime moment =
            prefill_.referenceDate ? QDateTime(*prefill_.referenceDate, QTime(0, 0)) : Clock::now();
        guardedWrite(
            this, [this, c = *ceiling, moment] { store_.write(c, moment); },
            QStringLiteral("Tavan kaydedilemedi"));
    }
}

void TazminatScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        auto* box = new CalcErrorBox(*error_, false);
        box->setObjectName("severance-error");
        area->addWidget(box);
    }
    // The card gets the input that produced the result, not the present state of the form. A
    // redraw after the user has typed something else therefore still shows figures that belong
    // together.
    if (result_ && lastInput_) area->addWidget(resultCard(*lastInput_, *result_));
}

QWidget* TazminatScreen::resultCard(const SeveranceInput& in, const SeveranceResult& r) {
    const ColorScheme& s = currentTheme().scheme;
    auto* card = new CalcResultCard(std::nullopt, 1.5, 6);
    card->setObjectName("severance-result");
    QVBoxLayout* col = card->column();
    // Notice pay counts only when the employer owes it. With severance 120,000, notice 40,000 and
    // leave 5,000 the total is 165,000; if the employee owes the notice it is 125,000, as that
    // debt is shown further down and not deducted.
    const double total =
        r.severance + (r.noticePayer == NoticePayer::employer ? r.noticePay : 0) + r.leavePay;
    col->addWidget(calcLine(QStringLiteral("İşverence ödenecek toplam (brüt)"), card, 14, QFont::DemiBold));
    col->addWidget(calcLine(tl(total), card, 30, QFont::ExtraBold, QStringLiteral("severance-total")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcResultRow(QStringLiteral("Hizmet süresi"), r.span.label(), card,
                                 QStringLiteral("severance-span")));
    col->addWidget(calcResultRow(QStringLiteral("Giydirilmiş aylık ücret"), tl(r.dressedWage), card,
                                 QStringLiteral("severance-dressed")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcLine(QStringLiteral("Kıdem tazminatı"), card, 15, QFont::Bold));
    if (r.eligible) {
        // The label gains "(tavan)" when the ceiling replaced the full wage as the base, so the
        // reader can see why it differs from the dressed wage above.
        col->addWidget(calcResultRow(
            QStringLiteral("Esas ücret") + (r.ceilingApplied ? QStringLiteral(" (tavan)") : QString()),
            tl(r.baseWage), card, QStringLiteral("severance-base")));
        col->addWidget(calcResultRow(QStringLiteral("Brüt"), tl(r.severance), card,
                                     QStringLiteral("severance-gross"), true));
        // Duty and net appear only when the result carries a duty. A duty of 759 on a gross of
        // 100,000 leaves a net of 99,241.
        if (r.severanceStampDuty) {
            col->addWidget(calcResultRow(QStringLiteral("Damga vergisi"),
                                         QStringLiteral("− ") + tl(*r.severanceStampDuty), card,
                                         QStringLiteral("severance-stamp-duty")));
            col->addWidget(calcResultRow(QStringLiteral("Net"), tl(r.severance - *r.severanceStampDuty), card,
                                         QStringLiteral("severance-net"), true));
        }
        col->addWidget(calcNote(QStringLiteral("Gelir vergisinden istisnadır (193 s. GVK m.25/7-a); "
                                               "tavanı aşan kısım istisna dışında kalır."),
                                card));
        // This looks at the input, not at ceilingApplied: a ceiling that was entered but not
        // reached needs no warning, a missing one does.
        if (!in.ceiling) {
            auto* warning = new CalcWarningLine(
                QStringLiteral("Tavan girilmedi: giydirilmiş ücret güncel tavanı aşıyorsa kıdem "
                               "tazminatı tavanla sınırlıdır (1475 m.14/13)."),
                card);
            warning->setObjectName("severance-no-ceiling");
            col->addWidget(warning);
        }
    } else {
        // If the result gives no reason, the line is empty instead of reading an unset optional.
        auto* warning = new CalcWarningLine(r.ineligibleReason.value_or(QString()), card);
        warning->setObjectName("severance-ineligible");
        col->addWidget(warning);
    }
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcLine(QStringLiteral("İhbar tazminatı"), card, 15, QFont::Bold));
    // The notice period is shown whoever has to pay, and also when nobody does.
    col->addWidget(
        calcResultRow(QStringLiteral("Bildirim süresi"),
                      QStringLiteral("%1 hafta (%2)").arg(r.noticeBand.weeks).arg(r.noticeBand.legalRef),
                      card, QStringLiteral("severance-notice-weeks")));
    if (r.noticePayer == NoticePayer::none) {
        col->addWidget(calcNote(in.noticeGiven
                                    ? QStringLiteral("Bildirim süresi tanındığı için ihbar tazminatı doğmaz.")
                                    : QStringLiteral("Bu sona erme biçiminde bildirim süresi beklenmez; "
                                                     "ihbar tazminatı doğmaz."),
                                card));
        // calcNote() is given no key here, so the name goes on the last widget of the column. The
        // note must stay the last one added before this line.
        col->itemAt(col->count() - 1)->widget()->setObjectName("severance-no-notice");
    } else {
        // The same amount is worded for the side that owes it. When the employee pays, the row
        // takes the error colour, as the money then flows the other way and is not part of the
        // total at the top.
        const bool employer = r.noticePayer == NoticePayer::employer;
        col->addWidget(calcResultRow(employer ? QStringLiteral("İşverenin ödeyeceği (brüt)")
                                              : QStringLiteral("İşçinin işverene ödeyeceği (brüt)"),
                                     tl(r.noticePay), card, QStringLiteral("severance-notice"), true,
                                     employer ? std::nullopt : std::optional<QColor>(s.error)));
        if (r.noticeStampDuty)
            col->addWidget(calcResultRow(QStringLiteral("Damga vergisi"),
                                         QStringLiteral("− ") + tl(*r.noticeStampDuty), card, {}));
    }
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcLine(QStringLiteral("Kullanılmayan yıllık izin ücreti"), card, 15, QFont::Bold));
    // The day count comes from the input and the amount from the result, so both must stem from
    // the same calculation; calculate() stores them as a pair.
    col->addWidget(calcResultRow(QStringLiteral("%1 gün × günlük brüt ücret").arg(in.unusedLeaveDays),
                                 tl(r.leavePay), card, QStringLiteral("severance-leave-pay")));
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));
    col->addWidget(calcResultRow(QStringLiteral("Zamanaşımı"),
                                 formatDateShort(r.limitationDate) + QStringLiteral(" (5 yıl, 4857 Ek m.3)"),
                                 card, QStringLiteral("severance-limitation")));
    return card;
}

}  // namespace davo
