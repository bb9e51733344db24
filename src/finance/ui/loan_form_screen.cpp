/*
 * Collects the data of a new bank loan, previews the resulting plan while the user types, and
 * stores the loan. Bank, amounts, count and rate are read from their fields when needed, while the
 * two dates and the dashboard choice are kept in members that callbacks update. previewSchedule()
 * turns valid input into a plan, which showPreview() displays or hides. On saving, precheck() has
 * to pass before save(), which relies on the bank and the first instalment date being present.
 */
#include "finance/ui/loan_form_screen.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "finance/ui/bank_choice_field.h"
#include "reminders/dashboard_visibility.h"
#include "reminders/ui/dashboard_visibility_toggle.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/entity_form_scaffold.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/money_format.h"

namespace davo {

namespace {}  // namespace

LoanFormScreen::LoanFormScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("loan-form");
    auto* fields = new QWidget(this);  // parent of the fields until the form takes them
    bank_ = new BankChoiceField(QStringLiteral("kredi-banka"), std::nullopt, fields);
    principal_ =
        new MoneyField(QStringLiteral("kredi-anapara"), QStringLiteral("Ana Para Tutarı (TL)"),
                       QStringLiteral("Örn. 560.000,56"), std::nullopt, MoneyRule::AboveZero, fields);
    count_ = new QComboBox(fields);
    count_->setObjectName("kredi-vade");
    for (int n = 1; n <= 120; ++n) count_->addItem(QString::number(n) + QStringLiteral(" ay"), n);
    // Index 11 is the entry for 12 months, as entry n sits at index n - 1. The preview and the
    // save both pass currentIndex() + 1 as the count, so the entries must start at 1 and have no
    // gaps.
    count_->setCurrentIndex(11);
    count_->view()->setMaximumHeight(400);
    QWidget* countField = labelled(QStringLiteral("Taksit Sayısı (Vade, ay)"), count_, fields);
    rate_ = new TextFormField(
        QStringLiteral("kredi-faiz"), QStringLiteral("Aylık Faiz Oranı (%)"), QString(),
        [](const QString& v) -> std::optional<QString> {
            if (parseRatePercent(v)) return std::nullopt;
            return QStringLiteral("Geçerli bir oran girin");
        },
        fields);
    rate_->input()->setPlaceholderText(QStringLiteral("Örn. 1.89"));
    rate_->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Choosing this date does not refresh the preview, because the schedule is computed without
    // it.
    disbursementField_ = new DateField(
        QStringLiteral("Krediyi Kullandırma Tarihi"), std::nullopt,
        [this](const QDate& d) { disbursement_ = d; }, fields);
    disbursementField_->setObjectName("kredi-kullandirma");
    firstField_ = new DateField(
        QStringLiteral("İlk Taksit Ödeme Tarihi"), std::nullopt,
        [this](const QDate& d) {
            first_ = d;
            showPreview();
        },
        fields);
    firstField_->setObjectName("kredi-ilk-taksit");
    downPayment_ =
        new MoneyField(QStringLiteral("kredi-pesin"), QStringLiteral("Peşin Ödeme (TL) — opsiyonel"),
                       QStringLiteral("Kredi çekilirken yapılan peşin ödeme varsa girin"), std::nullopt,
                       MoneyRule::Unchecked, fields);
    preview_ = new QLabel(fields);
    preview_->setObjectName("kredi-onizleme");
    preview_->setWordWrap(true);
    preview_->setTextFormat(Qt::RichText);
    // The choice is only remembered here; it is applied in save(), once the loan exists and has a
    // reminder id.
    auto* toggle = new DashboardVisibilityToggle(
        {}, [this](bool on) { show_ = on; }, fields);
    // The helper hands the check box back through business_, which save() reads.
    QWidget* businessRow = checkWithLine(
        QStringLiteral("isletme-mi"), QStringLiteral("Eczane (işletme) için"),
        QStringLiteral("İşaretlenirse Eczane Durumu tablosuna, aksi halde Hayat Durumu'na girer"), false,
        &business_, fields);

    form_ = new EntityFormScaffold(
        QStringLiteral("Yeni Banka Kredisi"),
        {bank_, principal_, countField, rate_, disbursementField_, firstField_, downPayment_, preview_,
         toggle, businessRow},
        [this] { return precheck(); }, syncSave([this] { save(); }), this);
    // The form has taken over the fields listed above, so only the temporary parent goes. A field
    // left out of that list would be destroyed here, and its member would dangle.
    delete fields;
    hostForm(this, form_);
    // The element type is spelled out because the list mixes money fields with a plain text field.
    for (TextFormField* f : std::initializer_list<TextFormField*>{principal_, rate_, downPayment_})
        connect(f->input(), &QLineEdit::textChanged, this, [this] { showPreview(); });
    connect(count_, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
    whenThemeChanges(this, [this] { showPreview(); });
    showPreview();
}

// Sets the members as well as the fields, since preview and save read the members. The preview is
// refreshed once both are in place.
void LoanFormScreen::setDates(const std::optional<QDate>& disbursement, const std::optional<QDate>& first) {
    disbursement_ = disbursement;
    first_ = first;
    disbursementField_->setValue(disbursement);
    firstField_->setValue(first);
    showPreview();
}

// Returns none until the input is sufficient. A rate that cannot be parsed blocks the plan, but a
// parsed rate of 0 does not, as the test asks only whether there is a value.
std::optional<LoanSchedule> LoanFormScreen::previewSchedule() const {
    const std::optional<double> principal = principal_->amount();
    const std::optional<double> rate = parseRatePercent(rate_->text());
    if (!principal || *principal <= 0 || !rate || !first_) return std::nullopt;
    return buildLoanSchedule(QDateTime(*first_, QTime(0, 0)), count_->currentIndex() + 1, *rate, *principal);
}

void LoanFormScreen::showPreview() {
    const std::optional<LoanSchedule> plan = previewSchedule();
    // Without a plan the label is hidden and keeps its old text, which is replaced before it is
    // shown with a new plan's figures.
    preview_->setVisible(plan.has_value());
    if (!plan) return;
    double total = 0;
    // The total repayment is the sum of the rows, not the monthly payment times the count, so an
    // instalment that differs from the others is counted as it is.
    for (const LoanInstallmentPreview& row : plan->rows) total += row.amount;
    // The label renders rich text, so the formatted amounts are escaped before they go between the
    // tags.
    preview_->setText(QStringLiteral("Aylık taksit tutarı: <b>%1</b><br>Toplam geri ödeme: %2")
                          .arg(formatMoneyDisplay(plan->monthlyPayment).toHtmlEscaped(),
                               formatMoneyDisplay(total).toHtmlEscaped()));
    const ColorScheme& s = currentTheme().scheme;
    kit::stylePill(preview_, {s.onPrimaryContainer, s.primaryContainer, {}, 12, 10, 12, std::nullopt});
}

std::optional<QString> LoanFormScreen::precheck() const {
    if (!bank_->chosen()) return QStringLiteral("Lütfen banka seçin.");
    if (!first_) return QStringLiteral("Lütfen ilk taksit ödeme tarihini seçin.");
    return std::nullopt;
}

// Needs a chosen bank and a first date, both dereferenced without a test. If add throws, saved_
// stays as it was and the dashboard choice is not applied.
void LoanFormScreen::save() {
    const Bank bank = *bank_->chosen();
    const std::optional<QDateTime> disbursement =
        disbursement_ ? std::optional<QDateTime>(QDateTime(*disbursement_, QTime(0, 0))) : std::nullopt;
    saved_ =
        LoanRepository().add(bank.id, bank.name, principal_->amount().value_or(0), count_->currentIndex() + 1,
                             parseRatePercent(rate_->text()).value_or(0), QDateTime(*first_, QTime(0, 0)),
                             disbursement, downPayment_->amount().value_or(0), business_->isChecked());
    applyDashboardVisibility({saved_->reminderId()}, show_);
}

}  // namespace davo
