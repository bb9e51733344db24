/*
 * Shows what SGK still owes, in three tabs: periods with totals, the invoice list and the bank
 * movements. reload is the one place that reads the stores; it derives the periods, invoice rows
 * and cash flow windows and hands over to rebuildBody, which puts the widget for the current tab
 * into a single body slot. Switching tabs and changing the theme reuse the data already read. The
 * import, form and period screens open through pushAndReload, which arranges the reload after
 * them. The floating add buttons lie outside the body, and placeButtons adapts them to the tab and
 * the window width.
 */
#include "sgk/ui/sgk_receivables_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/financial_document.h"
#include "core/box_store.h"
#include "core/user_text.h"
#include "sgk/tool_titles.h"
#include "sgk/ui/sgk_attachments.h"
#include "sgk/ui/sgk_cash_flow_card.h"
#include "sgk/ui/sgk_form_parts.h"
#include "sgk/ui/sgk_guide_card.h"
#include "sgk/ui/sgk_invoice_form_screen.h"
#include "sgk/ui/sgk_invoice_list_view.h"
#include "sgk/ui/sgk_payment_list_view.h"
#include "sgk/ui/sgk_period_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/floating_button.h"
#include "ui/kit/forms/form_kit.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/segmented_choice.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Below this window width one "Fatura ekle" button opens a menu instead of the two buttons.
constexpr int kTwoButtonWidth = 480;

// Makes a floating button with text but without an icon. The icon's colour depends on the theme,
// so the constructor's paintButtons sets it, at the start and again after each theme change.
QToolButton* extendedButton(const QString& key, const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(key);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(20, 20));
    button->setFixedHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    setRole(button, "fab");
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0 18px 0 14px; }"));
    return button;
}

// A row of the add menu: icon, title and a line of explanation.
QPushButton* sheetEntry(const QString& key, const QString& icon, const QString& title,
                        const QString& subtitle, QWidget* parent) {
    QPushButton* entry = sgkTapCard(key, parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    auto* glyph = new QLabel(entry);
    glyph->setPixmap(
        MaterialIcons::pixmap(icon, currentTheme().scheme.primary, 24, entry->devicePixelRatioF()));
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(sgkLabel(title, entry, key + "-baslik", 1.0, QFont::Bold));
    QLabel* line = sgkMutedText(subtitle, entry, 0.9);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    // The labels let the mouse through, so hovering and clicking on the text reaches the button
    // underneath. This has to come after the last label is added, because findChildren sees just
    // those that exist by now.
    for (QLabel* l : entry->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return entry;
}

}  // namespace

// Builds the fixed frame: app bar, tab strip, an empty slot for the body, and the button row.
// reload stands last because it ends in rebuildBody and placeButtons, which use all of these.
SgkReceivablesScreen::SgkReceivablesScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("sgk-alacaklar");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new AppBar(QString(tool_titles::kSgkReceivables), this);
    QToolButton* medula =
        bar_->addIconButton(QStringLiteral("explore"), QStringLiteral("Medula'dan al (kendi oturumunuzla)"),
                            QStringLiteral("sgk-medula"));
    connect(medula, &QToolButton::clicked, this, &SgkReceivablesScreen::openMedula);
    QToolButton* upload = bar_->addIconButton(
        QStringLiteral("upload"), QStringLiteral("PDF'ten içe aktar (fatura veya banka ekstresi)"),
        QStringLiteral("sgk-ice-aktar"));
    connect(upload, &QToolButton::clicked, this, &SgkReceivablesScreen::openImport);
    col->addWidget(bar_);

    auto* tabRow = new QWidget(this);
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(12, 8, 12, 4);
    // The strip sits in a row widget of its own, which lets rebuildBody hide it together with its
    // margins.
    tabs_ = new SegmentedChoice(
        QStringLiteral("sgk-sekme"),
        {QStringLiteral("Dönemler"), QStringLiteral("Faturalar"), QStringLiteral("Banka")}, tab_, false,
        tabRow);
    tabs_->onChosen([this](int index) { setTab(index); });
    tabLayout->addWidget(tabs_);
    col->addWidget(tabRow);

    // Holds one body widget at a time; rebuildBody is what exchanges it.
    bodySlot_ = new QVBoxLayout();
    bodySlot_->setContentsMargins(0, 0, 0, 0);
    col->addLayout(bodySlot_, 1);

    // The floating buttons stand in one row, placed as a whole like any floating button.
    buttonRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    importButton_ =
        extendedButton(QStringLiteral("fatura-ice-aktar"), QStringLiteral("PDF yükle"), buttonRow_);
    connect(importButton_, &QToolButton::clicked, this, &SgkReceivablesScreen::openImport);
    addButton_ = extendedButton(QStringLiteral("fatura-ekle"), QStringLiteral("Elle ekle"), buttonRow_);
    connect(addButton_, &QToolButton::clicked, this, [this] { editInvoice(std::nullopt); });
    addMenuButton_ =
        extendedButton(QStringLiteral("fatura-ekle-menu"), QStringLiteral("Fatura ekle"), buttonRow_);
    connect(addMenuButton_, &QToolButton::clicked, this, &SgkReceivablesScreen::showAddMenu);
    // All three buttons are put in the row once and stay there; placeButtons merely shows or hides
    // them, so resizing creates no widgets.
    for (QToolButton* b : {importButton_, addButton_, addMenuButton_}) buttons->addWidget(b);
    // Takes the row as one floating unit, so the single buttons need no positions of their own.
    buttonPlacement_ = new FloatingButtonPlacement(this, buttonRow_);
    auto paintButtons = [this] {
        const QColor fg = currentTheme().fabForeground;
        importButton_->setIcon(MaterialIcons::icon(QStringLiteral("upload"), fg, 20));
        addButton_->setIcon(MaterialIcons::icon(QStringLiteral("add"), fg, 20));
        addMenuButton_->setIcon(MaterialIcons::icon(QStringLiteral("add"), fg, 20));
    };
    paintButtons();
    // The lambda keeps a copy of paintButtons, which is a local of the constructor and would be
    // gone by the time the theme changes. The body is rebuilt as well, because its icons and
    // labels were painted with the old colours.
    whenThemeChanges(this, [this, paintButtons] {
        paintButtons();
        rebuildBody();
    });
    reload();
}

void SgkReceivablesScreen::reload() {
    try {
        // Payments go into a local first, and payments_ is assigned after the reconciliation has
        // succeeded. If any read throws, periods_ and payments_ both keep their earlier values and
        // still belong together.
        const QList<SgkPayment> payments = repo_.payments();
        periods_ = reconcileSgk(repo_.invoices(), repo_.medulaDetails(), payments);
        payments_ = payments;
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Okunamadı"));
    }
    // Derived from whatever periods_ holds now, so after a failed read the rows match the earlier
    // periods that stay on screen.
    rows_ = buildSgkInvoiceRows(periods_);
    paymentCount_ = static_cast<int>(payments_.size());
    // Cleared first, so a closed register leaves no windows from an earlier load behind.
    windows_.clear();
    // Without the cheque register there is nothing to set against the collections.
    if (BoxStore::isBoxOpen(FinancialDocumentRepository::kBox)) {
        try {
            windows_ = buildSgkCashFlow(FinancialDocumentRepository().all(), periods_);
        } catch (...) {
            // A failure here is not reported: the overview simply leaves out the cash flow card,
            // and the receivables stay usable.
            windows_.clear();
        }
    }
    rebuildBody();
}

// Clamps the index to the three tabs, so -1 becomes 0 and 7 becomes 2, and brings the strip into
// line for callers other than the strip itself.
void SgkReceivablesScreen::setTab(int tab) {
    tab_ = qBound(0, tab, 2);
    tabs_->setCurrent(tab_);
    rebuildBody();
}

// Chooses the widget for the current tab. next stays null when the list already on screen can take
// the new data, and the body is then left in place; otherwise next replaces it. Without periods
// the invoice tab falls back to the overview with its empty state, while the bank tab still shows
// its payments.
void SgkReceivablesScreen::rebuildBody() {
    // Hides the whole row around the strip while there are no periods. tab_ keeps its value, so
    // the chosen tab is back once periods arrive.
    tabs_->parentWidget()->setVisible(!periods_.isEmpty());
    QWidget* next = nullptr;
    if (tab_ == bankTab) {
        // The view is updated in place so that its chosen payment kind survives a reload. The
        // comparison with body_ matters because paymentView_ may still point to a view that has
        // been swapped out of the slot.
        if (paymentView_ && body_ == paymentView_.data()) {
            paymentView_->setPayments(payments_);
        } else {
            paymentView_ = new SgkPaymentListView(payments_, this);
            next = paymentView_;
        }
    } else if (tab_ == invoicesTab && !periods_.isEmpty()) {
        if (invoiceView_ && body_ == invoiceView_.data()) {
            invoiceView_->setRows(rows_);
        } else {
            invoiceView_ = new SgkInvoiceListView(
                rows_, [this](const SgkInvoiceRow& row) { editInvoice(row.reconciliation.invoice); },
                [this](const SgkInvoiceRow& row) { attachOrOpen(row); }, this);
            next = invoiceView_;
        }
    } else {
        // The overview is built from scratch each time, since its cards and tiles take their
        // content when they are created.
        next = overview();
    }
    if (next) {
        if (body_) {
            // The old body leaves the layout before the new one enters. This exchange can be
            // started from inside the old body, as when documentsClosed of the cash flow card
            // calls reload, so the widget is handed to retireWidget and not deleted on the spot.
            bodySlot_->removeWidget(body_);
            retireWidget(body_);
        }
        body_ = next;
        bodySlot_->addWidget(body_);
    }
    // Runs even when the body stayed, because the tab decides whether the buttons are shown at
    // all.
    placeButtons();
}

// Returns a scroll area for the body slot. Its content is either the guide with the empty state
// or, once there are periods, the guide, the summary, the cash flow card if there are windows, and
// one tile per period.
QWidget* SgkReceivablesScreen::overview() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("sgk-genel");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(12, 8, 12, 96);
    col->setSpacing(10);
    scroll->setWidget(host);

    if (periods_.isEmpty()) {
        // The payment count is passed even here, because bank movements may have been imported
        // before the first invoice; the other counts are zero without periods.
        col->addWidget(new SgkGuideCard(0, paymentCount_, 0, 0, host));
        auto* empty = new QWidget(host);
        empty->setObjectName("sgk-bos-durum");
        auto* emptyCol = new QVBoxLayout(empty);
        emptyCol->setContentsMargins(24, 32, 24, 24);
        emptyCol->setSpacing(10);
        auto* icon = new QLabel(empty);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("receipt_long"), currentTheme().scheme.primary,
                                              64, devicePixelRatioF()));
        emptyCol->addWidget(icon);
        QLabel* title = sgkLabel(QStringLiteral("Henüz SGK faturası aktarılmadı."), empty,
                                 QStringLiteral("sgk-bos"), 1.1, QFont::Bold);
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        emptyCol->addWidget(title);
        QLabel* text = sgkMutedText(
            QStringLiteral(
                "e-Fatura portalından indirdiğiniz SGK fatura PDF'ini ve banka hesap ekstrenizi "
                "bilgisayara indirin; faturalar, ödemeler ve aradaki fark burada dönem dönem listelenir."),
            empty, 1.0);
        text->setObjectName("sgk-bos-metin");
        text->setAlignment(Qt::AlignCenter);
        emptyCol->addWidget(text);
        col->addWidget(empty);
        col->addStretch(1);
        return scroll;
    }

    // Counts are summed over the periods for the guide card: two periods with 3 and 2 invoices
    // give 5.
    int invoiceCount = 0;
    int unbalanced = 0;
    int needingMedula = 0;
    for (const PeriodReconciliation& p : periods_) {
        invoiceCount += p.invoiceCount();
        unbalanced += static_cast<int>(p.unbalanced().size());
        needingMedula += static_cast<int>(p.needingMedula().size());
    }
    col->addWidget(new SgkGuideCard(invoiceCount, paymentCount_, needingMedula, unbalanced, host));
    col->addWidget(summaryCard(host));
    if (!windows_.isEmpty()) {
        auto* card = new SgkCashFlowCard(windows_, host);
        // The cheques may have changed in their register.
        connect(card, &SgkCashFlowCard::documentsClosed, this, &SgkReceivablesScreen::reload);
        col->addWidget(card);
    }
    col->addWidget(sgkLabel(QStringLiteral("Dönemler"), host, QStringLiteral("sgk-donemler"), 1.05,
                            QFont::Bold, currentTheme().scheme.primary));
    for (const PeriodReconciliation& p : periods_) col->addWidget(periodTile(p, host));
    col->addStretch(1);
    return scroll;
}

// Adds up the open amounts of the periods and, below the total, flags invoices that need
// attention. A flag line appears only when its count is above zero.
QWidget* SgkReceivablesScreen::summaryCard(QWidget* parent) {
    // Summed period by period, so a surplus in one does not hide a debt in another: one period 500
    // short and one overpaid by 200 give 500, not 300.
    double outstanding = 0;
    int unbalanced = 0;
    int needingMedula = 0;
    for (const PeriodReconciliation& p : periods_) {
        // A period paid beyond its invoices adds nothing.
        if (const double open = p.totalPayable() - p.received(); open > 0) outstanding += open;
        unbalanced += static_cast<int>(p.unbalanced().size());
        needingMedula += static_cast<int>(p.needingMedula().size());
    }
    const AppTheme& t = currentTheme();
    QFrame* card = sgkCard(QStringLiteral("sgk-ozet"), parent);
    auto* col = static_cast<QVBoxLayout*>(card->layout());
    col->addWidget(sgkLabel(QStringLiteral("Bekleyen Alacak"), card, QStringLiteral("sgk-ozet-baslik"), 1.0,
                            QFont::Bold));
    col->addWidget(sgkLabel(formatMoneyDisplay(outstanding), card, QStringLiteral("sgk-bekleyen"), 1.8,
                            QFont::Bold, t.scheme.primary));
    col->addWidget(sgkLabel(QStringLiteral("%1 dönem").arg(periods_.size()), card,
                            QStringLiteral("sgk-donem-sayisi"), 0.85, -1, t.mutedText));
    auto flag = [card, col](const QString& key, const QString& icon, const QString& text,
                            const QColor& color) {
        auto* row = new QHBoxLayout();
        row->setSpacing(6);
        auto* glyph = new QLabel(card);
        glyph->setPixmap(MaterialIcons::pixmap(icon, color, 16, card->devicePixelRatioF()));
        row->addWidget(glyph);
        QLabel* label = sgkLabel(text, card, key, 0.85, QFont::Bold, color);
        label->setWordWrap(true);
        row->addWidget(label, 1);
        col->addLayout(row);
    };
    // The gap belongs to the flags, so a card without any gets no empty space at its end.
    if (unbalanced > 0 || needingMedula > 0) col->addSpacing(6);
    if (unbalanced > 0)
        flag(QStringLiteral("sgk-bayrak-fark"), QStringLiteral("error"),
             QStringLiteral("%1 faturada beklenen tutar gelmedi").arg(unbalanced), t.scheme.error);
    if (needingMedula > 0)
        flag(QStringLiteral("sgk-bayrak-medula"), QStringLiteral("help"),
             QStringLiteral("%1 fatura için Medula detayı gerekiyor").arg(needingMedula),
             currentTheme().status.warn);
    return card;
}

// Builds the tile of one period, with its state in the icon, the colour and the status line. A
// click opens the period.
QWidget* SgkReceivablesScreen::periodTile(const PeriodReconciliation& p, QWidget* parent) {
    const AppTheme& t = currentTheme();
    const QDateTime expected = sgkExpectedPaymentDate(p.period);
    const bool paid = p.isFullyPaid();
    // Late means not fully paid and past the expected date; at exactly that moment the period is
    // not late yet. Clock::now gives the present time, so the answer is as fresh as the last
    // rebuild.
    const bool late = !paid && Clock::now() > expected;
    QPushButton* card = sgkTapCard(QStringLiteral("sgk-donem-") + p.period, parent);
    card->setProperty("late", late);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    const QString iconName = paid ? QStringLiteral("check_circle") : QStringLiteral("schedule");
    // Waiting and late share the "schedule" icon, so colour alone tells them apart in the icon.
    const QColor iconColor = paid ? currentTheme().status.ok : (late ? t.scheme.error : t.scheme.primary);
    auto* icon = new QLabel(card);
    icon->setObjectName("sgk-donem-ikon");
    icon->setProperty("iconName", iconName);
    icon->setProperty("iconColor", iconColor);
    icon->setPixmap(MaterialIcons::pixmap(iconName, iconColor, 26, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    col->addWidget(sgkLabel(p.periodLabel(), card, QStringLiteral("sgk-donem-baslik"), 1.0, QFont::Bold));
    col->addWidget(
        sgkLabel(QStringLiteral("%1 fatura · %2 reçete").arg(p.invoiceCount()).arg(p.prescriptionCount()),
                 card, QStringLiteral("sgk-donem-adet"), 0.9, -1, t.mutedText));
    // The estimated date is shown just while nothing has come in. A partly paid period shows the
    // amount received instead, and if it is late the error colour and heavier weight still say so.
    QString status;
    if (paid)
        status = QStringLiteral("Ödendi · ") + formatMoneyDisplay(p.received());
    else if (p.hasNoPayment())
        status = QStringLiteral("Ödeme bekliyor · tahmini ") + formatDateShort(expected);
    else
        status = QStringLiteral("Kısmen ödendi · ") + formatMoneyDisplay(p.received());
    QLabel* statusLine = sgkLabel(status, card, QStringLiteral("sgk-donem-durum"), 0.9,
                                  late ? QFont::DemiBold : -1, late ? t.scheme.error : t.mutedText);
    statusLine->setWordWrap(true);
    col->addWidget(statusLine);
    if (const qsizetype differing = p.unbalanced().size(); differing > 0)
        col->addWidget(sgkLabel(QStringLiteral("%1 faturada fark var").arg(differing), card,
                                QStringLiteral("sgk-donem-fark"), 0.9, -1, t.scheme.error));
    row->addLayout(col, 1);

    auto* end = new QVBoxLayout();
    end->setSpacing(2);
    end->addWidget(sgkLabel(formatMoneyDisplay(p.totalPayable()), card, QStringLiteral("sgk-donem-toplam"),
                            1.0, QFont::Bold),
                   0, Qt::AlignRight);
    // With 1000 payable and 400 received this shows 600 as waiting, given a smaller tolerance. A
    // remainder within the tolerance, or an overpaid period, where open is negative, gets no line.
    if (const double open = p.totalPayable() - p.received(); open > kSgkMoneyTolerance)
        end->addWidget(sgkLabel(formatMoneyDisplay(open) + QStringLiteral(" bekliyor"), card,
                                QStringLiteral("sgk-donem-bekliyor"), 0.8, -1, t.mutedText),
                       0, Qt::AlignRight);
    end->addStretch(1);
    row->addLayout(end);
    // Lets clicks on the text and the icon reach the card; it stands after the last label because
    // later ones would be missed.
    for (QLabel* l : card->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The click handler holds its own copy of the key, because p refers into periods_, which
    // reload assigns anew.
    const QString period = p.period;
    connect(card, &QPushButton::clicked, this, [this, period] { openPeriod(period); });
    return card;
}

// Opens a screen and arranges for reload to follow it. With onlyOnTrue the callback goes through
// pushForm; without it, reload follows the closing of the screen whatever it returns. Without a
// navigator the second path deletes the screen, since nobody else would own it.
void SgkReceivablesScreen::pushAndReload(QWidget* screen, bool onlyOnTrue) {
    if (onlyOnTrue) return pushForm(this, screen, [this] { reload(); });
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { reload(); });
    else
        delete screen;
}

// The screen is made from its registered id, so this code needs no knowledge of its class;
// openImport does the same.
void SgkReceivablesScreen::openMedula() {
    pushAndReload(ModuleScreens::make(QStringLiteral("sgk-medula-import")), true);
}

void SgkReceivablesScreen::openImport() {
    pushAndReload(ModuleScreens::make(QStringLiteral("sgk-import")), true);
}

// Without a value the form opens for a new invoice, as the "Elle ekle" entries ask; the invoice
// list passes the row's invoice.
void SgkReceivablesScreen::editInvoice(std::optional<SgkInvoice> invoice) {
    pushAndReload(new SgkInvoiceFormScreen(std::move(invoice)), true);
}

// Reloads after closing in any case: the period screen saves its changes while it is open and
// returns no result that could tell of them.
void SgkReceivablesScreen::openPeriod(const QString& period) {
    pushAndReload(new SgkPeriodScreen(period), false);
}

// Offers on a narrow window the two choices that are separate buttons on a wide one, and starts
// the chosen one after the sheet has closed.
void SgkReceivablesScreen::showAddMenu() {
    QPointer<SgkReceivablesScreen> self(this);
    int choice = -1;
    {
        // The inner block ends the sheet's life before the next screen is pushed; just the number
        // in choice gets out.
        BottomSheet sheet(this, QString());
        sheet.setObjectName("sgk-ekle-menusu");
        auto* handle = new QFrame(&sheet);
        handle->setFixedSize(36, 4);
        handle->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(currentTheme().scheme.outline.name()));
        sheet.content()->addWidget(handle, 0, Qt::AlignHCenter);
        // The two rows bear the same object names as the wide buttons "fatura-ice-aktar" and
        // "fatura-ekle", so a search by name has to start from the sheet to find the row.
        QPushButton* pdf = sheetEntry(
            QStringLiteral("fatura-ice-aktar"), QStringLiteral("upload"), QStringLiteral("PDF yükle"),
            QStringLiteral("Fatura PDF'inden alanlar kendiliğinden okunur."), &sheet);
        QPushButton* byHand =
            sheetEntry(QStringLiteral("fatura-ekle"), QStringLiteral("edit"), QStringLiteral("Elle ekle"),
                       QStringLiteral("Fatura bilgilerini kendiniz girersiniz."), &sheet);
        connect(pdf, &QPushButton::clicked, &sheet, [&sheet] { sheet.done(BottomSheet::kChoiceBase); });
        connect(byHand, &QPushButton::clicked, &sheet,
                [&sheet] { sheet.done(BottomSheet::kChoiceBase + 1); });
        sheet.content()->addWidget(pdf);
        sheet.content()->addWidget(byHand);
        // Choices are counted from kChoiceBase: the second row ends the sheet with kChoiceBase +
        // 1, which gives 1 here and opens the empty invoice form. A result that matches neither
        // row opens nothing.
        choice = DialogSeam::exec(sheet) - BottomSheet::kChoiceBase;
    }
    if (!self) return;
    if (choice == 0)
        openImport();
    else if (choice == 1)
        editInvoice(std::nullopt);
}

// A missing file id and an empty one both count as no document and lead to attaching; otherwise
// the document is opened and nothing needs reloading.
void SgkReceivablesScreen::attachOrOpen(const SgkInvoiceRow& row) {
    const SgkInvoice& invoice = row.reconciliation.invoice;
    if (invoice.attachmentFileId && !invoice.attachmentFileId->isEmpty())
        return openSgkAttachment(this, invoice);
    QPointer<SgkReceivablesScreen> self(this);
    const std::optional<SgkInvoice> saved = attachToSgkInvoice(this, invoice, false);
    // Leaves when nothing was saved, and also when the screen was destroyed in the meantime, which
    // the QPointer shows.
    if (!saved || !self) return;
    reload();
    // Uses saved because invoice refers into the row passed in, and reload has just replaced the
    // list's rows.
    showSnackBar(this, saved->attachmentName.value_or(QString()) + QStringLiteral(" → ") + saved->invoiceNo);
}

void SgkReceivablesScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeButtons();
}

// Until it is put into a window, a widget without a parent is its own window(), so the width seen
// in the constructor may not be the real one. Showing the screen is the moment to decide again.
void SgkReceivablesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeButtons();
}

void SgkReceivablesScreen::placeButtons() {
    // The breakpoint follows the window, not this screen: a docked side menu does not count.
    const bool onBank = tab_ == bankTab;
    // The limit itself counts as wide: 480 shows the two buttons and 479 the single menu button.
    const bool wide = window()->width() >= kTwoButtonWidth;
    // The row goes as a whole where it has no button, so it takes no clicks meant for the list.
    buttonRow_->setVisible(!onBank);
    importButton_->setVisible(wide);
    addButton_->setVisible(wide);
    addMenuButton_->setVisible(!wide);
    // Showing and hiding buttons changes the width the row needs. Its layout is invalidated first,
    // so that place, which comes last, works with the new size.
    buttonRow_->layout()->invalidate();
    buttonPlacement_->place();
}

}  // namespace davo
