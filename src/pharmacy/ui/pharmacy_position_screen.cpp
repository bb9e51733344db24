/*
 * Draws the receivables, liabilities, monthly fixed costs and cash-flow outlook of the business as
 * a column of cards. Data moves one way: reload() calls the loader and stores position_ and
 * windows_, then rebuild() clears the column and creates the widgets from those two members. A
 * theme change calls rebuild() alone and so runs no loader. The refresh button, F5, documents
 * closed in the cash-flow card and the return from the receivables screen go through reload().
 * Page, column and refresh button must exist before the first reload(), because rebuild() uses
 * them at once.
 */
#include "pharmacy/ui/pharmacy_position_screen.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "catalogue/tool_keys.h"
#include "core/user_text.h"
#include "sgk/ui/sgk_cash_flow_card.h"
#include "sgk/ui/sgk_receivables_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/money_format.h"

namespace davo {

namespace {

// PlainText keeps characters such as < in a label from being read as markup. The size is relative
// to the normal font, 1.0 being the default, so the net figure's 2.0 stands out; weight -1 is
// passed on when the caller asks for no particular weight.
QLabel* text(const QString& value, QWidget* parent, const QString& key, double size = 1.0, int weight = -1) {
    auto* label = new QLabel(value, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setRelativeFont(label, FontStyle(size, weight));
    return label;
}

void paint(QLabel* label, const QColor& color) {
    kit::setTextColor(label, color);
}

// Notes come from the registers: never read as markup.
QLabel* muted(const QString& value, QWidget* parent, const QString& key, double size) {
    QLabel* label = kit::mutedText(value, parent, key, size);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Whole per cents, halves away from zero.
QString wholePercent(double value) {
    return QString::number(std::llround(value));
}

}  // namespace

QString PharmacyPositionScreen::money(double amount) {
    return formatMoneyDisplay(amount);
}

// The wording follows the ratio, which is in per cent. A ratio of 125.4 leaves 25.4 over, written
// as "%25 aşıyor"; a ratio of 80 gives "%80'i kadar", and exactly 100 still takes the second form.
std::optional<QString> PharmacyPositionScreen::coverageLine(const PharmacyPosition& position) {
    const std::optional<double> ratio = position.coverageRatio();
    if (!ratio || position.totalLiabilities() <= 0) return std::nullopt;
    if (*ratio > 100)
        return QStringLiteral("Yükümlülükleriniz alacaklarınızı %") + wholePercent(*ratio - 100) +
               QStringLiteral(" aşıyor.");
    return QStringLiteral("Yükümlülükleriniz alacaklarınızın %") + wholePercent(*ratio) +
           QStringLiteral("'i kadar.");
}

PharmacyPositionScreen::PharmacyPositionScreen(Loader load, QWidget* parent)
    : QWidget(parent), load_(std::move(load)) {
    // The default loader does both reads in one call, so an exception from either one means that
    // neither result is taken.
    if (!load_) load_ = [] { return Figures{loadPharmacyPosition(), loadSgkCashFlow()}; };
    setObjectName("eczane-durumu");
    page_ = new ScreenPage(QString(tool_keys::kPharmacyPosition), this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    column_ = page_->column();
    column_->setSpacing(12);

    // The desktop's pull-to-refresh: the bar's button and F5.
    refresh_ = page_->appBar()->addIconButton(QStringLiteral("refresh"), QStringLiteral("Yenile"),
                                              QStringLiteral("eczane-durumu-yenile"));
    connect(refresh_, &QToolButton::clicked, this, &PharmacyPositionScreen::reload);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // Only while the screen is shown: screens below it on the navigator are hidden.
    f5->setContext(Qt::WindowShortcut);
    // isVisibleTo(this) looks at whether the button itself was hidden, not at whether the window
    // is on screen. rebuild() hides it on an empty page, so F5 does nothing there either.
    connect(f5, &QShortcut::activated, this, [this] {
        if (refresh_->isVisibleTo(this)) reload();
    });

    // Colours are fixed when the widgets are made, so a new theme needs new widgets; the stored
    // figures are still good and are not loaded again.
    whenThemeChanges(this, [this] { rebuild(); });
    reload();
}

void PharmacyPositionScreen::reload() {
    // Counts attempts, so a failed load raises it too; the call from the constructor makes it 1.
    ++reloads_;
    try {
        // The result lands in a local first, so a loader that throws leaves position_ and windows_
        // as they were.
        Figures figures = load_();
        position_ = std::move(figures.position);
        windows_ = std::move(figures.cashFlow);
    } catch (...) {
        showSaveError(this, userText(std::current_exception()), QStringLiteral("Veriler okunamadı"));
    }
    // The page is drawn after a failure as well, from the figures kept; the constructor relies on
    // this for the first content.
    rebuild();
}

void PharmacyPositionScreen::rebuild() {
    clearLayout(column_);
    const bool empty = position_.isEmpty();
    // An empty page cannot be refreshed.
    refresh_->setVisible(!empty);
    // Emptiness is judged by position_ alone: cash-flow windows do not show on a page without a
    // position. The stretches above and below the label centre it vertically.
    if (empty) {
        column_->addStretch(1);
        QLabel* label =
            muted(QStringLiteral("Henüz veri yok.\n\nSGK faturaları, çek/senet kayıtları ve işletme "
                                 "olarak işaretlenmiş kart/krediler biriktikçe işletmenizin net "
                                 "durumu burada görünür."),
                  page_->body(), QStringLiteral("eczane-durumu-bos"), 1.0);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(24, 0, 24, 0);
        column_->addWidget(label);
        column_->addStretch(1);
        return;
    }

    const AppTheme& theme = currentTheme();
    column_->addWidget(netCard());
    // A group without lines gets no card, so no heading with a bare zero total appears. Only the
    // receivables pass true for tappable, which makes their card a way to another screen.
    if (!position_.receivables.isEmpty())
        column_->addWidget(section(QStringLiteral("bolum-alacaklar"), QStringLiteral("Alacaklar"),
                                   position_.totalReceivables(), currentTheme().status.ok,
                                   position_.receivables, QString(), true));
    if (!position_.liabilities.isEmpty())
        column_->addWidget(section(QStringLiteral("bolum-yukumlulukler"), QStringLiteral("Yükümlülükler"),
                                   position_.totalLiabilities(), theme.scheme.error, position_.liabilities,
                                   QString(), false));
    if (!position_.monthlyFixed.isEmpty())
        column_->addWidget(
            section(QStringLiteral("bolum-aylik-sabit"), QStringLiteral("Aylık sabit giderler"),
                    position_.monthlyFixedTotal(), theme.mutedText, position_.monthlyFixed,
                    QStringLiteral("Her ay tekrar eder; yükümlülük toplamına dahil değildir."), false));
    if (!windows_.isEmpty()) {
        auto* cashFlow = new SgkCashFlowCard(windows_, page_->body());
        // Cheques and notes may have changed in their register.
        connect(cashFlow, &SgkCashFlowCard::documentsClosed, this, &PharmacyPositionScreen::reload);
        column_->addWidget(cashFlow);
    }
    column_->addWidget(
        muted(QStringLiteral("Bu tablo işletmenin akut durumunu gösterir. Taşınmaz, mevduat ve "
                             "şahsi krediler buraya girmez; onlar Hayat Durumu tablosunda yer "
                             "alır."),
              page_->body(), QStringLiteral("eczane-durumu-not"), 0.85));
    column_->addStretch(1);
}

QWidget* PharmacyPositionScreen::netCard() {
    const AppTheme& theme = currentTheme();
    QVBoxLayout* col = nullptr;
    QFrame* frame = kit::card(page_->body(), QStringLiteral("isletme-net-kart"), &col);
    col->setSpacing(6);
    col->addWidget(text(QStringLiteral("İşletme Net Pozisyonu"), frame, QStringLiteral("isletme-net-baslik"),
                        1.0, QFont::DemiBold));
    const double net = position_.net();
    QLabel* figure = text(money(net), frame, QStringLiteral("isletme-net"), 2.0, QFont::Bold);
    // Zero counts as good: a net of 0 takes the ok colour, and only a negative figure the error
    // colour.
    paint(figure, net >= 0 ? currentTheme().status.ok : theme.scheme.error);
    col->addWidget(figure);
    col->addWidget(muted(QStringLiteral("Alacaklar ") + money(position_.totalReceivables()) +
                             QStringLiteral(" \u2212 yükümlülükler ") + money(position_.totalLiabilities()),
                         frame, QStringLiteral("isletme-net-detay"), 0.85));
    if (const std::optional<QString> line = coverageLine(position_)) {
        QLabel* coverage = text(*line, frame, QStringLiteral("isletme-karsilama"), 0.9, QFont::DemiBold);
        // The ratio holds a value here, because coverageLine() returns no line without one. The
        // limit of 100 has to match the one in coverageLine(), or the colour would contradict the
        // wording.
        paint(coverage, *position_.coverageRatio() > 100 ? theme.scheme.error : currentTheme().status.ok);
        col->addWidget(coverage);
    }
    return frame;
}

// Builds one card: a heading with the total, an optional hint and one row per line. Both branches
// must set host and col, since everything after them adds to these two. Names of the heading's
// labels derive from key, so "bolum-alacaklar" gives "bolum-alacaklar-toplam" for the sum.
QWidget* PharmacyPositionScreen::section(const QString& key, const QString& title, double total,
                                         const QColor& color, const QList<PositionLine>& lines,
                                         const QString& hint, bool tappable) {
    QWidget* host = nullptr;
    QVBoxLayout* col = nullptr;
    if (tappable) {
        // The receivables lead to the SGK screen: the whole card is one button.
        auto* button = new TapCard(page_->body());
        button->setObjectName(key);
        button->setAccessibleName(title);
        // Looks like the other section cards, with a hover.
        const ColorScheme& scheme = currentTheme().scheme;
        // The colours go into the style sheet as fixed values, so a theme change reaches them only
        // through rebuild().
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: 16px; } "
                           "QPushButton:hover { background: %2; }")
                .arg(scheme.surfaceContainerLow.name(), scheme.surfaceContainerHigh.name()));
        col = new QVBoxLayout(button);
        col->setContentsMargins(16, 14, 16, 14);
        col->setSpacing(8);
        connect(button, &TapCard::clicked, this, &PharmacyPositionScreen::openReceivables);
        host = button;
    } else {
        host = kit::card(page_->body(), key, &col);
        col->setSpacing(8);
    }

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    QLabel* name = text(title, host, key + QStringLiteral("-baslik"), 1.05, QFont::Bold);
    paint(name, color);
    head->addWidget(name, 1);
    QLabel* sum = text(money(total), host, key + QStringLiteral("-toplam"), 1.05, QFont::Bold);
    // The title takes the stretch and may wrap; the sum stays on one line so that an amount is not
    // broken in the middle.
    sum->setWordWrap(false);
    paint(sum, color);
    head->addWidget(sum);
    if (tappable) {
        QLabel* chevron = kit::iconLabel(host, QStringLiteral("chevron_right"), color);
        chevron->setObjectName(key + QStringLiteral("-ok"));
        head->addWidget(chevron);
    }
    col->addLayout(head);
    if (!hint.isEmpty()) col->addWidget(muted(hint, host, key + QStringLiteral("-ipucu"), 0.85));

    for (const PositionLine& line : lines) {
        auto* row = new QWidget(host);
        row->setObjectName(QStringLiteral("pozisyon-satir"));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 2, 0, 2);
        rowLayout->setSpacing(12);
        auto* labels = new QVBoxLayout();
        labels->setSpacing(1);
        labels->addWidget(text(line.label, row, QStringLiteral("pozisyon-etiket")));
        // The note is optional, and a line without one gets a single label instead of an empty
        // second row.
        if (line.note) labels->addWidget(muted(*line.note, row, QStringLiteral("pozisyon-not"), 0.85));
        rowLayout->addLayout(labels, 1);
        QLabel* amount =
            text(money(line.amount), row, QStringLiteral("pozisyon-tutar"), 1.0, QFont::DemiBold);
        amount->setWordWrap(false);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(amount, 0, Qt::AlignTop);
        col->addWidget(row);
    }
    // Rows and labels lie on top of the button and would take the clicks and the hover meant for
    // it; made transparent to the mouse, they let both through to the card. findChildren() is
    // recursive but finds only what exists already, so this has to stay after the last row is
    // added.
    if (tappable)
        for (QWidget* child : host->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    return host;
}

// Without a navigator around the screen nothing opens. The reload on closing does not depend on
// what was done there, as no result is looked at.
void PharmacyPositionScreen::openReceivables() {
    if (Navigator* nav = Navigator::of(this))
        whenClosed(nav->push(new SgkReceivablesScreen), this, [this] { reload(); });
}

}  // namespace davo
