/*
 * Shows the cheque and note register as two tabs of cards, drawn from three lists held in memory:
 * unpaid, recently paid and archived. reload() reads the lists from the repository, sets the tab
 * counts and calls rebuild(), which throws the cards away and makes new ones. Typing a search,
 * folding the archive or changing the theme calls rebuild() alone, so these redraw without reading
 * storage. Paying, deleting and editing go the other way: they write first and then call reload()
 * if the write or the form reports success.
 */
#include "business/ui/financial_documents_screen.h"

#include <qcoro/qcorofuture.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "business/ui/financial_document_form_screen.h"
#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/forms/register_kit.h"
#include "ui/kit/forms/register_pdf.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// The order of construction matters: reload() ends in rebuild(), which uses the tabs, both columns
// and the add button, so all of them must exist before the last line runs.
FinancialDocumentsScreen::FinancialDocumentsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("financial-documents-screen");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_ = new AppBar(QString(tool_keys::kChequeTracking), this);
    QToolButton* pdf = bar_->addIconButton(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF Dışa Aktar"),
                                           QStringLiteral("cek-pdf"));
    connect(pdf, &QToolButton::clicked, this, [this] { exportPdf(); });
    col->addWidget(bar_);

    const CardTabs tabs = addCardTabs(col, this, QStringLiteral("cek-sekmeler"),
                                      {QStringLiteral("cek-odenecekler"), QStringLiteral("cek-odenmisler")});
    tabs_ = tabs.tabs;
    pages_ = tabs.pages;
    pendingColumn_ = tabs.columns[0];
    paidColumn_ = tabs.columns[1];

    auto* searchRow = new QWidget(this);
    auto* searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(12, 8, 12, 0);
    search_ =
        listSearchField(QStringLiteral("cek-arama"), QStringLiteral("Depo/Firma adına göre ara"), searchRow);
    searchLayout->addWidget(search_);
    col->addWidget(searchRow);
    setTabOrder(tabs_, search_);  // the search comes before the cards its text filters
    // The text is copied to query_ because matches() reads that and not the field. A search needs
    // no repository read, since the three lists already hold all the records.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        query_ = text;
        rebuild();
    });

    col->addWidget(pages_, 1);

    add_ = floatingAddButton(this, QStringLiteral("cek-ekle"), QStringLiteral("Yeni Çek/Senet"),
                             [this] { openForm(std::nullopt); });
    // Card colours and the arrow pixmap are taken from the theme when a card is made, so existing
    // cards would keep the old colours unless they are made again.
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

// A failed read does not leave the screen blank: lists not yet assigned keep their earlier
// contents. If paidRecent() throws, for example, pending_ is already new while recent_ and
// archived_ stay as they were, and the tabs and cards are then drawn from that.
void FinancialDocumentsScreen::reload() {
    try {
        pending_ = repository_.pending();
        recent_ = repository_.paidRecent();
        archived_ = repository_.archived();
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
    // The counts come from the whole lists, not from the search. With 4 unpaid papers and a query
    // that matches 1, the tab still reads "Ödenecekler (4)".
    tabs_->setTabText(0, QStringLiteral("Ödenecekler (%1)").arg(pending_.size()));
    tabs_->setTabText(1, QStringLiteral("Ödenmişler (%1)").arg(recent_.size() + archived_.size()));
    rebuild();
}

void FinancialDocumentsScreen::setQuery(const QString& query) {
    // Goes through the field so that text and filter stay in step: textChanged sets query_ and
    // rebuilds. Setting the text it already has emits no signal, so nothing is redrawn.
    search_->setText(query);
}

void FinancialDocumentsScreen::showTab(int index) {
    tabs_->setCurrentIndex(index);
}

void FinancialDocumentsScreen::setArchiveOpen(bool open) {
    archiveOpen_ = open;
    // The cards of the archive exist only while it is open, so the flag takes effect through a
    // rebuild.
    rebuild();
}

// Compares without regard to case and ignores spaces around the query: " ecza " becomes "ecza" and
// is found in "Merkez Ecza Deposu". A query of spaces alone trims to nothing and matches all
// papers. The name searched is the one stored in the document itself, the same one the card shows.
bool FinancialDocumentsScreen::matches(const FinancialDocument& document) const {
    const QString q = query_.trimmed().toLower();
    return q.isEmpty() || document.supplierNameFallback.toLower().contains(q);
}

// Fills both columns from the lists in memory and the current query. It is a full redraw, so no
// pointer to a card may be kept across a call.
void FinancialDocumentsScreen::rebuild() {
    clearLayout(pendingColumn_);
    clearLayout(paidColumn_);
    // The cards are made as children of the widget that carries the column layout, so they belong
    // to the scrolled page and not to the screen itself.
    QWidget* pendingHost = pendingColumn_->parentWidget();
    QWidget* paidHost = paidColumn_->parentWidget();

    int shown = 0;
    for (const FinancialDocument& d : pending_)
        if (matches(d)) {
            pendingColumn_->addWidget(card(d, pendingHost));
            ++shown;
        }
    // Two reasons for an empty tab get two texts: no unpaid papers at all, or some that the search
    // hides.
    if (shown == 0)
        pendingColumn_->addWidget(emptyListText(pending_.isEmpty() ? QStringLiteral("Ödenecek çek/senet yok.")
                                                                   : QStringLiteral("Sonuç bulunamadı."),
                                                QStringLiteral("cek-bos-odenecek"), pendingHost));

    int recentShown = 0;
    for (const FinancialDocument& d : recent_)
        if (matches(d)) {
            paidColumn_->addWidget(card(d, paidHost));
            ++recentShown;
        }
    // Filters the archive before making its tile, because both the tile's existence and its number
    // depend on the matches. With 12 archived papers of which 3 match, the tile says "Arşiv (3)"
    // while the tab title still counts all 12; with no match there is no tile.
    QList<FinancialDocument> older;
    for (const FinancialDocument& d : archived_)
        if (matches(d)) older << d;
    if (!older.isEmpty()) {
        auto* tile = new RegisterCard(
            QStringLiteral("cek-arsiv"), [this] { setArchiveOpen(!archiveOpen_); }, paidHost);
        tile->setAvatar(QStringLiteral("inventory_2"));
        tile->setTitle(QStringLiteral("Arşiv (%1)").arg(older.size()));
        tile->addLine(QStringLiteral("30 günden eski ödenmiş evraklar"), QStringLiteral("cek-arsiv-alt"));
        auto* arrow = new QLabel;
        arrow->setPixmap(MaterialIcons::pixmap(
            archiveOpen_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
            currentTheme().scheme.onSurfaceVariant, 24, devicePixelRatioF()));
        tile->addTrailing(arrow);
        paidColumn_->addWidget(tile);
        // The older papers follow directly under their tile, in the order the repository gave
        // them.
        if (archiveOpen_)
            for (const FinancialDocument& d : older) paidColumn_->addWidget(card(d, paidHost));
    }
    // A folded archive with matches counts as content, so the empty text stays away even when no
    // card is visible beside the tile.
    if (recentShown == 0 && older.isEmpty())
        paidColumn_->addWidget(emptyListText(recent_.isEmpty() && archived_.isEmpty()
                                                 ? QStringLiteral("Ödenmiş çek/senet yok.")
                                                 : QStringLiteral("Sonuç bulunamadı."),
                                             QStringLiteral("cek-bos-odenmis"), paidHost));
    // The stretch has to come last: it takes up the spare height and keeps a short list of cards
    // at the top.
    pendingColumn_->addStretch(1);
    paidColumn_->addStretch(1);
    // The add button floats over the pages instead of sitting in a layout, so it is put back on
    // top of its siblings after the redraw.
    add_->raise();
}

// Builds one card. The handlers capture the document by value because reload() replaces the lists,
// and a reference into them would dangle. What a button acts on is therefore the record as it was
// when the card was drawn.
QWidget* FinancialDocumentsScreen::card(const FinancialDocument& d, QWidget* parent) {
    auto* card = new RegisterCard(
        QStringLiteral("cek-") + d.id, [this, d] { openForm(d); }, parent);
    card->setEdgeColor(d.isPaid ? currentTheme().status.ok : currentTheme().status.caution);
    auto* type = new QLabel(financialDocTypeLabel(d.docType), card);
    type->setObjectName("cek-tur");
    QFont bold = type->font();
    bold.setBold(true);
    type->setFont(bold);
    card->titleRow()->addWidget(type);
    auto* supplier = new QLabel(d.supplierNameFallback, card);
    supplier->setObjectName("cek-tedarikci");
    supplier->setFont(bold);
    supplier->setMinimumWidth(40);
    // An ignored width hint lets a long name give way to the type label and the late pill instead
    // of widening the card. It can shrink down to 40 pixels, and the tooltip then still gives the
    // full name.
    supplier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    supplier->setToolTip(d.supplierNameFallback);
    card->titleRow()->addWidget(supplier, 1);
    // The pill follows isLate() while the red status line below follows isOverdue(). They are
    // separate tests, so one can show without the other.
    if (d.isLate()) {
        QLabel* late =
            kit::pill(QStringLiteral("GECİKTİ"),
                      {QColor(Qt::white), currentTheme().statusFill.danger, {}, 4, 1, 6, std::nullopt}, card,
                      QStringLiteral("cek-gecikti"));
        QFont font = late->font();
        font.setPointSize(8);
        font.setBold(true);
        late->setFont(font);
        card->titleRow()->addWidget(late);
    }
    QString due = QStringLiteral("Vade: ") + formatDateLong(d.dueDate);
    // The amount is optional; without one the line ends after the date, with no dangling
    // separator.
    if (d.amount) due += QStringLiteral(" · ") + formatMoneyDisplay(*d.amount);
    card->addLine(due, QStringLiteral("cek-vade"));
    if (!d.isPaid) {
        QLabel* status =
            card->addLine(d.statusLine(), QStringLiteral("cek-durum"), d.isOverdue() ? nullptr : "muted");
        if (d.isOverdue()) kit::setTextColor(status, currentTheme().status.danger, 600);
        if (d.docType == FinancialDocType::senet)
            card->addLine(
                QStringLiteral("3 gün esneklikle son ödeme: ") + formatDateLong(d.lastPayableDate()),
                QStringLiteral("cek-son-odeme"));
    } else if (d.paidAt) {
        // A paid paper with no payment date simply gets no line here.
        card->addLine(QStringLiteral("Ödendi: ") + formatDateLong(*d.paidAt), QStringLiteral("cek-odendi"));
    }

    QToolButton* check = paidCheckButton(d.isPaid, QStringLiteral("cek-odeme"), card);
    connect(check, &QToolButton::clicked, this, [this, d] { togglePaid(d); });
    card->addTrailing(check);
    auto* menu = new EntityRowActions([this, d] { openForm(d); }, [this, d] { remove(d); }, {}, card);
    menu->setObjectName("cek-menu");
    card->addTrailing(menu);
    return card;
}

// Flips the state the card was drawn with: a paid paper goes to markUnpaid, an unpaid one to
// markPaid. The document is taken by value, so it does not depend on the card, which the reload
// removes.
void FinancialDocumentsScreen::togglePaid(FinancialDocument document) {
    const bool written = guardedWrite(this, [&] {
        if (document.isPaid)
            repository_.markUnpaid(document);
        else
            repository_.markPaid(document);
    });
    if (written) reload();
}

void FinancialDocumentsScreen::remove(const FinancialDocument& document) {
    // The screen can be destroyed while the confirmation is open, so the guarded pointer is tested
    // after the dialog returns and before any member is used.
    QPointer<FinancialDocumentsScreen> self(this);
    if (!showDeleteConfirm(this, QStringLiteral("Bu evrak kaydı")) || !self) return;
    if (guardedWrite(
            this, [&] { repository_.remove(document.id); }, QStringLiteral("Silinemedi")))
        reload();
}

// An empty document opens the form for a new paper. The argument is passed by value so that the
// coroutine owns its copy while it is suspended.
QCoro::Task<void> FinancialDocumentsScreen::openForm(std::optional<FinancialDocument> document) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<FinancialDocumentsScreen> self(this);
    QFuture<QVariant> editing = nav->push(new FinancialDocumentFormScreen(document));
    const QVariant result = co_await editing;
    // Control returns here when the form is left, perhaps long after the push, so the screen is
    // checked first. A result that is not true, such as an empty one, means there is nothing to
    // read again.
    if (self && result.toBool()) self->reload();
}

QCoro::Task<void> FinancialDocumentsScreen::exportPdf() {
    // Prints the three lists one after the other, regardless of the search text and of whether the
    // archive is folded. The row builder captures this list by value, so a later reload() does not
    // change what is printed.
    const QList<FinancialDocument> all = pending_ + recent_ + archived_;
    return exportRegisterPdf(
        this, financial_documents::pdfHeaders(), [all] { return financial_documents::pdfRows(all); },
        QString(tool_keys::kChequeTracking), QStringLiteral("cek_senet_takibi.pdf"));
}

}  // namespace davo
