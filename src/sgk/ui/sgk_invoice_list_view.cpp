/*
 * Shows SGK invoices as a scrolling column of tappable cards and maps each invoice status to a
 * colour and a Turkish label. The constructor builds the fixed frame once; rebuild() then empties
 * the column and fills it again from the stored rows and the current filter. New rows, a new
 * filter and a theme change all end in rebuild(), so no card is updated in place. Clicks on a card
 * or its clip button leave through the two callbacks given at construction, and the view itself
 * stores nothing.
 */
#include "sgk/ui/sgk_invoice_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "sgk/ui/sgk_form_parts.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// Reads the theme in force at the moment of the call. The result is a plain colour that does not
// follow later theme changes, so a caller has to ask again, as rebuild() does through rowWidget().
QColor sgkInvoiceStatusColor(SgkInvoiceStatus status) {
    const AppTheme& t = currentTheme();
    switch (status) {
        case SgkInvoiceStatus::awaiting:
            return t.scheme.primary;
        case SgkInvoiceStatus::overdue:
            return t.scheme.error;
        case SgkInvoiceStatus::settled:
            return currentTheme().status.ok;
        case SgkInvoiceStatus::paidNoMedula:
            // An invalid QColor would not give a usable text colour, so a theme that leaves
            // onSurfaceVariant unset falls back to onSurface.
            return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
        case SgkInvoiceStatus::paidUnreconciled:
            return currentTheme().status.warn;
    }
    // Reached only by a value outside the cases above, for example an integer cast to the enum.
    return t.scheme.onSurface;
}

QString sgkInvoiceStatusLabel(SgkInvoiceStatus status) {
    switch (status) {
        case SgkInvoiceStatus::awaiting:
            return QStringLiteral("Bekliyor");
        case SgkInvoiceStatus::overdue:
            return QStringLiteral("Gecikti");
        case SgkInvoiceStatus::settled:
            return QStringLiteral("Tahsil edildi");
        case SgkInvoiceStatus::paidNoMedula:
            return QStringLiteral("Ödendi · Medula girilmedi");
        case SgkInvoiceStatus::paidUnreconciled:
            return QStringLiteral("Ödendi · fark var");
    }
    return QString();
}

namespace {

// Decides whether a row is listed under the filter. Received is the exact negation of receivable,
// so each row belongs to one of the two and their lists together make up the full one.
bool passes(SgkInvoiceFilter filter, const SgkInvoiceRow& row) {
    switch (filter) {
        case SgkInvoiceFilter::all:
            return true;
        case SgkInvoiceFilter::receivable:
            return row.isPending();
        case SgkInvoiceFilter::received:
            return !row.isPending();
    }
    return true;
}

// One totals box: label, amount, count and an optional note, with an accent bar.
QFrame* totalsBox(const QString& key, const QString& label, double amount, int count, const QColor& accent,
                  const QString& note, QWidget* parent) {
    QFrame* box = sgkAccentBox(key, accent, parent);
    // The cast is unchecked: it relies on sgkAccentBox() installing a QVBoxLayout. Changing the
    // layout type there would break this line without a compile error.
    auto* col = static_cast<QVBoxLayout*>(box->layout());
    // The child names derive from the box key, so "sgk-alinacak" yields "sgk-alinacak-etiket",
    // "-tutar", "-adet" and, with a note, "-not".
    col->addWidget(sgkLabel(label, box, key + "-etiket", 0.9, -1, currentTheme().mutedText));
    col->addWidget(sgkLabel(formatMoneyDisplay(amount), box, key + "-tutar", 1.25, QFont::Bold));
    col->addWidget(sgkLabel(QStringLiteral("%1 fatura").arg(count), box, key + "-adet", 0.85, -1,
                            currentTheme().mutedText));
    if (!note.isEmpty())
        col->addWidget(sgkLabel(note, box, key + "-not", 0.85, QFont::DemiBold, currentTheme().scheme.error));
    return box;
}

}  // namespace

// Takes the rows and callbacks by value and moves them in, so the view keeps its own list. Either
// callback may be empty; the click handlers test for that.
SgkInvoiceListView::SgkInvoiceListView(QList<SgkInvoiceRow> rows, RowAction onEdit, RowAction onAttachment,
                                       QWidget* parent)
    : QWidget(parent),
      rows_(std::move(rows)),
      onEdit_(std::move(onEdit)),
      onAttachment_(std::move(onAttachment)) {
    setObjectName("sgk-fatura-listesi");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sgk-fatura-kaydirma");
    // Makes the body follow the width of the viewport, so the cards stretch and wrap with the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    column_ = new QVBoxLayout(body);
    // Room at the end for the floating buttons.
    column_->setContentsMargins(12, 12, 12, 96);
    column_->setSpacing(8);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    // Must come after column_ is set and installed on the body, because rebuild() clears that
    // layout and takes its parent widget as host.
    rebuild();
    // Colours are fixed into the widgets when they are made, so a theme change needs new widgets
    // and not just a repaint.
    whenThemeChanges(this, [this] { rebuild(); });
}

void SgkInvoiceListView::setRows(QList<SgkInvoiceRow> rows) {
    rows_ = std::move(rows);
    rebuild();
}

// Rebuilds even when the filter is unchanged. The choice control is recreated from filter_, so a
// call from code moves the selected segment too.
void SgkInvoiceListView::setFilter(SgkInvoiceFilter filter) {
    filter_ = filter;
    rebuild();
}

void SgkInvoiceListView::rebuild() {
    clearLayout(column_);
    QWidget* host = column_->parentWidget();
    // Computed from rows_ before filtering. The overdue note appears only for a count above zero:
    // with 2 overdue the box reads "2 fatura gecikti", with 0 the empty string adds no label.
    const SgkInvoiceTotals totals = SgkInvoiceTotals::of(rows_);
    auto* boxes = new QHBoxLayout();
    boxes->setSpacing(10);
    boxes->addWidget(
        totalsBox(QStringLiteral("sgk-alinacak"), QStringLiteral("Alınacak"), totals.pendingAmount,
                  totals.pendingCount, currentTheme().scheme.primary,
                  totals.overdueCount > 0 ? QStringLiteral("%1 fatura gecikti").arg(totals.overdueCount)
                                          : QString(),
                  host),
        1);
    boxes->addWidget(totalsBox(QStringLiteral("sgk-alinan"), QStringLiteral("Alınan"), totals.receivedAmount,
                               totals.receivedCount, currentTheme().status.ok, QString(), host),
                     1);
    column_->addLayout(boxes);

    // Segment positions are cast to and from SgkInvoiceFilter, so the labels must stay in the
    // order of the enum: index 1 is "Alınacak" and receivable. A new enum value needs a label at
    // the same position.
    auto* choice =
        new SegmentedChoice(QStringLiteral("sgk-fatura-filtre"),
                            {QStringLiteral("Tümü"), QStringLiteral("Alınacak"), QStringLiteral("Alınan")},
                            static_cast<int>(filter_), false, host);
    choice->onChosen([this](int index) { setFilter(static_cast<SgkInvoiceFilter>(index)); });
    column_->addWidget(choice);

    // Taken once for the whole pass, so that all rows count their overdue days from the same
    // moment.
    const QDateTime now = Clock::now();
    int shown = 0;
    for (const SgkInvoiceRow& row : rows_) {
        if (!passes(filter_, row)) continue;
        column_->addWidget(rowWidget(row, now, host));
        ++shown;
    }
    if (shown == 0) {
        QLabel* empty = sgkMutedText(filter_ == SgkInvoiceFilter::receivable
                                         ? QStringLiteral("Bekleyen fatura yok — hepsi tahsil edilmiş.")
                                         : QStringLiteral("Bu görünümde fatura yok."),
                                     host, 1.0);
        empty->setObjectName("sgk-fatura-bos");
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(24, 32, 24, 32);
        column_->addWidget(empty);
    }
    // Takes up the spare height, which keeps a short list at the top.
    column_->addStretch(1);
}

// Builds one card: number and amount, then period and group, then a wrapping line with badge, date
// and delay, and the clip button at the right. The status colour is shared by the amount and the
// badge.
QWidget* SgkInvoiceListView::rowWidget(const SgkInvoiceRow& row, const QDateTime& now, QWidget* parent) {
    const SgkInvoice& invoice = row.reconciliation.invoice;
    const QColor color = sgkInvoiceStatusColor(row.status);
    const QColor muted = currentTheme().mutedText;
    QPushButton* card = sgkTapCard(QStringLiteral("fatura-satir-") + invoice.invoiceNo, parent);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 10, 6, 10);
    layout->setSpacing(8);
    auto* col = new QVBoxLayout();
    col->setSpacing(4);

    auto* first = new QHBoxLayout();
    QLabel* number = sgkLabel(invoice.invoiceNo, card, QStringLiteral("fatura-no"), 1.0, QFont::Bold);
    // With the Ignored policy the number's own width no longer counts, so a long invoice number
    // gives way to the amount instead of widening the card.
    number->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    first->addWidget(number, 1);
    first->addWidget(sgkLabel(formatMoneyDisplay(row.amount()), card, QStringLiteral("fatura-tutar"), 1.0,
                              QFont::Bold, color));
    col->addLayout(first);

    QLabel* second = sgkLabel(sgkPeriodLabel(invoice.period) + QStringLiteral(" · ") + invoice.groupLabel(),
                              card, QStringLiteral("fatura-donem-grup"), 0.9, -1, muted);
    second->setWordWrap(true);
    col->addWidget(second);

    auto* third = new QWidget(card);
    auto* flow = new FlowLayout(third, 8, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(
        kit::badge(sgkInvoiceStatusLabel(row.status), color, third, QStringLiteral("fatura-rozet")));
    flow->addWidget(sgkLabel(row.isPending()
                                 ? QStringLiteral("beklenen: ") + formatDateShort(row.expectedDate)
                                 : QStringLiteral("ödendi"),
                             third, QStringLiteral("fatura-beklenen"), 0.85, -1, muted));
    // The day count is shown only when positive; at 3 the label reads "3 gün", at 0 there is none.
    if (const qint64 days = row.overdueDays(now); days > 0)
        flow->addWidget(sgkLabel(QStringLiteral("%1 gün").arg(days), third, QStringLiteral("fatura-gecikme"),
                                 0.85, QFont::Bold, currentTheme().scheme.error));
    col->addWidget(third);
    layout->addLayout(col, 1);

    // An empty string counts the same as a missing value. The file id decides the icon and the
    // name decides the tooltip.
    const bool attached = invoice.attachmentFileId && !invoice.attachmentFileId->isEmpty();
    const bool named = invoice.attachmentName && !invoice.attachmentName->isEmpty();
    auto* clip = new QToolButton(card);
    clip->setObjectName(QStringLiteral("fatura-ek-") + invoice.invoiceNo);
    clip->setAutoRaise(true);
    clip->setIconSize(QSize(22, 22));
    // The icon name is also kept as a property beside the drawn icon below; both use the same
    // condition and have to change together.
    clip->setProperty("iconName", attached ? QStringLiteral("description") : QStringLiteral("attach_file"));
    clip->setIcon(
        MaterialIcons::icon(attached ? QStringLiteral("description") : QStringLiteral("attach_file"),
                            attached ? currentTheme().scheme.primary : muted, 22));
    clip->setToolTip(named ? QStringLiteral("Belgeyi aç: ") + *invoice.attachmentName
                           : QStringLiteral("Belge ekle (PDF, Excel, ekran görüntüsü)"));
    // The row is captured as a copy. A reference would point into rows_ and dangle once setRows()
    // replaces the list.
    connect(clip, &QToolButton::clicked, this, [this, row] {
        if (onAttachment_) onAttachment_(row);
    });
    layout->addWidget(clip, 0, Qt::AlignVCenter);
    connect(card, &QPushButton::clicked, this, [this, row] {
        if (onEdit_) onEdit_(row);
    });
    return card;
}

}  // namespace davo
