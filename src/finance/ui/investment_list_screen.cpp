/*
 * Shows the net worth card above one row per investment, and drives adding, editing, deleting and
 * repricing from there. reload reads the data into items_ and worth_, and rebuild redraws the
 * whole column from those two, so changes reach the screen by reloading and not by patching rows.
 * openForm and refreshPrices are coroutines that can outlive the screen; they hold a QPointer to
 * it and test it before touching members after a wait. refreshing_ keeps two price refreshes from
 * overlapping.
 */
#include "finance/ui/investment_list_screen.h"

#include <qcoro/qcorofuture.h>

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/user_text.h"
#include "finance/tool_titles.h"
#include "finance/ui/investment_analysis_screen.h"
#include "finance/ui/investment_form_screen.h"
#include "finance/ui/net_worth_widgets.h"
#include "reminders/ui/reminder_widgets.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/confirm_dialogs.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

// The kind's label is always present and the other parts are appended only if there are any, so no
// separator is left dangling: a property with just the place "Çamlık" reads "Taşınmaz · Çamlık".
QString investmentTileSubtitle(const Investment& i) {
    QStringList parts;
    if (i.location && !i.location->isEmpty()) parts << *i.location;
    // An income of zero or below is left out just like a missing one.
    if (i.monthlyIncome && *i.monthlyIncome > 0)
        parts << QStringLiteral("aylık ") + formatMoneyDisplay(*i.monthlyIncome) + QStringLiteral(" gelir");
    if (i.valuedAt) parts << formatDateShort(*i.valuedAt) + QStringLiteral(" değeri");
    QString text = investmentKindLabel(i.kind);
    if (!parts.isEmpty()) text += QStringLiteral(" · ") + parts.join(QStringLiteral(" · "));
    return text;
}

std::optional<QString> investmentGainText(const Investment& i) {
    const std::optional<double> gain = i.gain();
    if (!gain) return std::nullopt;
    // The sign is put on by hand and the amount formatted from its absolute value, so a loss shows
    // U+2212 and not a hyphen. A gain of exactly 0 gets "+".
    QString text =
        (*gain >= 0 ? QStringLiteral("+") : QString(QChar(0x2212))) + formatMoneyDisplay(std::fabs(*gain));
    // The percentage carries no sign of its own, since the one before the amount covers both. It
    // is left out when gainPercent has no value, leaving the amount alone.
    if (const std::optional<double> percent = i.gainPercent())
        text += QStringLiteral(" (%") + formatFixed(std::fabs(*percent), 1) + QLatin1Char(')');
    return text;
}

QString snackSized(const QString& text) {
    constexpr int kMax = 300;
    if (text.size() <= kMax) return text;
    // The cut leaves room for the ellipsis: 301 characters become 299 plus "…", which is 300
    // again, while a text of exactly 300 passes unchanged above.
    return text.left(kMax - 1) + QChar(0x2026);
}

namespace {

// "Alınamayan fiyatlar": every failure line, an empty line between them, as plain text.
void showFailures(QWidget* context, const QStringList& failures) {
    DialogFrame dialog(context, QStringLiteral("Alınamayan fiyatlar"));
    dialog.setObjectName("alinamayan-fiyatlar");
    auto* text = new QPlainTextEdit(&dialog);
    text->setObjectName("alinamayan-fiyatlar-metin");
    text->setReadOnly(true);
    // Set as plain text, so characters such as "<" in a failure message appear literally and are
    // not read as markup.
    text->setPlainText(failures.join(QStringLiteral("\n\n")));
    text->setMinimumSize(360, 200);
    dialog.content()->addWidget(text);
    QPushButton* close = dialog.addFilledButton(QStringLiteral("Kapat"));
    close->setObjectName("alinamayan-fiyatlar-kapat");
    // The dialog lives on the stack and owns the text box, so this call must not return before the
    // dialog is done.
    DialogSeam::exec(dialog);
}

}  // namespace

InvestmentListScreen::InvestmentListScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("yatirim-listesi");
    page_ = new ScreenPage(QString(tool_titles::kInvestments), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    column_ = page_->column();
    column_->setSpacing(8);
    column_->setContentsMargins(0, 0, 0, 72);  // room under the last row for the add button

    QToolButton* analysis = page_->appBar()->addIconButton(QStringLiteral("pie_chart"),
                                                           QStringLiteral("Analiz: dağılım ve getiri"),
                                                           QStringLiteral("yatirim-analiz"));
    // The analysis screen is created only once a Navigator is found; without one the click does
    // nothing.
    connect(analysis, &QToolButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new InvestmentAnalysisScreen);
    });
    QToolButton* refresh = page_->appBar()->addIconButton(
        QStringLiteral("refresh"), QStringLiteral("Güncel fiyatları çek (döviz, altın, hisse)"),
        QStringLiteral("fiyat-guncelle"));
    refresh_ = std::make_unique<BusyIconButton>(refresh, QStringLiteral("refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { refreshPrices(); });
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence::Refresh);
    // F5 works while the focus is on this screen or inside it, so it does not fire from another
    // screen in the same window.
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QAction::triggered, this, [this] { refreshPrices(); });
    addAction(f5);

    add_ = floatingTextButton(this, QStringLiteral("yatirim-ekle"), QStringLiteral("add"),
                              QStringLiteral("Varlık Ekle"), [this] { openForm(std::nullopt); });
    add_->setToolTip(QStringLiteral("Varlık Ekle"));
    // The rows take their colours and icons from the theme at the moment they are built, so a
    // theme change needs a full rebuild.
    whenThemeChanges(this, [this] { rebuild(); });
    // Comes last because it ends in rebuild, which uses page_, column_ and add_.
    reload();
}

// Defined here and not in the header, where BusyIconButton is only forward declared: the
// unique_ptr needs the complete type to delete it.
InvestmentListScreen::~InvestmentListScreen() = default;

void InvestmentListScreen::reload() {
    try {
        // Both reads go into locals before either member is assigned. If the second one throws,
        // items_ and worth_ both keep their earlier values and still match each other.
        QList<Investment> items = InvestmentRepository().all();
        NetWorth worth = loadPersonalNetWorth(items);
        items_ = std::move(items);
        worth_ = std::move(worth);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
    }
    // Runs after a failed read too, drawing whatever the members still hold.
    rebuild();
}

void InvestmentListScreen::rebuild() {
    // Everything in the column is made anew each time, so no code should keep pointers to rows or
    // to the card across a rebuild.
    clearLayout(column_);
    QWidget* host = page_->body();
    column_->addWidget(new NetWorthCard(worth_, host));
    if (items_.isEmpty()) {
        auto* empty =
            new QLabel(QStringLiteral("Henüz varlık eklenmedi.\n\nTaşınmazlarınızı, mevduatınızı ve diğer "
                                      "varlıklarınızı ekledikçe yukarıdaki tablo borçlarınızla birlikte "
                                      "net değerinizi gösterir."),
                       host);
        empty->setObjectName("yatirim-bos");
        empty->setTextFormat(Qt::PlainText);
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(16, 24, 16, 24);
        setRole(empty, "muted");
        column_->addWidget(empty);
    } else {
        auto* heading =
            tintedText(QStringLiteral("Varlıklar (%1)").arg(items_.size()), QColor(), host, 1.05, true);
        heading->setObjectName("yatirim-baslik");
        heading->setContentsMargins(4, 10, 4, 2);
        column_->addWidget(heading);
        for (const Investment& i : items_) column_->addWidget(tile(i, host));
    }
    // Takes the spare height, so a short list stays at the top.
    column_->addStretch(1);
    // Keeps the floating button in front of the page after its content has been replaced.
    add_->raise();
}

QWidget* InvestmentListScreen::tile(const Investment& i, QWidget* parent) {
    const AppTheme& t = currentTheme();
    auto* card = new TapCard(parent);
    // The id makes the name of each row distinct, while the labels inside share the same names in
    // every row; look them up through their card.
    card->setObjectName(QStringLiteral("yatirim-") + i.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 6, 10);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    auto* title = tintedText(i.title, QColor(), card, 1.0, true);
    title->setObjectName("yatirim-ad");
    titleRow->addWidget(title, 1);
    if (!i.includeInNetWorth) {
        auto* hidden = new QLabel(card);
        hidden->setObjectName("yatirim-haric");
        hidden->setToolTip(QStringLiteral("Net değer tablosuna dahil değil"));
        hidden->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("visibility_off"), t.scheme.onSurfaceVariant, 16));
        titleRow->addWidget(hidden, 0, Qt::AlignVCenter);
    }
    texts->addLayout(titleRow);
    auto* subtitle = tintedText(investmentTileSubtitle(i), t.mutedText, card, 0.9);
    subtitle->setObjectName("yatirim-alt");
    texts->addWidget(subtitle);
    if (const std::optional<QString> gain = investmentGainText(i)) {
        // Dereferencing gain() is sound here because investmentGainText returns a text only when
        // gain() has a value. Zero is coloured as a gain, matching its "+" sign.
        auto* line = tintedText(*gain, *i.gain() >= 0 ? t.status.ok : t.status.warn, card, 0.9);
        line->setObjectName("yatirim-getiri");
        texts->addWidget(line);
    }
    if (i.valuationIsStale()) {
        auto* stale = tintedText(QStringLiteral("Değer bir yıldan eski — güncellemek ister misiniz?"),
                                 t.scheme.error, card, 0.85);
        stale->setObjectName("yatirim-eski");
        texts->addWidget(stale);
    }
    row->addLayout(texts, 1);
    auto* value = tintedText(formatMoneyDisplay(i.value()), QColor(), card, 1.0, true);
    value->setObjectName("yatirim-deger");
    // The amount stays on one line; the text column has the stretch and gives way instead.
    value->setWordWrap(false);
    row->addWidget(value, 0, Qt::AlignVCenter);
    auto* bin = new QToolButton(card);
    bin->setObjectName("yatirim-sil");
    bin->setToolTip(QStringLiteral("Sil"));
    bin->setAutoRaise(true);
    bin->setIcon(MaterialIcons::icon(QStringLiteral("delete_outline"), t.scheme.onSurfaceVariant, 22));
    bin->setIconSize(QSize(22, 22));
    // Both handlers capture the investment by value: reload replaces items_, so a reference into
    // that list could dangle by the time of a click.
    connect(bin, &QToolButton::clicked, this, [this, i] { remove(i); });
    row->addWidget(bin, 0, Qt::AlignVCenter);
    connect(card, &TapCard::clicked, this, [this, i] { openForm(i); });
    return card;
}

// The investment is taken by value because a coroutine's reference parameter may be gone after the
// first suspension. An empty one opens the form for adding.
QCoro::Task<void> InvestmentListScreen::openForm(std::optional<Investment> investment) {
    Navigator* nav = Navigator::of(this);
    if (!nav) co_return;
    QPointer<InvestmentListScreen> self(this);
    // The kind given here matters only when adding; the form takes the kind of an existing
    // investment from the record itself.
    QFuture<QVariant> editing = nav->push(new InvestmentFormScreen(investment, InvestmentKind::tasinmaz));
    const QVariant result = co_await editing;
    // The screen may have been destroyed while the form was open, so self is tested first. Closing
    // without a save yields no true result and skips the reload.
    if (self && result.toBool()) self->reload();
}

void InvestmentListScreen::remove(const Investment& investment) {
    QPointer<InvestmentListScreen> self(this);
    // The confirmation waits for the user while events go on, so the screen can vanish meanwhile;
    // self is checked before any member is used.
    if (!showDeleteConfirm(this, investment.title) || !self) return;
    // The list is read again only if the removal went through; otherwise the rows stay as they
    // are.
    if (guardedWrite(
            this, [&] { InvestmentRepository().remove(investment.id); }, QStringLiteral("Silinemedi")))
        reload();
}

// Sets the flag and the button's busy look together; change them only through here so they cannot
// drift apart.
void InvestmentListScreen::setRefreshing(bool on) {
    refreshing_ = on;
    refresh_->setBusy(on);
}

QCoro::Task<void> InvestmentListScreen::refreshPrices() {
    // The button and F5 both end up here, and the flag is set before the first suspension, so a
    // second trigger during a running refresh returns at once.
    if (refreshing_) co_return;
    setRefreshing(true);
    QPointer<InvestmentListScreen> self(this);
    std::optional<PriceRefreshReport> result;
    QString failure;
    try {
        // The qualifier is needed: inside the class, the plain name finds this method and not the
        // free function.
        auto run = davo::refreshPrices(items_);
        result = co_await run;
    } catch (...) {
        // An exception leaves `result` empty, which is how the code after the wait tells a failed
        // run from a finished one.
        failure = userText(std::current_exception());
    }
    // Leaving the list does not stop the refresh; only the report is skipped.
    if (!self) co_return;
    // Success and failure both pass here, so the button is released either way. The reload also
    // follows a failed run, so any values changed before the failure still show.
    setRefreshing(false);
    reload();
    if (result)
        report(*result);
    else
        showSnackBar(this, snackSized(QStringLiteral("Fiyatlar güncellenemedi: ") + failure));
}

void InvestmentListScreen::report(const PriceRefreshReport& r) {
    SnackBar bar;
    bar.text = priceRefreshSummary(r);
    if (!r.failures.isEmpty()) {
        // With failures the bar is marked persistent, giving the user time to reach the "Ayrıntı"
        // action; a run without failures gets a plain bar.
        bar.persistent = true;
        bar.actionLabel = QStringLiteral("Ayrıntı");
        // Copied because `r` refers to a report owned by the calling coroutine, which will have
        // ended by the time the action is pressed.
        const QStringList failures = r.failures;
        // The bar may outlast this screen, so the action holds a QPointer and does nothing once
        // the screen is gone.
        bar.onAction = [self = QPointer<InvestmentListScreen>(this), failures] {
            if (self) showFailures(self, failures);
        };
    }
    showSnackBar(this, bar);
}

}  // namespace davo
