/*
 * Shows one stored loan with its figures, extra payments and payment plan, and lets the user
 * change the last two. reload() fetches the loan by its id into loan_, and build() redraws the
 * page from that copy. Ticking an instalment, adding a payment and deleting one follow the same
 * path: read the stored loan afresh, write through guardedWrite, then reload. loan_ therefore
 * serves display and is not what gets written back. When no loan is found, the page turns into a
 * short notice.
 */
#include "finance/ui/loan_detail_screen.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/date_field.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Adds one row with the label on the left and the value on the right; the key becomes the object
// name of the value label, not of the row. The labels start without a parent and get one when the
// row joins the column, so the column should already belong to a widget.
void addFigure(QVBoxLayout* column, const QString& key, const QString& label, const QString& value,
               bool bold) {
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(label);
    auto* v = new QLabel(value);
    v->setObjectName(key);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = v->font();
    f.setWeight(bold ? QFont::Bold : QFont::Medium);
    v->setFont(f);
    row->addWidget(l, 1);
    row->addWidget(v);
    column->addLayout(row);
}

// What the dialog hands back. It is filled only after the amount has passed its validation, so the
// default of 0 does not reach the repository from there.
struct ExtraPaymentInput {
    double amount = 0;
    QDateTime date;
    std::optional<QString> note;
};

// Runs the dialog and returns its values, or none when it is not accepted. The dialog lives on the
// stack and owns its fields, so their values have to be read before returning. Handlers may
// capture locals by reference because exec does not come back until the dialog has closed.
std::optional<ExtraPaymentInput> askExtraPayment(QWidget* context) {
    DialogFrame dialog(context, QStringLiteral("Ara Ödeme Ekle"));
    dialog.setObjectName("ara-odeme-dialog");
    dialog.setMinimumWidth(400);
    auto* amount =
        new MoneyField(QStringLiteral("ara-odeme-tutar"), QStringLiteral("Tutar (TL)"),
                       QStringLiteral("Örn. 5.000,00"), std::nullopt, MoneyRule::AboveZero, &dialog);
    // The current moment until a day is picked.
    QDateTime date = Clock::now();
    // Picking a day replaces the whole value, time included. Opened at 14:35 and left alone, the
    // payment carries 14:35 of today; after picking 3 May it carries 3 May at 00:00.
    auto* dateField = new DateField(
        QStringLiteral("Ödeme Tarihi"), date.date(),
        [&date](const QDate& d) { date = QDateTime(d, QTime(0, 0)); }, &dialog);
    dateField->setObjectName("ara-odeme-tarih");
    auto* note = new NoteField(QStringLiteral("f-ara-odeme-not"), QStringLiteral("Not (opsiyonel)"),
                               QString(), &dialog);
    dialog.content()->addWidget(amount);
    dialog.content()->addWidget(dateField);
    dialog.content()->addWidget(note);
    dialog.addCancelButton(QStringLiteral("Vazgeç"));
    QPushButton* add = dialog.addFilledButton(QStringLiteral("Ekle"), false);
    // An invalid amount keeps the dialog open. Accepting only after validation is also what allows
    // the return statement to dereference the amount unchecked.
    QObject::connect(add, &QPushButton::clicked, &dialog, [&] {
        if (amount->validate()) dialog.accept();
    });
    amount->input()->setFocus();
    if (DialogSeam::exec(dialog) != QDialog::Accepted) return std::nullopt;
    return ExtraPaymentInput{*amount->amount(), date, trimmedOrNone(note->text())};
}

}  // namespace

LoanDetailScreen::LoanDetailScreen(const QString& loanId, QWidget* parent)
    : QWidget(parent), loanId_(loanId) {
    setObjectName("loan-detail");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(QStringLiteral("Kredi Detayı"), this);
    col->addWidget(page_);
    // A theme change redraws from the loan already held and does not touch the store.
    whenThemeChanges(this, [this] { build(); });
    reload();
}

// Searches the whole list for the id. A failed read shows its error and then returns none as well,
// so callers handle one case: without a loan they must not write.
std::optional<Loan> LoanDetailScreen::stored() {
    try {
        for (const Loan& l : repository_.all())
            if (l.id == loanId_) return l;
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Kayıt okunamadı"));
    }
    return std::nullopt;
}

// Replaces loan_ and redraws what was made from it. References into the old loan do not survive
// this call, so callers make it their last step.
void LoanDetailScreen::reload() {
    loan_ = stored();
    build();
}

void LoanDetailScreen::toggleInstallment(int index) {
    // Changes start from the stored loan: writing the shown copy back would bring a loan deleted
    // meanwhile back to life.
    std::optional<Loan> current = stored();
    if (!current) return reload();
    Loan loan = *current;
    // The new state comes from the stored loan, not from the check box, which has already flipped
    // itself on the click. If instalment 3 is stored as unpaid, true is written for it.
    bool paid = false;
    for (const BankLoanInstallment& i : loan.installments)
        if (i.index == index) paid = i.isPaid;
    guardedWrite(this, [&] { repository_.setInstallmentPaid(loan, index, !paid); });
    // Runs after a failed write too, which puts the check box back to the stored state.
    reload();
}

void LoanDetailScreen::addExtraPayment() {
    if (!loan_) return;
    // The dialog runs its own event loop, in which this screen can be destroyed. The pointer then
    // turns null, and it must be tested before any member is touched.
    QPointer<LoanDetailScreen> self(this);
    const std::optional<ExtraPaymentInput> input = askExtraPayment(this);
    if (!self || !input) return;
    // Read only after the dialog has closed, since the loan may have changed or gone while it was
    // open.
    std::optional<Loan> current = stored();
    if (!current) return reload();
    Loan loan = *current;
    guardedWrite(this, [&] { repository_.addExtraPayment(loan, input->date, input->note, input->amount); });
    reload();
}

// Deletes without asking first. The repository gets the freshly read loan together with the
// payment's id, and a failure is reported under its own title.
void LoanDetailScreen::deleteExtraPayment(const QString& id) {
    std::optional<Loan> current = stored();
    if (!current) return reload();
    Loan loan = *current;
    guardedWrite(
        this, [&] { repository_.deleteExtraPayment(loan, id); }, QStringLiteral("Silinemedi"));
    reload();
}

// Clears the column and draws everything again from loan_. The app bar is not part of the column
// and outlives this, so both the branch with a loan and the one without must set the title.
void LoanDetailScreen::build() {
    QVBoxLayout* column = page_->column();
    clearLayout(column);
    if (!loan_) {
        page_->appBar()->setTitle(QStringLiteral("Kredi Detayı"));
        auto* gone = new QLabel(QStringLiteral("Kayıt bulunamadı (silinmiş olabilir)."), page_->body());
        gone->setObjectName("kredi-bulunamadi");
        gone->setAlignment(Qt::AlignCenter);
        setRole(gone, "muted");
        column->addStretch(1);
        column->addWidget(gone);
        column->addStretch(1);
        return;
    }
    const Loan& loan = *loan_;
    const AppTheme& theme = currentTheme();
    page_->appBar()->setTitle(loan.bankNameFallback);
    QWidget* body = page_->body();

    QVBoxLayout* figures = nullptr;
    column->addWidget(kit::card(body, QStringLiteral("kredi-ozet"), &figures));
    addFigure(figures, "kredi-anapara", QStringLiteral("Ana Para"), formatMoneyDisplay(loan.principalAmount),
              false);
    addFigure(figures, "kredi-taksit-sayisi", QStringLiteral("Taksit Sayısı"),
              QString::number(loan.installmentCount), false);
    addFigure(figures, "kredi-faiz", QStringLiteral("Aylık Faiz Oranı"),
              QStringLiteral("%") + QString::number(loan.monthlyInterestRatePercent, 'f', 2), false);
    // The disbursement date and the down payment are optional: the rows appear only with a date
    // and with an amount above 0.
    if (loan.disbursementDate)
        addFigure(figures, "kredi-kullandirma", QStringLiteral("Krediyi Kullandırma Tarihi"),
                  formatDateLong(*loan.disbursementDate), false);
    addFigure(figures, "kredi-ilk-taksit", QStringLiteral("İlk Taksit Tarihi"),
              formatDateLong(loan.firstInstallmentDate), false);
    if (loan.downPaymentAmount > 0)
        addFigure(figures, "kredi-pesin", QStringLiteral("Peşin Ödeme"),
                  formatMoneyDisplay(loan.downPaymentAmount), false);
    figures->addWidget(kit::divider(body));
    addFigure(figures, "kredi-aylik", QStringLiteral("Aylık Taksit Tutarı"),
              formatMoneyDisplay(loan.monthlyPayment()), true);
    // Reads like "3 / 12" when three of twelve instalments are paid.
    addFigure(figures, "kredi-odenen", QStringLiteral("Ödenen Taksit"),
              QStringLiteral("%1 / %2").arg(loan.paidCount()).arg(loan.installmentCount), false);
    addFigure(figures, "kredi-kalan", QStringLiteral("Kalan Borç Bakiyesi"),
              formatMoneyDisplay(loan.remainingBalance()), true);
    if (loan.isFullyPaid()) {
        auto* done = new QLabel(QStringLiteral("Bu kredi tamamen ödenmiştir."), body);
        done->setObjectName("kredi-tamam");
        done->setStyleSheet(
            QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(theme.status.ok.name()));
        figures->addWidget(done);
    }

    auto* extrasHead = new QHBoxLayout;
    extrasHead->addWidget(kit::heading(QStringLiteral("Ara Ödemeler"), body, 1.15), 1);
    auto* add = new QPushButton(QStringLiteral("Ekle"), body);
    add->setObjectName("ara-odeme-ekle");
    add->setIcon(MaterialIcons::icon(QStringLiteral("add"), theme.scheme.primary, 18));
    setRole(add, "textButton");
    connect(add, &QPushButton::clicked, this, [this] { addExtraPayment(); });
    extrasHead->addWidget(add);
    column->addSpacing(8);
    column->addLayout(extrasHead);
    if (loan.extraPayments.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Henüz ara ödeme eklenmedi."), body);
        none->setObjectName("ara-odeme-yok");
        setRole(none, "muted");
        column->addWidget(none);
    }
    // The payment's id makes each card's object name distinct, while the delete button has the
    // same name in every card and has to be found through its card.
    for (const ExtraPayment& p : loan.extraPayments) {
        QVBoxLayout* inner = nullptr;
        QFrame* frame = kit::card(body, QStringLiteral("ara-odeme-") + p.id, &inner);
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(frame);
        icon->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("payments"), theme.scheme.primary, 24, devicePixelRatioF()));
        auto* texts = new QVBoxLayout;
        auto* amount = new QLabel(formatMoneyDisplay(p.amount), frame);
        QFont f = amount->font();
        f.setBold(true);
        amount->setFont(f);
        QString line = formatDateLong(p.date);
        // The separator is added only with a note that has text, so a payment without one shows
        // just its date.
        if (p.note && !p.note->isEmpty()) line += QStringLiteral(" · ") + *p.note;
        auto* when = new QLabel(line, frame);
        when->setWordWrap(true);
        setRole(when, "muted");
        texts->addWidget(amount);
        texts->addWidget(when);
        auto* remove = new QToolButton(frame);
        remove->setObjectName("ara-odeme-sil");
        remove->setAutoRaise(true);
        remove->setToolTip(QStringLiteral("Sil"));
        remove->setIcon(MaterialIcons::icon(QStringLiteral("delete_outline"), theme.scheme.error, 22));
        // The id is copied into the handler because the payment p refers to belongs to loan_,
        // which is replaced on reload.
        connect(remove, &QToolButton::clicked, this, [this, id = p.id] { deleteExtraPayment(id); });
        row->addWidget(icon);
        row->addLayout(texts, 1);
        row->addWidget(remove);
        inner->addLayout(row);
        column->addWidget(frame);
    }

    column->addSpacing(8);
    column->addWidget(kit::heading(QStringLiteral("Ödeme Planı"), body, 1.15));
    // Sorting needs a copy because the loan is const here. The plan then appears by instalment
    // number whatever order the list is stored in.
    QList<BankLoanInstallment> rows = loan.installments;
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    for (const BankLoanInstallment& i : rows) {
        QVBoxLayout* inner = nullptr;
        QFrame* frame = kit::card(body, QStringLiteral("taksit-%1").arg(i.index), &inner);
        auto* row = new QHBoxLayout;
        auto* check = new QCheckBox(frame);
        check->setObjectName("taksit-odendi");
        check->setChecked(i.isPaid);
        check->setAccessibleName(QStringLiteral("%1. Taksit").arg(i.index));
        // The clicked signal answers the user's click and is not sent by setChecked, so drawing a
        // paid instalment writes nothing. The handler keeps the instalment's number, not its
        // position in the sorted rows.
        connect(check, &QCheckBox::clicked, this, [this, index = i.index] { toggleInstallment(index); });
        auto* texts = new QVBoxLayout;
        auto* title =
            new QLabel(QStringLiteral("%1. Taksit · %2").arg(i.index).arg(formatDateLong(i.dueDate)), frame);
        title->setObjectName("taksit-baslik");
        QFont tf = title->font();
        tf.setStrikeOut(i.isPaid);
        title->setFont(tf);
        QString detail = QStringLiteral("Tutar: %1 (Anapara: %2 · Faiz: %3)")
                             .arg(formatMoneyDisplay(i.amount), formatMoneyDisplay(i.principalPortion),
                                  formatMoneyDisplay(i.interestPortion));
        // The payment date goes on a second line, and only when the instalment is both marked paid
        // and has a date.
        if (i.isPaid && i.paidAt) detail += QStringLiteral("\nÖdendi: ") + formatDateLong(*i.paidAt);
        auto* sub = new QLabel(detail, frame);
        sub->setObjectName("taksit-detay");
        sub->setWordWrap(true);
        setRole(sub, "muted");
        texts->addWidget(title);
        texts->addWidget(sub);
        row->addWidget(check, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        inner->addLayout(row);
        column->addWidget(frame);
    }
    column->addStretch(1);
}

}  // namespace davo
