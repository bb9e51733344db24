/*
 * Shows a personal net worth as a column of cards: a summary, the asset and debt lines, a link to
 * the pharmacy's position and an explanatory note. load() reads the figures into position_,
 * rebuild() draws them from there, and the totals are then recorded as the month's snapshot. A
 * theme change redraws without reading, while the refresh button, F5 and the closing of a screen
 * opened from here go through load() again. The cards are discarded and made anew at each rebuild,
 * so state that must last belongs in position_.
 */
#include "finance/ui/life_position_screen.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtDebug>

#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"
#include "core/user_text.h"
#include "finance/net_worth_history_repository.h"
#include "finance/tool_titles.h"
#include "finance/ui/net_worth_widgets.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/mask_home_dir.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// The pharmacy's position screen comes with the pharmacy desk, which registers it.
QWidget* pharmacyPositionScreen() {
    // The builder is looked up by title at each call, so a registration made after this screen was
    // constructed still counts. Without one the result is null.
    const ScreenBuilder build = ToolScreens::titleScreen(QString(tool_keys::kPharmacyPosition));
    return build ? build() : nullptr;
}

}  // namespace

LifePositionScreen::LifePositionScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("hayat-durumu-ekrani");
    page_ = new ScreenPage(QString(tool_titles::kLifePosition), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    // rebuild() clears and fills this layout, so it must be set before load() runs at the end of
    // the constructor.
    column_ = page_->column();
    column_->setSpacing(10);
    QToolButton* refresh = page_->appBar()->addIconButton(
        QStringLiteral("refresh"), QStringLiteral("Yenile (F5)"), QStringLiteral("hayat-yenile"));
    connect(refresh, &QToolButton::clicked, this, [this] { load(); });
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence::Refresh);
    // The shortcut reacts while the focus is in this screen or one of its children, and it needs
    // the action added to the widget below. Focus elsewhere in the window does not trigger a
    // reload here.
    f5->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QAction::triggered, this, [this] { load(); });
    addAction(f5);
    // Colours are fixed into the labels and pixmaps when they are made, so a new theme needs new
    // widgets but no new read.
    whenThemeChanges(this, [this] { rebuild(); });
    load();
}

void LifePositionScreen::load() {
    try {
        // The assignment happens only if the read returns. When it throws, position_ keeps its
        // former value and the handler's rebuild draws that again.
        position_ = loadLifePosition();
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Hayat durumu okunamadı"));
        rebuild();
        return;
    }
    rebuild();
    // An empty net worth is not recorded, so opening the screen before anything is entered adds no
    // entry to the history.
    if (position_.worth.isEmpty()) return;
    // The month's snapshot is a by-product of looking: a failure here must not spoil the screen,
    // and the next load tries again.
    try {
        NetWorthHistoryRepository().record(position_.worth.totalAssets(), position_.worth.totalDebts());
    } catch (...) {
        qWarning().noquote() << "Net servet anlık görüntüsü kaydedilemedi:"
                             << maskHomeDir(userText(std::current_exception()));
    }
}

// Takes over the given screen: the navigator receives it, or it is deleted here when there is no
// navigator to hold it. The load on closing picks up values that were changed in the opened
// screen.
void LifePositionScreen::open(QWidget* screen) {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(screen), this, [this] { load(); });
    else
        delete screen;
}

void LifePositionScreen::rebuild() {
    clearLayout(column_);
    const AppTheme& t = currentTheme();
    // This refers into position_, so nothing may assign position_ while the cards are being drawn.
    const NetWorth& w = position_.worth;
    QWidget* host = page_->body();

    QFrame* summary = homeCard(host, QStringLiteral("hayat-ozet"));
    auto* sumCol = new QVBoxLayout(summary);
    sumCol->setContentsMargins(16, 14, 16, 14);
    sumCol->setSpacing(6);
    sumCol->addWidget(tintedText(QStringLiteral("Net Servet"), QColor(), summary, 1.0, true));
    // Zero counts as the good side: a net of 0 gets the primary colour, a net of -250 the error
    // colour.
    const double net = w.net();
    auto* amount =
        tintedText(formatMoneyDisplay(net), net >= 0 ? t.scheme.primary : t.scheme.error, summary, 1.9, true);
    amount->setObjectName("hayat-net");
    sumCol->addWidget(amount);
    if (w.isEmpty()) {
        auto* hint =
            tintedText(QStringLiteral("Taşınmaz, mevduat ve araç değerlerinizi girdikçe bu tablo dolar."),
                       t.mutedText, summary, 0.9);
        hint->setObjectName("hayat-ipucu");
        sumCol->addWidget(hint);
    }
    if (const std::optional<QString> ratio = debtRatioSentence(w)) {
        auto* line = tintedText(*ratio, QColor(), summary, 0.95);
        line->setObjectName("hayat-borc-orani");
        sumCol->addWidget(line);
    }
    column_->addWidget(summary);

    // Writes one heading row with the total, then one row for each entry, so three entries give
    // four rows. It captures by reference because it is called only inside this method; the click
    // handlers below outlive the method and therefore capture just the screen.
    const auto fillSection = [&](QWidget* box, QVBoxLayout* rows, const QString& title, double total,
                                 const QList<NetWorthLine>& lines, const QColor& color) {
        rows->addWidget(new AmountLine(title, formatMoneyDisplay(total), color, true, box));
        for (const NetWorthLine& l : lines)
            rows->addWidget(new AmountLine(l.label, formatMoneyDisplay(l.amount), QColor(), false, box));
    };
    // A side without entries gets no card at all, rather than a heading over nothing.
    if (!w.assets.isEmpty()) {
        auto* assets = new TapCard(host);
        assets->setObjectName("hayat-varliklar");
        auto* row = new QHBoxLayout(assets);
        row->setContentsMargins(16, 12, 10, 12);
        auto* lines = new QVBoxLayout();
        lines->setSpacing(4);
        fillSection(assets, lines, QStringLiteral("Varlıklar"), w.totalAssets(), w.assets, t.status.ok);
        row->addLayout(lines, 1);
        auto* arrow = new QLabel(assets);
        arrow->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("chevron_right"), t.scheme.onSurfaceVariant, 24));
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        // The target screen is made at the tap, so redrawing the cards creates no screens that
        // nobody opens.
        connect(assets, &TapCard::clicked, this,
                [this] { open(ModuleScreens::make(QStringLiteral("investment-list"))); });
        column_->addWidget(assets);
    }
    if (!w.debts.isEmpty()) {
        QFrame* debts = homeCard(host, QStringLiteral("hayat-borclar"));
        auto* lines = new QVBoxLayout(debts);
        lines->setContentsMargins(16, 12, 16, 12);
        lines->setSpacing(4);
        fillSection(debts, lines, QStringLiteral("Borçlar"), w.totalDebts(), w.debts, t.scheme.error);
        column_->addWidget(debts);
    }

    auto* pharmacy = new TapCard(host);
    pharmacy->setObjectName("hayat-eczane-baglanti");
    auto* prow = new QHBoxLayout(pharmacy);
    prow->setContentsMargins(16, 12, 10, 12);
    auto* icon = new QLabel(pharmacy);
    icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("local_pharmacy"), t.scheme.primary, 24));
    prow->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(tintedText(QString(tool_keys::kPharmacyPosition), QColor(), pharmacy, 1.0, true));
    const double position = position_.businessPosition;
    // A position of exactly 0 shows a description instead of a figure. Any other value, a negative
    // one included, is shown as an amount, and the card itself is there in both cases.
    auto* subtitle =
        tintedText(position != 0 ? QStringLiteral("İşletme net pozisyonu: ") + formatMoneyDisplay(position)
                                 : QStringLiteral("İşletmenin alacak ve yükümlülükleri"),
                   t.mutedText, pharmacy, 0.9);
    subtitle->setObjectName("hayat-eczane-alt");
    texts->addWidget(subtitle);
    prow->addLayout(texts, 1);
    auto* parrow = new QLabel(pharmacy);
    parrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), t.scheme.onSurfaceVariant, 24));
    prow->addWidget(parrow, 0, Qt::AlignVCenter);
    connect(pharmacy, &TapCard::clicked, this, [this] { open(pharmacyPositionScreen()); });
    column_->addWidget(pharmacy);

    auto* note = tintedText(
        QStringLiteral(
            "Bu tablo şahsi servetinizi gösterir. Eczanenin günlük alacak ve borçları buraya tek tek "
            "girmez; yalnız işletmenin net sonucu tek satır olarak yer alır. Kira, vergi ve sigorta gibi "
            "düzenli giderler birikmiş borç sayılmadığı için tabloda görünmez."),
        t.mutedText, host, 0.85);
    note->setObjectName("hayat-not");
    column_->addWidget(note);
    // Takes up the spare height, so the cards stay together at the top.
    column_->addStretch(1);
}

}  // namespace davo
