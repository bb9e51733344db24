/*
 * Lists SGK bank payments newest first, under a summary box and a row of chips that narrow the
 * list to one payment kind. rebuild() derives everything from two pieces of state, the payments
 * and the chosen kind, and recreates the whole column whenever either of them or the theme
 * changes. The summary follows the chosen kind, while the numbers on the chips always count all
 * payments. Choosing a chip goes through selectKind(), which stores the kind and rebuilds.
 */
#include "sgk/ui/sgk_payment_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/screen_page.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// Gives the short names used on chips and rows. A value outside the listed cases reads the same as
// diger.
QString sgkPaymentKindShortLabel(SgkPaymentKind kind) {
    switch (kind) {
        case SgkPaymentKind::hizmetBedeli:
            return QStringLiteral("Hizmet bedeli");
        case SgkPaymentKind::receteBedeli:
            return QStringLiteral("Reçete bedeli");
        case SgkPaymentKind::aySonuKatilimPayi:
            return QStringLiteral("Katılım payı");
        case SgkPaymentKind::iadeRecete:
            return QStringLiteral("İade");
        case SgkPaymentKind::kesinOdeme:
            return QStringLiteral("Kesin ödeme");
        case SgkPaymentKind::diger:
            return QStringLiteral("Diğer");
    }
    return QStringLiteral("Diğer");
}

namespace {

// Treats a missing and an empty text alike, so callers may dereference the optional once this
// returns true.
bool isSet(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

}  // namespace

// Builds the scroll frame once and leaves the contents to rebuild(), which needs column_ installed
// on the body first because it takes its host widget from it.
SgkPaymentListView::SgkPaymentListView(QList<SgkPayment> payments, QWidget* parent)
    : QWidget(parent), payments_(std::move(payments)) {
    setObjectName("sgk-banka-listesi");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sgk-banka-kaydirma");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(12, 12, 12, 24);
    column_->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    rebuild();
    whenThemeChanges(this, [this] { rebuild(); });
}

// Replaces the payments but leaves the chosen kind as it is.
void SgkPaymentListView::setPayments(QList<SgkPayment> payments) {
    payments_ = std::move(payments);
    rebuild();
}

// An empty optional stands for all kinds.
void SgkPaymentListView::selectKind(std::optional<SgkPaymentKind> kind) {
    kind_ = kind;
    rebuild();
}

void SgkPaymentListView::rebuild() {
    clearLayout(column_);
    QWidget* host = column_->parentWidget();
    // Sorts a copy, so payments_ keeps the order in which it was handed over.
    QList<SgkPayment> sorted = payments_;
    // The comparison is strict, as std::stable_sort requires, and payments with equal dates keep
    // their given order. Days 3, 5a, 5b come out as 5a, 5b, 3.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SgkPayment& a, const SgkPayment& b) { return a.date > b.date; });
    // Tests the full list and not the filtered one, so this hint appears only when there are no
    // payments at all. The early return leaves out the summary and the chips.
    if (sorted.isEmpty()) {
        QLabel* empty =
            sgkMutedText(QStringLiteral("Henüz banka hareketi yok.\n\nBanka ekstresini PDF olarak "
                                        "yükleyerek SGK ödemelerini aktarabilirsiniz (üstteki yükleme "
                                        "simgesi)."),
                         host, 1.0);
        empty->setObjectName("sgk-banka-bos");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(32, 48, 32, 32);
        column_->addWidget(empty);
        column_->addStretch(1);
        return;
    }

    QList<SgkPayment> shown;
    for (const SgkPayment& p : sorted)
        if (!kind_ || p.kind == *kind_) shown << p;
    // Two parallel lists: counts[i] belongs to kinds[i], so both must grow together. Kinds İade,
    // Diğer, İade give the kinds İade, Diğer with the counts 2 and 1. The order is that of first
    // appearance in the sorted list, so the kind of the newest payment leads.
    QList<SgkPaymentKind> kinds;
    QList<int> counts;
    for (const SgkPayment& p : sorted) {
        const qsizetype at = kinds.indexOf(p.kind);
        if (at < 0) {
            kinds << p.kind;
            counts << 1;
        } else {
            ++counts[at];
        }
    }

    const QColor green = currentTheme().status.ok;
    const QColor muted = currentTheme().mutedText;
    // Adds up the filtered payments only; the label beside it changes with kind_ to say so.
    // Amounts of 100 and 250 give 350.
    double total = 0;
    for (const SgkPayment& p : shown) total += p.amount;
    QFrame* summary = sgkAccentBox(QStringLiteral("sgk-banka-ozet"), green, host);
    auto* summaryRow = new QHBoxLayout();
    auto* summaryTexts = new QVBoxLayout();
    summaryTexts->setSpacing(2);
    summaryTexts->addWidget(
        sgkLabel(kind_ ? QStringLiteral("Seçili türde gelen") : QStringLiteral("Toplam gelen"), summary,
                 QStringLiteral("sgk-banka-toplam-etiket"), 0.9, -1, muted));
    summaryTexts->addWidget(sgkLabel(formatMoneyDisplay(total), summary, QStringLiteral("sgk-banka-toplam"),
                                     1.4, QFont::Bold, green));
    summaryRow->addLayout(summaryTexts, 1);
    summaryRow->addWidget(sgkLabel(QStringLiteral("%1 hareket").arg(shown.size()), summary,
                                   QStringLiteral("sgk-banka-adet"), 0.9, -1, muted));
    // Relies on sgkAccentBox() having installed a QVBoxLayout; the cast is not checked.
    static_cast<QVBoxLayout*>(summary->layout())->addLayout(summaryRow);
    column_->addWidget(summary);

    // The chips sit in a scroll area of their own, so a row wider than the window scrolls sideways
    // instead of widening the page.
    auto* chipScroll = new QScrollArea(host);
    chipScroll->setObjectName("sgk-banka-turler");
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    auto* chips = new QWidget(chipScroll);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 2, 0, 2);
    chipRow->setSpacing(8);
    // The helper captures by reference because it is used only within this call. The click handler
    // inside it outlives the call and therefore holds its own copy of the kind.
    auto addChip = [&](const QString& key, const QString& text, bool checked,
                       std::optional<SgkPaymentKind> kind) {
        auto* chip = new Chip(text, QString(), chips);
        chip->setObjectName(key);
        chip->setCheckable(true);
        chip->setChecked(checked);
        // A second press on the chosen chip keeps it chosen.
        connect(chip, &Chip::clicked, this, [this, kind] { selectKind(kind); });
        chipRow->addWidget(chip);
    };
    addChip(QStringLiteral("sgk-banka-tur-tumu"), QStringLiteral("Tümü (%1)").arg(sorted.size()), !kind_,
            std::nullopt);
    // Only kinds that occur among the payments get a chip, for example "İade (2)". The object name
    // uses sgkPaymentKindName() and not the visible label, so rewording a label leaves the names
    // alone.
    for (qsizetype i = 0; i < kinds.size(); ++i)
        addChip(QStringLiteral("sgk-banka-tur-") + sgkPaymentKindName(kinds[i]),
                sgkPaymentKindShortLabel(kinds[i]) + QStringLiteral(" (%1)").arg(counts[i]),
                kind_ && *kind_ == kinds[i], kinds[i]);
    chipRow->addStretch(1);
    chipScroll->setWidget(chips);
    // Measured after all chips are added, since the size hint depends on them; 4 pixels are added
    // to that height.
    chipScroll->setFixedHeight(chips->sizeHint().height() + 4);
    column_->addWidget(chipScroll);

    for (const SgkPayment& p : shown) {
        QFrame* row = sgkCard(QStringLiteral("sgk-banka-satir-") + p.id, host);
        auto* first = new QHBoxLayout();
        // The invoice number is the title when there is one; otherwise the kind takes its place,
        // so no row is left without a heading.
        QLabel* title = sgkLabel(isSet(p.invoiceNo) ? *p.invoiceNo : sgkPaymentKindShortLabel(p.kind), row,
                                 QStringLiteral("sgk-banka-baslik"), 1.0, QFont::Bold);
        // Lets a long title shrink instead of pushing the amount out of the row.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        first->addWidget(title, 1);
        first->addWidget(sgkLabel(formatMoneyDisplay(p.amount), row, QStringLiteral("sgk-banka-tutar"), 1.0,
                                  QFont::Bold, green));
        // Date and kind are always present, and the receipt number joins only when set, so no
        // stray separator appears.
        QStringList parts{formatDateShort(p.date), sgkPaymentKindShortLabel(p.kind)};
        if (isSet(p.receiptNo)) parts << QStringLiteral("dekont ") + *p.receiptNo;
        // Needs sgkCard() to supply a QVBoxLayout, as the cast is unchecked.
        auto* col = static_cast<QVBoxLayout*>(row->layout());
        col->setContentsMargins(14, 8, 14, 8);
        col->addLayout(first);
        QLabel* detail = sgkLabel(parts.join(QStringLiteral(" · ")), row, QStringLiteral("sgk-banka-alt"),
                                  0.85, -1, muted);
        detail->setWordWrap(true);
        col->addWidget(detail);
        column_->addWidget(row);
    }
    column_->addStretch(1);
}

}  // namespace davo
