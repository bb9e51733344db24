/*
 * Draws the price card of one drug: retail price with market status, a warning about the price
 * list, the margins, the chain of sale prices, and a comparison with equivalent products.
 * Everything is built by rebuild, which reads the price store afresh, empties the card's column
 * and fills it from top to bottom; it runs at construction and on each theme change. The helpers
 * each return one finished widget, and the card hides itself when the store has no price for the
 * drug's barcode.
 */
#include "drugs/ui/drug_price_section.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "drugs/drug_price_display.h"
#include "drugs/drug_price_repository.h"
#include "drugs/ui/drug_card_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "utils/money_format.h"

namespace davo {

namespace {

QColor statusColor(MarketStatus status) {
    const AppTheme& t = currentTheme();
    switch (status) {
        case MarketStatus::Available:
            return currentTheme().status.ok;
        case MarketStatus::Unavailable:
            return t.scheme.error;
        case MarketStatus::Unknown:
            break;
    }
    // Reached for the unknown status, which leaves the switch by break; a theme without an outline
    // colour falls back to the window's text colour.
    return t.scheme.outline.isValid() ? t.scheme.outline : t.palette.color(QPalette::WindowText);
}

const char* statusIcon(MarketStatus status) {
    switch (status) {
        case MarketStatus::Available:
            return "check_circle";
        case MarketStatus::Unavailable:
            return "remove_shopping_cart";
        case MarketStatus::Unknown:
            break;
    }
    return "help";
}

// Tier 1 takes the ok colour and tier 2 the warning colour; every other number, not just 3, takes
// the error colour.
QColor tierColor(int tier) {
    if (tier == 1) return currentTheme().status.ok;
    if (tier == 2) return currentTheme().status.warn;
    return currentTheme().scheme.error;
}

QWidget* warning(const QString& text, const QColor& color, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("fiyat-uyari");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(drugIcon(QStringLiteral("info_outline"), color, 14, box), 0, Qt::AlignTop);
    QLabel* label = drugText(text, box, 11.5, -1, color);
    label->setObjectName("fiyat-uyari-metin");
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

// The key names the box and, with a suffix, its two values: "pay-eczaci" gives "pay-eczaci-oran"
// for the rate and "pay-eczaci-tutar" for the amount. Emphasis only enlarges the rate, from 15 to
// 19.
QWidget* share(const QString& key, const QString& label, double percent, double amount, const QColor& color,
               bool emphasis, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(key);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(1);
    col->addWidget(drugText(label, box, 11, -1, drugMuted()));
    QLabel* rate = drugText(marginPercentText(percent), box, emphasis ? 19 : 15, QFont::ExtraBold, color);
    rate->setObjectName(key + QStringLiteral("-oran"));
    col->addWidget(rate);
    QLabel* money = drugText(formatMoneyDisplay(amount), box, 11, -1, drugMuted());
    money->setObjectName(key + QStringLiteral("-tutar"));
    col->addWidget(money);
    return box;
}

// The margins box; nothing when either margin cannot be computed.
QWidget* margins(const DrugPrice& p, QWidget* parent) {
    const auto pharmacy = p.pharmacyMarginPercent();
    const auto depot = p.depotMarginPercent();
    if (!pharmacy || !depot) return nullptr;
    // The tier is taken from the firm's sale price, and it sets the colour of the frame, the title
    // and the pharmacist's share.
    const int tier = priceTier(p.firm);
    const QColor color = tierColor(tier);
    auto* box = new QFrame(parent);
    box->setObjectName("kar-oranlari");
    box->setProperty("dilim", tier);
    // The rule names the box by its id because QLabel is a QFrame too; a plain QFrame rule would
    // draw the border around each label inside. The opacities 0.08 and 0.35 become alpha values 20
    // and 89.
    box->setStyleSheet(
        QStringLiteral("QFrame#kar-oranlari { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(cssColor(color, 0.08), cssColor(color, 0.35)));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(6);
    auto* head = new QHBoxLayout();
    head->setSpacing(6);
    head->addWidget(drugIcon(QStringLiteral("percent"), color, 15, box));
    QLabel* title = drugText(QStringLiteral("Kararname kâr oranları · ") + priceTierLabel(tier), box, 11.5,
                             QFont::ExtraBold, color);
    title->setObjectName("kar-dilim");
    head->addWidget(title, 1);
    col->addLayout(head);
    auto* shares = new QHBoxLayout();
    shares->setSpacing(12);
    // Each amount is the step between two neighbouring prices of the chain: with firm 100, depot
    // 108 and pharmacist 135, the pharmacist's share shows 27 and the depot's 8.
    shares->addWidget(share(QStringLiteral("pay-eczaci"), QStringLiteral("Eczacı payı"), *pharmacy,
                            p.pharmacist - p.depot, color, true, box),
                      1);
    shares->addWidget(share(QStringLiteral("pay-depocu"), QStringLiteral("Depocu payı"), *depot,
                            p.depot - p.firm, drugMuted(), false, box),
                      1);
    col->addLayout(shares);
    return box;
}

QWidget* chainRow(const QString& label, double amount, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 2, 0, 2);
    QLabel* name = drugText(label, box, 12.5, -1, drugMuted());
    name->setWordWrap(true);
    row->addWidget(name, 1);
    row->addWidget(drugText(formatMoneyDisplay(amount), box, 12.5, QFont::DemiBold));
    return box;
}

// Builds one line of the comparison: savings icon or gap, name with market status, then box price
// with the unit difference. perUnit must be the value worked out for the whole list, since it
// decides how this row is judged dearer or saving.
QWidget* equivalentRow(const EquivalentPriceRow& r, bool own, bool perUnit, QWidget* parent) {
    const AppTheme& t = currentTheme();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("esdeger-") + r.barcode);
    box->setProperty("kendisi", own);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    const bool dearer = isDearer(r, perUnit);
    if (showsSavings(r, perUnit)) {
        QLabel* icon = drugIcon(QStringLiteral("savings"), currentTheme().status.ok, 15, box);
        icon->setObjectName(QStringLiteral("esdeger-tasarruf-") + r.barcode);
        row->addWidget(icon, 0, Qt::AlignTop);
    } else {
        // As wide as the savings icon, so that names line up in rows with and without it.
        row->addSpacing(15);
    }
    auto* names = new QVBoxLayout();
    names->setSpacing(1);
    QLabel* name = drugText(r.name, box, 12.5, own ? QFont::ExtraBold : QFont::Normal);
    name->setWordWrap(true);
    // Caps a wrapped name at two lines plus 2 pixels: a line spacing of 16 gives 34. What goes
    // beyond that is cut off.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
    names->addWidget(name);
    // An unknown status is shown here as well, in the same error colour as an unavailable one;
    // only available products go without the line.
    if (r.price.market != MarketStatus::Available) {
        QLabel* status = drugText(marketStatusLabel(r.price.market), box, 10.5, -1, t.scheme.error);
        status->setObjectName(QStringLiteral("esdeger-durum-") + r.barcode);
        names->addWidget(status);
    }
    row->addLayout(names, 1);
    row->addSpacing(2);
    auto* prices = new QVBoxLayout();
    prices->setSpacing(1);
    prices->addWidget(drugText(formatMoneyDisplay(r.price.retail), box, 12.5, QFont::Bold), 0,
                      Qt::AlignRight);
    // The difference line is left out when there is no text for it. Its colour follows the dearer
    // test above, so a row that is not dearer, an equal one included, gets the ok colour.
    if (const auto diff = unitDiffText(r)) {
        QLabel* label =
            drugText(*diff, box, 10.5, QFont::Bold, dearer ? t.scheme.error : currentTheme().status.ok);
        label->setObjectName(QStringLiteral("esdeger-fark-") + r.barcode);
        prices->addWidget(label, 0, Qt::AlignRight);
    }
    row->addLayout(prices);
    return box;
}

}  // namespace

DrugPriceSection::DrugPriceSection(const PaidDrug& drug, const QList<PaidDrug>& equivalents, QWidget* parent)
    : QFrame(parent), drug_(drug), equivalents_(equivalents) {
    // Installs the column that rebuild fetches back through layout(), so it has to come first. The
    // column's own spacing is 0, which is why rebuild adds each gap by hand.
    setUpDrugCard(this, QStringLiteral("ilac-fiyat"), 0);
    rebuild();
    // Colours are fixed in the labels, icons and style sheets as they are made, so a new theme
    // needs the whole card built again.
    whenThemeChanges(this, [this] { rebuild(); });
}

void DrugPriceSection::rebuild() {
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    // Old widgets go before the price check, so a drug whose price has disappeared is left with an
    // empty, hidden card and not with old figures.
    clearLayout(column);
    const DrugPriceRepository& store = DrugPriceRepository::instance();
    const std::optional<DrugPrice> own = store.forBarcode(drug_.barcode);
    hasPrice_ = own.has_value();
    setVisible(hasPrice_);
    if (!own) return;
    const DrugPrice& p = *own;

    // A list of pairs, not a map, so that the drug itself stays first and the equivalents keep
    // their order. A barcode met again keeps its place and takes the later name: A "X" followed by
    // equivalents A "Y" and B "Z" gives A "Y", B "Z".
    QList<QPair<QString, QString>> namesByBarcode{{drug_.barcode, drug_.name}};
    for (const PaidDrug& e : equivalents_) {
        auto it = std::find_if(namesByBarcode.begin(), namesByBarcode.end(),
                               [&](const auto& pair) { return pair.first == e.barcode; });
        if (it != namesByBarcode.end())
            it->second = e.name;
        else
            namesByBarcode.append({e.barcode, e.name});
    }
    const QList<EquivalentPriceRow> rows = compareEquivalents(namesByBarcode, store);
    // Decided once for all rows, so the explanation above the list and the marks in each row rest
    // on the same kind of comparison.
    const bool perUnit = comparedPerUnit(rows);

    auto* top = new QHBoxLayout();
    auto* retail = new QVBoxLayout();
    retail->setSpacing(0);
    retail->addWidget(drugText(QStringLiteral("Perakende satış fiyatı"), this, 12, -1, drugMuted()));
    QLabel* price = drugText(formatMoneyDisplay(p.retail), this, 22, QFont::ExtraBold);
    price->setObjectName("fiyat-perakende");
    retail->addWidget(price);
    retail->addWidget(drugText(QStringLiteral("KDV dahil"), this, 11, -1, drugMuted()));
    top->addLayout(retail, 1);
    // The market status chip, keyed "piyasa-" and the status's name.
    top->addWidget(
        kit::iconBadge(QString::fromLatin1(statusIcon(p.market)), marketStatusLabel(p.market),
                       statusColor(p.market), this, QStringLiteral("piyasa-") + marketStatusName(p.market)),
        0, Qt::AlignBottom);
    column->addLayout(top);

    // A computed warning stands out in the warning colour; another one is drawn in the muted text
    // colour.
    if (const auto w = priceListWarning(store.meta())) {
        column->addSpacing(8);
        column->addWidget(warning(w->text, w->computed ? currentTheme().status.warn : drugMuted(), this));
    }
    column->addSpacing(12);
    // The gap below is added only together with the box, so a price without margins leaves no
    // double space.
    if (QWidget* m = margins(p, this)) {
        column->addWidget(m);
        column->addSpacing(10);
    }
    column->addWidget(chainRow(QStringLiteral("Firma satış fiyatı (KDV hariç)"), p.firm, this));
    column->addWidget(chainRow(QStringLiteral("Depocu satış fiyatı (KDV hariç)"), p.depot, this));
    column->addWidget(chainRow(QStringLiteral("Eczacı satış fiyatı (KDV hariç)"), p.pharmacist, this));
    if (const auto unit = unitPriceLine(p)) {
        column->addSpacing(6);
        QLabel* label = drugText(*unit, this, 12, -1, drugMuted());
        label->setObjectName("fiyat-birim");
        column->addWidget(label);
    }

    // A comparison needs at least two rows; with fewer, the divider and the heading are left out
    // too.
    if (rows.size() > 1) {
        column->addSpacing(10);
        column->addWidget(kit::divider(this, currentTheme().scheme.outlineVariant));
        column->addSpacing(10);
        auto* block = new QWidget(this);
        block->setObjectName("esdeger-karsilastirma");
        auto* col = new QVBoxLayout(block);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(drugText(QStringLiteral("Eşdeğer fiyat karşılaştırması"), block, 12, QFont::ExtraBold,
                                currentTheme().scheme.primary));
        col->addSpacing(2);
        QLabel* how = drugText(
            perUnit ? QStringLiteral(
                          "Etken madde birimi başına hesaplandı; farklı kutu boyutları kıyaslanabilir.")
                    : QStringLiteral(
                          "Bu formda birim karşılaştırma yapılamıyor (ambalaj bilgisi ürünler arasında aynı "
                          "şeyi göstermiyor); kutu fiyatları yan yana veriliyor."),
            block, 11, -1, drugMuted());
        how->setObjectName("esdeger-aciklama");
        how->setWordWrap(true);
        col->addWidget(how);
        col->addSpacing(8);
        for (const EquivalentPriceRow& r : rows)
            col->addWidget(equivalentRow(r, r.barcode == drug_.barcode, perUnit, block));
        column->addWidget(block);
    }
}

}  // namespace davo
