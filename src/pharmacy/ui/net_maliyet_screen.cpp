/*
 * Compares purchase conditions typed into cards by reducing each to a net unit cost. calculate()
 * reads the rate and every card into plain values, has them compared and stores the outcome;
 * showState() then draws the result area from that stored state alone. Adding or removing a card
 * renumbers the rest and drops the old comparison, because results, conditions and names are
 * matched purely by index. A failed reading replaces the comparison with an error message.
 */
#include "pharmacy/ui/net_maliyet_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "pharmacy/pharmacy_format.h"
#include "pharmacy/tool_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/themed_icon.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// Worked through: 100 TL at 10 % discount is 90, goods 10+2 make it 90 × 10/12 = 75, and 90 days
// at 2 % a month divide by 1 + 0.02 × 3 = 1.06, giving about 70.75. The constructor also compares
// label texts with this constant, so the page must be given exactly this string.
const QString kFormula = QStringLiteral(
    "Net birim maliyet = birim fiyat × (1 − iskonto/100) × a/(a+b) ÷ (1 + aylık oran/100 × vade/30). Son "
    "bölme vadeli ödemenin bugünkü değeridir (basit faiz, ay 30 gün). Kargo, asgari sipariş tutarı ve miad "
    "gibi etkenler hesaba girmez.");

// Takes a place counted from 0 and shows it counted from 1: index 0 reads "Koşul 1".
QString labelOf(int index) {
    return QStringLiteral("Koşul %1").arg(index + 1);
}

}  // namespace

// The order of construction matters: the card host, the add button and the result area must all
// exist before the first addCondition(), which puts a card in the host, shows or hides the button
// and clears the result area.
NetMaliyetScreen::NetMaliyetScreen(QWidget* parent) : CalculatorPage(QString(tool_titles::kNetCost), parent) {
    setObjectName("net-maliyet-screen");
    QLabel* intro = calcLine(
        QStringLiteral(
            "Aynı ürün için depo ya da firma koşullarını girin; mal fazlası, iskonto ve vade tek bir "
            "net birim maliyete indirilir. Fiyatların hepsini aynı türden girin (hepsi KDV dahil ya "
            "da hepsi KDV hariç)."),
        body(), 14, -1, QStringLiteral("net-intro"));
    column()->addWidget(intro);

    // The cards get a host of their own so that one added later still lands between the
    // introduction and the add button, not at the end of the page.
    cardsHost_ = new QWidget(body());
    auto* cards = new QVBoxLayout(cardsHost_);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    column()->addWidget(cardsHost_);

    add_ = new QPushButton(QStringLiteral("Koşul ekle"), body());
    add_->setObjectName("net-add");
    setRole(add_, "outlined");
    add_->setAutoDefault(false);
    setThemedIcon(add_, QStringLiteral("add"), Ink::Primary, 18);
    connect(add_, &QPushButton::clicked, this, &NetMaliyetScreen::addCondition);
    column()->addWidget(add_, 0, Qt::AlignLeft);

    rate_ = new CalcNumberField(
        {QStringLiteral("Aylık finansman maliyeti (%)"),
         QStringLiteral("boş = vade hesaba katılmaz"),
         QStringLiteral("Paranın size aylık maliyeti (kredi faizi ya da mevduat getirisi). "
                        "Kendi oranınızı girin."),
         nullptr,
         true,
         [this] { calculate(); },
         {},
         QStringLiteral("net-rate")},
        body());
    rate_->setMaximumWidth(520);
    column()->addWidget(rate_);
    auto* submit = new CalcSubmitButton([this] { calculate(); }, QStringLiteral("Hesapla"), body());
    submit->setObjectName("net-calc");
    column()->addWidget(submit, 0, Qt::AlignLeft);

    addResultAreaAndFooter(
        kFormula,
        {QStringLiteral("Formül: net birim maliyet = birim fiyat × (1 − iskonto/100) × a/(a+b) ÷ (1 + aylık "
                        "oran/100 × vade/30). a+b mal fazlasıdır: a kutu bedelli, b kutu bedelsiz."),
         QStringLiteral(
             "Vade: ödemenin bugünkü değeri basit faizle bulunur, ay 30 gün sayılır. Aylık finansman "
             "maliyeti boş ya da 0 ise vade hesaba katılmaz."),
         QStringLiteral(
             "Bütün değerler kullanıcı girişidir; uygulama fiyat, iskonto ya da faiz oranı önermez. "
             "Bilimsel/mevzuat kaynağı gerektirmeyen aritmetik bir hesaptır.")});
    // The page writes its explanation without a key; the formula text is found by its words.
    for (QLabel* label : body()->findChildren<QLabel*>())
        if (label->text() == kFormula) label->setObjectName("net-formula");

    // Opens with the minimum number of cards; going through addCondition() gives them their keys
    // and headings as well.
    for (int i = 0; i < kMinConditions; ++i) addCondition();
    // Result cards have theme colours fixed into them when built, so they are drawn again from the
    // stored comparison; nothing is recalculated and the typed fields are left alone.
    whenThemeChanges(this, [this] { showState(); });
}

// Builds one card with its fields but registers it nowhere: addCondition() puts it in the layout
// and the list. Heading and keys stay empty here because they depend on the card's place, which
// renumber() knows.
NetMaliyetScreen::ConditionInput NetMaliyetScreen::makeInput() {
    ConditionInput in;
    in.card = new QFrame(cardsHost_);
    setRole(in.card, "card");
    auto* col = new QVBoxLayout(in.card);
    col->setContentsMargins(16, 12, 12, 16);
    col->setSpacing(10);
    auto* head = new QHBoxLayout;
    in.heading = calcLine(QString(), in.card, 15, QFont::Bold);
    head->addWidget(in.heading, 1);
    in.remove = new QToolButton(in.card);
    in.remove->setToolTip(QStringLiteral("Koşulu kaldır"));
    in.remove->setAutoRaise(true);
    setThemedIcon(in.remove, QStringLiteral("close"), Ink::OnSurfaceVariant, 20);
    // The handler remembers the card, not its index, since indices shift: with three cards,
    // removing the first turns index 2 into index 1. The current place is looked up at the click.
    QFrame* card = in.card;
    connect(in.remove, &QToolButton::clicked, this, [this, card] {
        for (int i = 0; i < inputs_.size(); ++i)
            if (inputs_[i].card == card) return removeCondition(i);
    });
    head->addWidget(in.remove, 0, Qt::AlignTop);
    col->addLayout(head);

    const auto submit = [this] { calculate(); };
    // The cast gives both branches of the conditional one type. With submits false the field gets
    // an empty function, so the name field starts no calculation.
    const auto field = [&](const QString& label, const QString& hint, bool decimal, bool submits) {
        return new CalcNumberField(
            {label, hint, {}, nullptr, decimal, submits ? std::function<void()>(submit) : nullptr, {}, {}},
            in.card);
    };
    in.name = field(QStringLiteral("Depo / koşul adı (isteğe bağlı)"), {}, false, false);
    in.name->input()->setInputMethodHints(Qt::ImhNone);
    col->addWidget(in.name);
    in.price = field(QStringLiteral("Birim fiyat (TL)"), QStringLiteral("örn. 412,50"), true, true);
    in.mf = field(QStringLiteral("Mal fazlası"), QStringLiteral("örn. 10+3"), false, true);
    // Input such as 10+3 needs a plus sign, so the field must not ask for a digits-only keyboard.
    in.mf->input()->setInputMethodHints(Qt::ImhNone);
    auto* first = new CalcFieldRow(in.card);
    first->add(in.price);
    first->add(in.mf);
    col->addWidget(first);
    in.discount = field(QStringLiteral("İskonto (%)"), QStringLiteral("örn. 7,5"), true, true);
    in.term = field(QStringLiteral("Vade (gün)"), QStringLiteral("örn. 90"), false, true);
    auto* second = new CalcFieldRow(in.card);
    second->add(in.discount);
    second->add(in.term);
    col->addWidget(second);
    return in;
}

// Must run after every change to inputs_, since keys and headings are derived from the position in
// the list. It also enforces the limits in the interface: at two cards the remove buttons
// disappear, at four the add button does.
void NetMaliyetScreen::renumber() {
    const bool removable = inputs_.size() > kMinConditions;
    for (int i = 0; i < inputs_.size(); ++i) {
        const ConditionInput& in = inputs_[i];
        const QString n = QString::number(i);
        in.card->setObjectName(QStringLiteral("net-cond-") + n);
        in.heading->setText(labelOf(i));
        in.remove->setObjectName(QStringLiteral("net-remove-") + n);
        in.remove->setVisible(removable);
        in.name->input()->setObjectName(QStringLiteral("net-name-") + n);
        in.price->input()->setObjectName(QStringLiteral("net-price-") + n);
        in.mf->input()->setObjectName(QStringLiteral("net-mf-") + n);
        in.discount->input()->setObjectName(QStringLiteral("net-discount-") + n);
        in.term->input()->setObjectName(QStringLiteral("net-term-") + n);
    }
    add_->setVisible(inputs_.size() < kMaxConditions);
}

// Does nothing at the maximum, so a direct call cannot exceed it either. The new card changes what
// is being compared, so the old comparison is dropped and the result area redrawn.
void NetMaliyetScreen::addCondition() {
    if (inputs_.size() >= kMaxConditions) return;
    ConditionInput in = makeInput();
    static_cast<QVBoxLayout*>(cardsHost_->layout())->addWidget(in.card);
    inputs_.append(in);
    renumber();
    comparison_.reset();
    showState();
}

void NetMaliyetScreen::removeCondition(int index) {
    // Refuses to go below the minimum and ignores an index outside the list, which takeAt() would
    // not tolerate.
    if (inputs_.size() <= kMinConditions || index < 0 || index >= inputs_.size()) return;
    // Only the record leaves the list here. The fields are children of the card and go when it is
    // deleted, so the record's other pointers must not be kept.
    QFrame* card = inputs_.takeAt(index).card;
    // Out of the page now; deleted once the button that asked has finished reporting.
    card->hide();
    cardsHost_->layout()->removeWidget(card);
    card->deleteLater();
    renumber();
    comparison_.reset();
    showState();
}

// Reads the rate first, then the cards from top to bottom, and stops at the first text that cannot
// be read. The new names, conditions and comparison are stored only after everything has been
// read, so their indices always belong to the same run.
void NetMaliyetScreen::calculate() {
    blurFields();
    const auto fail = [this](const QString& message) {
        error_ = message;
        comparison_.reset();
        showState();
    };
    // The reading holds either a message or an optional rate, so the rate may be taken out only
    // once the message has been ruled out.
    const auto rate = readMonthlyRate(rate_->text());
    if (const auto* message = std::get_if<QString>(&rate)) return fail(*message);
    const std::optional<double> monthlyRate = std::get<std::optional<double>>(rate);

    QStringList names;
    QList<PurchaseCondition> conditions;
    for (int i = 0; i < inputs_.size(); ++i) {
        const ConditionInput& in = inputs_[i];
        const auto read = readPurchaseCondition(
            {in.name->text(), in.price->text(), in.mf->text(), in.discount->text(), in.term->text()},
            labelOf(i));
        if (const auto* message = std::get_if<QString>(&read)) return fail(*message);
        conditions.append(std::get<PurchaseCondition>(read));
        // A name of blanks only counts as missing and falls back to the card's numbered label.
        const QString name = in.name->text().trimmed();
        names.append(name.isEmpty() ? labelOf(i) : name);
    }
    error_.reset();
    names_ = names;
    conditions_ = conditions;
    // A missing rate and a rate of 0 are treated alike: neither shows a term row, and both bring
    // up the warning when some condition has a term.
    rateApplied_ = monthlyRate && *monthlyRate > 0;
    comparison_ = compareNetCosts(conditions, monthlyRate);
    showState();
}

// Redraws the result area from error_ and comparison_, which are never both set: a failure resets
// the comparison and a success resets the error. With neither set the area stays empty, as after
// opening or adding a card to an error-free page.
void NetMaliyetScreen::showState() {
    QVBoxLayout* area = clearedResultArea();
    if (error_) {
        auto* holder = new QWidget;
        holder->setObjectName("net-error");
        auto* lay = new QVBoxLayout(holder);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(new CalcErrorBox(*error_, false, holder));
        area->addWidget(holder);
    }
    if (!comparison_) return;
    for (int i = 0; i < comparison_->results.size(); ++i) area->addWidget(resultCard(i));
    const bool anyTerm = std::any_of(conditions_.begin(), conditions_.end(),
                                     [](const PurchaseCondition& c) { return c.termDays > 0; });
    // Warns only when it makes a difference: a term was entered but no positive rate was there to
    // apply to it.
    if (!rateApplied_ && anyTerm)
        area->addWidget(new CalcWarningLine(
            QStringLiteral("Finansman maliyeti girilmediği için vade farkı hesaba katılmadı.")));
}

// Requires a stored comparison and an index valid for both its results and conditions_. The
// cheapest card gets the status colour, a thicker border and the badge; the others state how much
// dearer they are.
QWidget* NetMaliyetScreen::resultCard(int index) {
    const ColorScheme& s = currentTheme().scheme;
    const NetCostResult& r = comparison_->results[index];
    const PurchaseCondition& c = conditions_[index];
    const bool best = index == comparison_->bestIndex;
    auto* card = new CalcResultCard(best ? currentTheme().status.ok : s.outline, best ? 2 : 1, 12);
    card->setObjectName(QStringLiteral("net-result-%1").arg(index));
    QVBoxLayout* col = card->column();

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(calcLine(names_.value(index), card, 15, QFont::Bold, QStringLiteral("net-name")), 1);
    if (best) {
        QLabel* badge =
            calcLine(QStringLiteral("EN UCUZ"), card, 11, QFont::Bold, QStringLiteral("net-cheapest"));
        badge->setWordWrap(false);
        badge->setContentsMargins(8, 2, 8, 2);
        badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 6px;")
                                 .arg(calcCss(currentTheme().statusFill.ok)));
        head->addWidget(badge, 0, Qt::AlignTop);
    }
    col->addLayout(head);
    col->addWidget(
        calcLine(formatMoneyDisplay(r.net), card, 28, QFont::Bold, QStringLiteral("net-cost-%1").arg(index)));

    QString diff = QStringLiteral("Net birim maliyet");
    if (!best) {
        // The gap is measured against the cheapest net cost, not the neighbouring card: 75 against
        // a cheapest of 70 gives 5.
        const double extra = r.net - comparison_->results[comparison_->bestIndex].net;
        diff += QStringLiteral(" · en ucuzdan ") + formatMoneyDisplay(extra) + QStringLiteral(" (") +
                pct(comparison_->differenceRatio(index)) + QStringLiteral(") pahalı");
    }
    QLabel* diffLine = calcLine(diff, card, 13, -1, QStringLiteral("net-diff-%1").arg(index));
    kit::setTextColor(diffLine, best ? currentTheme().status.ok : currentTheme().mutedText);
    col->addWidget(diffLine);
    col->addWidget(kit::divider(card, currentTheme().scheme.outlineVariant));

    // Tracks whether any step had an effect to show; if none did, a single row says "yok" so the
    // card does not end in an empty section.
    bool any = false;
    if (c.discountPct > 0) {
        col->addWidget(calcResultRow(QStringLiteral("İskontolu fiyat"), formatMoneyDisplay(r.discountedPrice),
                                     card, QStringLiteral("net-row-discount")));
        any = true;
    }
    if (c.mfFree > 0) {
        col->addWidget(calcResultRow(QStringLiteral("Mal fazlası %1+%2 sonrası").arg(c.mfPaid).arg(c.mfFree),
                                     formatMoneyDisplay(r.afterMf), card, QStringLiteral("net-row-mf")));
        any = true;
    }
    // The term is the last step, so its share is the price after free goods minus the net cost: 75
    // down to 70.75 is shown as 4.25 with a minus sign. It needs both a positive rate and a term.
    if (rateApplied_ && c.termDays > 0) {
        col->addWidget(calcResultRow(QStringLiteral("%1 gün vadenin katkısı").arg(c.termDays),
                                     QStringLiteral("\u2212") + formatMoneyDisplay(r.afterMf - r.net), card,
                                     QStringLiteral("net-row-term")));
        any = true;
    }
    if (!any)
        col->addWidget(calcResultRow(QStringLiteral("İskonto, mal fazlası, vade etkisi"),
                                     QStringLiteral("yok"), card, QStringLiteral("net-row-none")));
    return card;
}

}  // namespace davo
