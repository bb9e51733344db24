/*
 * Turns a list of collection windows into a grid of labels and redraws the whole card whenever the
 * list or the theme changes. The constructor and setWindows both end in rebuild, which empties the
 * layout and fills it again from windows_ alone. The figures are not worked out here: outgoing(),
 * balance() and isTight() of each window supply them. openDocuments pushes the register and
 * signals its closing, after which the owner has to pass fresh windows, since the card goes on
 * showing its own copy until then.
 */
#include "sgk/ui/sgk_cash_flow_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "business/ui/financial_documents_screen.h"
#include "catalogue/tool_keys.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// The key becomes the object name, by which a label can be found again. An invalid colour, the
// default, leaves the label in its inherited one. Plain text keeps Qt from reading markup into a
// value.
QLabel* cell(QWidget* parent, const QString& text, const QString& key, const QColor& color = QColor(),
             bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(key);
    l->setTextFormat(Qt::PlainText);
    if (bold) setRelativeFont(l, {1.0, QFont::Bold});
    if (color.isValid()) kit::setTextColor(l, color);
    return l;
}

// Right alignment makes the amounts of all windows end at the same edge of the last column.
QLabel* amountCell(QWidget* parent, const QString& text, const QString& key, const QColor& color) {
    QLabel* l = cell(parent, text, key, color, true);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

SgkCashFlowCard::SgkCashFlowCard(QList<SgkCashFlowWindow> windows, QWidget* parent)
    : QFrame(parent), windows_(std::move(windows)), layout_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("sgk-nakit-akisi"));
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, "card");
    layout_->setContentsMargins(16, 14, 16, 8);
    layout_->setSpacing(6);
    // Colours and icons are fixed into the widgets as they are made, so a theme change needs new
    // widgets and not just a repaint.
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
}

void SgkCashFlowCard::setWindows(QList<SgkCashFlowWindow> windows) {
    windows_ = std::move(windows);
    rebuild();
}

void SgkCashFlowCard::rebuild() {
    // Clearing comes before the empty check, so a card hidden for an empty list keeps no rows of
    // the previous one.
    clearLayout(layout_);
    if (windows_.isEmpty()) {
        hide();
        return;
    }
    // Showing a card that has no host yet would open it as a window of its own; it is enough to
    // forget the earlier hide, and the host's layout shows it.
    if (parentWidget())
        show();
    else
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    const AppTheme& t = currentTheme();
    const QColor green = currentTheme().status.ok;
    const QColor error = t.scheme.error;

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(kit::iconLabel(this, QStringLiteral("swap_horiz"), t.scheme.primary, 22));
    QLabel* title = home_card::boldText(this, QStringLiteral("Tahsilat ve Ödeme Takvimi"));
    title->setObjectName(QStringLiteral("sgk-nakit-baslik"));
    head->addWidget(title, 1);
    layout_->addLayout(head);

    QLabel* hint =
        cell(this, QStringLiteral("Beklenen SGK tahsilatı ile o güne kadar vadesi dolan çek/senet yükü"),
             QStringLiteral("sgk-nakit-aciklama"));
    hint->setWordWrap(true);
    setRelativeFont(hint, {0.85});
    setRole(hint, "muted");
    layout_->addWidget(hint);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // The middle column takes the spare width, which leaves the date and the amount at their
    // natural size while the period text wraps.
    grid->setColumnStretch(1, 1);
    // The row counter runs on across windows because their heights differ: one row without
    // documents, three with them. With documents in the first of two windows, rows 0 to 2 are its
    // own, row 3 is the gap and the second window starts at row 4.
    int row = 0;
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        const SgkCashFlowWindow& w = windows_[i];
        // The window's index keeps the keys distinct, as in "sgk-nakit-0-tutar" and
        // "sgk-nakit-1-tutar". It is a position in the list, so the same collection can get
        // another key after a reload.
        const QString key = QStringLiteral("sgk-nakit-%1-").arg(i);
        if (i > 0) grid->setRowMinimumHeight(row++, 6);  // air between two collections
        grid->addWidget(cell(this, formatDateShort(w.date), key + "tarih", QColor(), true), row, 0);
        QLabel* period =
            cell(this, QStringLiteral("SGK ") + sgkPeriodLabel(w.period) + QStringLiteral(" dönemi"),
                 key + "donem");
        period->setWordWrap(true);
        grid->addWidget(period, row, 1);
        grid->addWidget(
            amountCell(this, QStringLiteral("+") + formatMoneyDisplay(w.amount), key + "tutar", green), row,
            2);
        ++row;
        // With no papers due there is nothing to subtract, so the outgoing and remaining rows are
        // left out and the collection stands alone.
        if (w.documents.isEmpty()) continue;
        grid->addWidget(
            cell(this, QStringLiteral("%1 çek/senet vadesi").arg(w.documents.size()), key + "cek-senet"), row,
            1);
        // The sign is put in front as text, like the plus of the collection, and is the
        // typographic minus rather than a hyphen.
        grid->addWidget(amountCell(this, QStringLiteral("\u2212") + formatMoneyDisplay(w.outgoing()),
                                   key + "cikis", error),
                        row, 2);
        ++row;
        grid->addWidget(cell(this, QStringLiteral("kalan"), key + "kalan-etiket"), row, 1);
        grid->addWidget(
            amountCell(this, formatMoneyDisplay(w.balance()), key + "kalan", w.isTight() ? error : green),
            row, 2);
        ++row;
    }
    layout_->addLayout(grid);

    // The windows are searched in the order the caller gave them and are not sorted here, so the
    // warning names the earliest tight date only if the list is in date order.
    for (const SgkCashFlowWindow& w : windows_) {
        if (!w.isTight()) continue;
        QFrame* box = home_card::tintedCard(this, QStringLiteral("sgk-nakit-uyari"), t.scheme.errorContainer);
        const QColor fg = t.scheme.onErrorContainer;
        box->layout()->addWidget(kit::iconLabel(box, QStringLiteral("warning"), fg, 20));
        // The sentence already says that the papers exceed the collection, so the balance is shown
        // without its sign: -2500 reads as an excess of 2500.
        QLabel* text = cell(box,
                            formatDateShort(w.date) +
                                QStringLiteral(" tarihinde vadesi dolan çek/senet, beklenen tahsilatı ") +
                                formatMoneyDisplay(std::abs(w.balance())) + QStringLiteral(" aşıyor."),
                            QStringLiteral("sgk-nakit-uyari-text"), fg);
        text->setWordWrap(true);
        // QLayout::addWidget takes no stretch, hence the cast; it relies on tintedCard giving the
        // box a QBoxLayout. The stretch lets the text fill the width beside the icon.
        static_cast<QBoxLayout*>(box->layout())->addWidget(text, 1);
        layout_->addWidget(box);
        break;  // the first tight collection is the one to act on
    }

    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    auto* documents = new QPushButton(MaterialIcons::icon(QStringLiteral("receipt"), t.scheme.primary, 18),
                                      QString(tool_keys::kChequeTracking), this);
    documents->setObjectName(QStringLiteral("sgk-nakit-cek-senet-takibi"));
    setRole(documents, "textButton");
    connect(documents, &QPushButton::clicked, this, &SgkCashFlowCard::openDocuments);
    actions->addWidget(documents);
    layout_->addLayout(actions);
}

void SgkCashFlowCard::openDocuments() {
    Navigator* nav = Navigator::of(this);
    // On a card that sits under no navigator the button does nothing.
    if (!nav) return;
    whenClosed(nav->push(new FinancialDocumentsScreen), this, [this] { Q_EMIT documentsClosed(); });
}

}  // namespace davo
