/*
 * Shows one SGK period in full: its totals, its invoices with a status each, and the payments that
 * belong to no invoice. reload reads the repository, has everything reconciled and keeps the one
 * period whose key matches; rebuild then draws the page from that kept copy without reading again.
 * Tapping an invoice leads to its Medula form and tapping its clip opens or attaches a document;
 * changes made there come back through reload, so the tiles are made anew from stored data. A
 * theme change needs fresh colours but no fresh data, so it goes straight to rebuild.
 */
#include "sgk/ui/sgk_period_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/user_text.h"
#include "sgk/ui/sgk_attachments.h"
#include "sgk/ui/sgk_form_parts.h"
#include "sgk/ui/sgk_medula_form_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// The switch has no default on purpose of coverage: a compiler that warns about unhandled
// enumerators can then point here when a kind is added.
QString sgkPaymentKindLabel(SgkPaymentKind kind) {
    switch (kind) {
        case SgkPaymentKind::hizmetBedeli:
            return QStringLiteral("Eczane hizmet bedeli");
        case SgkPaymentKind::receteBedeli:
            return QStringLiteral("Reçete bedeli");
        case SgkPaymentKind::aySonuKatilimPayi:
            return QStringLiteral("Ay sonu katılım payı");
        case SgkPaymentKind::iadeRecete:
            return QStringLiteral("İade reçete ödemesi");
        case SgkPaymentKind::kesinOdeme:
            return QStringLiteral("Kesin ödeme");
        case SgkPaymentKind::diger:
            return QStringLiteral("Diğer");
    }
    // Reached when the value matches none of the enumerators, for example after a cast from a
    // number; without it the function would end without returning a string.
    return QStringLiteral("Diğer");
}

namespace {

// One summary line: the label at the start and the amount at the end.
QWidget* summaryRow(const QString& key, const QString& label, double amount, bool bold, const QColor& color,
                    QWidget* parent) {
    // The key names the row and, with a suffix, its two labels: "sgk-ozet-fatura" gives
    // "sgk-ozet-fatura-etiket" and "sgk-ozet-fatura-tutar". Code that looks widgets up by name
    // depends on both suffixes.
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    const int weight = bold ? QFont::Bold : QFont::Normal;
    QLabel* caption = sgkLabel(label, row, key + "-etiket", 1.0, weight, color);
    caption->setWordWrap(true);
    // The caption takes all the spare width and wraps, so a long label grows downwards and leaves
    // the amount at the right edge whole.
    layout->addWidget(caption, 1);
    layout->addWidget(sgkLabel(formatMoneyDisplay(amount), row, key + "-tutar", 1.0, weight, color), 0,
                      Qt::AlignRight | Qt::AlignTop);
    return row;
}

// How one invoice tile presents its state; the colour paints both the icon and the status line.
struct TileStatus {
    QString text;
    QString icon;
    QColor color;
};

// The order of the tests decides the answer. No payments means waiting, whatever the difference
// says. A difference within the tolerance, in either direction, counts as balanced even without
// Medula figures. Only then do missing Medula figures matter, and what is left is reported as a
// real difference. A difference without a value skips the second test instead of counting as zero.
TileStatus statusOf(const InvoiceReconciliation& r) {
    const AppTheme& t = currentTheme();
    const std::optional<double> difference = r.difference();
    if (r.payments.isEmpty())
        return {QStringLiteral("Ödeme bekliyor"), QStringLiteral("schedule"), t.mutedText};
    if (difference && std::abs(*difference) < kSgkMoneyTolerance)
        return {QStringLiteral("Mutabık"), QStringLiteral("check_circle"), currentTheme().status.ok};
    if (!r.medula)
        return {QStringLiteral("Medula detayı gerekiyor"), QStringLiteral("help"),
                currentTheme().status.warn};
    return {QStringLiteral("Fark var"), QStringLiteral("error"), t.scheme.error};
}

}  // namespace

// The page has to exist before reload, because rebuild fills its column and sets the title on its
// app bar.
SgkPeriodScreen::SgkPeriodScreen(const QString& period, QWidget* parent) : QWidget(parent), key_(period) {
    setObjectName("sgk-donem-ekrani");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    page_ = new ScreenPage(period, this, 12);
    col->addWidget(page_);
    page_->column()->setSpacing(8);
    reload();
    whenThemeChanges(this, [this] { rebuild(); });
}

void SgkPeriodScreen::reload() {
    // Emptied before reading, so after a failed read, or when the period has no records left,
    // rebuild shows the "not found" line and not the old figures.
    period_.reset();
    try {
        for (const PeriodReconciliation& p :
             reconcileSgk(repo_.invoices(), repo_.medulaDetails(), repo_.payments()))
            if (p.period == key_) {
                // period_ takes its own copy, so nothing on the page depends on the reconciled
                // list once the loop is over.
                period_ = p;
                break;
            }
    } catch (...) {
        // The error is reported here and goes no further; rebuild still runs afterwards, with
        // period_ empty unless a match had already been stored.
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Okunamadı"));
    }
    rebuild();
}

// Clears the column and fills it again from period_, so it can be called any number of times
// without doubling the content.
void SgkPeriodScreen::rebuild() {
    QVBoxLayout* col = page_->column();
    clearLayout(col);
    QWidget* host = page_->body();
    // Without a period there is no readable label to ask for, so the title falls back to the raw
    // key the screen was opened with.
    page_->appBar()->setTitle(period_ ? period_->periodLabel() : key_);
    if (!period_) {
        QLabel* none = sgkMutedText(QStringLiteral("Bu döneme ait kayıt bulunamadı."), host, 1.0);
        none->setObjectName("sgk-donem-yok");
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(24, 48, 24, 24);
        col->addWidget(none);
        col->addStretch(1);
        // Everything below dereferences period_, so the empty case has to leave here.
        return;
    }
    col->addWidget(summary(*period_, host));
    const QColor primary = currentTheme().scheme.primary;
    col->addWidget(sgkLabel(QStringLiteral("Faturalar"), host, QStringLiteral("sgk-donem-faturalar"), 1.0,
                            QFont::ExtraBold, primary));
    for (const InvoiceReconciliation& invoice : period_->invoices) col->addWidget(invoiceTile(invoice, host));
    if (!period_->poolPayments.isEmpty()) {
        col->addWidget(sgkLabel(QStringLiteral("Faturaya bağlı olmayan ödemeler"), host,
                                QStringLiteral("sgk-donem-havaleler"), 1.0, QFont::ExtraBold, primary));
        for (const SgkPayment& p : period_->poolPayments) {
            QFrame* card = sgkCard(QStringLiteral("sgk-havale-") + p.id, host);
            auto* row = new QHBoxLayout();
            row->setSpacing(12);
            auto* icon = new QLabel(card);
            icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("south_east"), currentTheme().status.ok, 20,
                                                  devicePixelRatioF()));
            row->addWidget(icon);
            auto* texts = new QVBoxLayout();
            texts->setSpacing(0);
            texts->addWidget(
                sgkLabel(sgkPaymentKindLabel(p.kind), card, QStringLiteral("sgk-havale-tur"), 13.0 / 14.0));
            texts->addWidget(sgkLabel(formatDateShort(p.date), card, QStringLiteral("sgk-havale-tarih"),
                                      12.0 / 14.0, -1, currentTheme().mutedText));
            row->addLayout(texts, 1);
            row->addWidget(sgkLabel(formatMoneyDisplay(p.amount), card, QStringLiteral("sgk-havale-tutar"),
                                    1.0, QFont::Bold));
            // The cast is unchecked: it relies on sgkCard giving its card a QVBoxLayout, as
            // summary does too.
            static_cast<QVBoxLayout*>(card->layout())->addLayout(row);
            col->addWidget(card);
        }
    }
    // The stretch takes the height left over, which keeps the cards at the top at their own size
    // when the list is short.
    col->addStretch(1);
}

// Builds the totals from top to bottom: invoiced, received for invoices, then other payments and
// deductions where there are any, and last the outcome. Deductions are kept as a positive sum and
// negated for display, so 50 deducted appears as minus 50.
QWidget* SgkPeriodScreen::summary(const PeriodReconciliation& p, QWidget* parent) {
    QFrame* card = sgkCard(QStringLiteral("sgk-donem-ozet"), parent);
    auto* col = static_cast<QVBoxLayout*>(card->layout());
    const AppTheme& t = currentTheme();
    col->addWidget(summaryRow(QStringLiteral("sgk-ozet-fatura"), QStringLiteral("Fatura toplamı"),
                              p.totalPayable(), true, QColor(), card));
    col->addWidget(kit::divider(card));
    col->addWidget(summaryRow(QStringLiteral("sgk-ozet-havale"), QStringLiteral("Faturalara gelen havale"),
                              p.invoicePayments(), false, QColor(), card));
    if (p.poolTotal() > 0)
        col->addWidget(summaryRow(QStringLiteral("sgk-ozet-diger"), QStringLiteral("Diğer ödemeler"),
                                  p.poolTotal(), false, QColor(), card));
    if (p.deductions() > 0)
        col->addWidget(summaryRow(QStringLiteral("sgk-ozet-kesinti"), QStringLiteral("Kesintiler"),
                                  -p.deductions(), false, t.scheme.error, card));
    col->addWidget(kit::divider(card));
    // The last line takes one of two forms. With 1000 payable and 700 received, open is 300 and,
    // given a tolerance below that, "Bekleyen" shows 300. With 1200 received, open is -200 and
    // "Tahsil edildi" shows the full 1200. An open amount of exactly the tolerance still counts as
    // collected.
    const double open = p.totalPayable() - p.received();
    if (open > kSgkMoneyTolerance)
        col->addWidget(summaryRow(QStringLiteral("sgk-ozet-bekleyen"), QStringLiteral("Bekleyen"), open, true,
                                  t.scheme.primary, card));
    else
        col->addWidget(summaryRow(QStringLiteral("sgk-ozet-tahsil"), QStringLiteral("Tahsil edildi"),
                                  p.received(), true, currentTheme().status.ok, card));
    col->addWidget(
        sgkLabel(QStringLiteral("Fatura son gönderim: ") + formatDateShort(sgkInvoiceDueDate(p.period)), card,
                 QStringLiteral("sgk-ozet-son-gonderim"), 11.0 / 14.0, -1, t.mutedText));
    return card;
}

// Builds a tappable card of three columns: status icon, descriptive lines, and amounts with the
// document clip. The card and the clip are separate buttons, so a click on the clip does not also
// open the Medula form.
QWidget* SgkPeriodScreen::invoiceTile(const InvoiceReconciliation& r, QWidget* parent) {
    const SgkInvoice& invoice = r.invoice;
    const TileStatus status = statusOf(r);
    const AppTheme& t = currentTheme();
    QPushButton* card = sgkTapCard(QStringLiteral("sgk-fatura-") + invoice.invoiceNo, parent);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(14, 10, 8, 10);
    layout->setSpacing(12);
    auto* icon = new QLabel(card);
    icon->setObjectName("sgk-fatura-ikon");
    icon->setProperty("iconName", status.icon);
    icon->setPixmap(MaterialIcons::pixmap(status.icon, status.color, 24, devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    auto* first = new QHBoxLayout();
    QLabel* group = sgkLabel(invoice.groupLabel(), card, QStringLiteral("sgk-fatura-grup"), 1.0, QFont::Bold);
    group->setWordWrap(true);
    first->addWidget(group, 1);
    first->addWidget(sgkLabel(QStringLiteral("%1 reçete").arg(invoice.prescriptionCount), card,
                              QStringLiteral("sgk-fatura-recete"), 11.0 / 14.0),
                     0, Qt::AlignTop);
    col->addLayout(first);
    col->addWidget(sgkLabel(invoice.invoiceNo, card, QStringLiteral("sgk-fatura-no"), 11.0 / 14.0));
    col->addWidget(sgkLabel(status.text, card, QStringLiteral("sgk-fatura-durum"), 12.0 / 14.0,
                            QFont::DemiBold, status.color));
    // Uses the same limit as statusOf, so a balanced tile gets no difference line. The sign is put
    // into words and the amount shown without it: 12.5 becomes "Fazla" with 12.5, and -12.5
    // becomes "Eksik" with 12.5.
    if (const std::optional<double> difference = r.difference();
        difference && std::abs(*difference) >= kSgkMoneyTolerance)
        col->addWidget(sgkLabel((*difference > 0 ? QStringLiteral("Fazla") : QStringLiteral("Eksik")) +
                                    QStringLiteral(": ") + formatMoneyDisplay(std::abs(*difference)),
                                card, QStringLiteral("sgk-fatura-fark"), 12.0 / 14.0, QFont::DemiBold,
                                t.scheme.error));
    if (r.deductions() > 0)
        col->addWidget(sgkLabel(QStringLiteral("Kesinti: ") + formatMoneyDisplay(r.deductions()), card,
                                QStringLiteral("sgk-fatura-kesinti"), 11.0 / 14.0));
    layout->addLayout(col, 1);

    auto* end = new QVBoxLayout();
    end->setSpacing(2);
    end->addWidget(sgkLabel(formatMoneyDisplay(invoice.totalPayable), card,
                            QStringLiteral("sgk-fatura-toplam"), 13.0 / 14.0, QFont::Bold),
                   0, Qt::AlignRight);
    if (!r.payments.isEmpty())
        end->addWidget(sgkLabel(QStringLiteral("gelen ") + formatMoneyDisplay(r.received()), card,
                                QStringLiteral("sgk-fatura-gelen"), 11.0 / 14.0, -1, t.mutedText),
                       0, Qt::AlignRight);
    const bool attached = invoice.attachmentFileId.has_value();
    auto* clip = new QToolButton(card);
    clip->setObjectName(QStringLiteral("sgk-ek-") + invoice.invoiceNo);
    clip->setAutoRaise(true);
    clip->setIconSize(QSize(18, 18));
    const QString clipIcon = attached ? QStringLiteral("description") : QStringLiteral("attach_file");
    clip->setProperty("iconName", clipIcon);
    clip->setIcon(MaterialIcons::icon(clipIcon, attached ? t.scheme.primary : t.mutedText, 18));
    // A missing name and an empty one are treated alike; both give the hint about adding a
    // document.
    clip->setToolTip(invoice.attachmentName && !invoice.attachmentName->isEmpty()
                         ? *invoice.attachmentName
                         : QStringLiteral("Belge ekle (PDF, Excel, görüntü)"));
    // r and attached are captured by value, since reload replaces period_, into which the
    // parameter refers. The choice between opening and attaching is thus fixed when the tile is
    // built, and the reload after attaching brings a tile that opens.
    connect(clip, &QToolButton::clicked, this, [this, r, attached] {
        if (attached)
            openSgkAttachment(this, r.invoice);
        else
            attach(r);
    });
    end->addWidget(clip, 0, Qt::AlignRight);
    end->addStretch(1);
    layout->addLayout(end);
    connect(card, &QPushButton::clicked, this, [this, r] { openMedula(r); });
    return card;
}

// Medula figures are matched to an invoice by its file number, so without one the form is not
// opened and the user is told why. Otherwise the form gets the invoice together with the Medula
// figures already known, if there are any.
void SgkPeriodScreen::openMedula(const InvoiceReconciliation& r) {
    if (!r.invoice.fileNo || r.invoice.fileNo->isEmpty())
        return showSnackBar(
            this, QStringLiteral("Bu faturada dosya numarası yok; Medula detayı eşleştirilemez."), 4000);
    pushForm(this, new SgkMedulaFormScreen(r.invoice, r.medula), [this] { reload(); });
}

void SgkPeriodScreen::attach(const InvoiceReconciliation& r) {
    QPointer<SgkPeriodScreen> self(this);
    const std::optional<SgkInvoice> saved = attachToSgkInvoice(this, r.invoice, true);
    // Nothing saved means nothing to reload. The QPointer is null if the screen was destroyed
    // while the attachment was being chosen, and then no member may be touched.
    if (!saved || !self) return;
    reload();
    // Takes the name from saved and not from r: r belongs to the click handler of a tile that
    // reload has just replaced.
    showSnackBar(this, saved->attachmentName.value_or(QString()) + QStringLiteral(" eklendi."));
}

}  // namespace davo
