/*
 * Shows one product with its offers and sends the user on to the seller's page. The constructor
 * draws the product and a progress ring, then load() fetches the offers a single time and
 * rebuildOffers() replaces the ring with cards or a message. offers_ carries the state: no value
 * while waiting, then a list that may be empty. Nothing is sorted here, so the cards rely on the
 * registry's order and treat the first offer as the price to compare with. A card's button calls
 * goToFirm(), which asks the registry for a link.
 */
#include "pharmacy/ui/pazaryeri_urun_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "pharmacy/ui/market_sample_marks.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/money_format.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

QLabel* smallGrey(const QString& text, QWidget* parent, const QString& key) {
    auto* label = bodyText(text, parent);
    label->setObjectName(key);
    setRole(label, "muted");
    setRelativeFont(label, FontStyle(0.85));
    return label;
}

// Every other availability value counts as buyable when offerCard() picks the badge and the price
// difference.
bool outOfStock(const MarketOffer& offer) {
    return offer.availability == MarketAvailability::outOfStock;
}

}  // namespace

// Both arguments are moved into members before the body runs, so the body has to read product_ and
// registry_; the registry parameter is null by then.
PazaryeriUrunScreen::PazaryeriUrunScreen(MarketProduct product, std::shared_ptr<MarketRegistry> registry,
                                         QWidget* parent)
    : ScreenPage(QStringLiteral("Ürün teklifleri"), parent),
      product_(std::move(product)),
      registry_(std::move(registry)) {
    setObjectName("pazaryeri-urun-screen");
    QVBoxLayout* col = column();
    col->setSpacing(10);
    if (product_.isSample) col->addWidget(new MarketSampleBanner(body()));

    auto* name = new QLabel(product_.name, body());
    name->setObjectName("market-product-title");
    name->setWordWrap(true);
    setRelativeFont(name, FontStyle(1.6, QFont::ExtraBold));
    col->addWidget(name);
    auto* details = bodyText(marketProductDetails(product_), body());
    details->setObjectName("market-product-details");
    setRole(details, "muted");
    col->addWidget(details);
    // The product id is what the user sees as the barcode, and load() passes the same id to the
    // registry to find the offers.
    auto* barcode = new QLabel(QStringLiteral("Barkod: ") + product_.id, body());
    barcode->setObjectName("market-product-barcode");
    barcode->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    col->addWidget(barcode);

    auto* listBox = new QWidget(body());
    listBox->setObjectName("market-offers");
    list_ = new QVBoxLayout(listBox);
    list_->setContentsMargins(0, 6, 0, 6);
    list_->setSpacing(10);
    col->addWidget(listBox);

    col->addWidget(
        smallGrey(QStringLiteral("DAVO satıcı değildir; sipariş, ödeme ve teslimat firmanın sitesinde "
                                 "yürür. Fiyat ve stok firmanın bildirdiği andaki değerdir; kesin "
                                 "fiyat firmanın sayfasındadır."),
                  body(), QStringLiteral("market-offers-note")));
    col->addStretch(1);

    // Draws the ring first, since offers_ has no value yet. list_ must already exist here and in
    // load(), whose answer redraws the same layout.
    rebuildOffers();
    // The cards write theme colours into their style sheets, so they are built anew when the theme
    // changes.
    whenThemeChanges(this, [this] { rebuildOffers(); });
    load();
}

// The coroutine gets its values as parameters, which live in its frame; captures would be gone
// once this statement ends. No request number is needed to tell answers apart, because only the
// constructor calls this.
void PazaryeriUrunScreen::load() {
    [](QPointer<PazaryeriUrunScreen> self, std::shared_ptr<MarketRegistry> registry,
       QString productId) -> QCoro::Task<void> {
        QList<MarketOffer> answer;
        try {
            auto task = registry->offers(productId);
            answer = co_await task;
        } catch (...) {
            // The registry keeps provider failures to itself; anything else shows no offers.
        }
        // The screen may have been closed during the wait, and then there is nothing left to
        // update.
        if (!self) co_return;
        // After an exception this stores an empty list rather than leaving offers_ without a
        // value, so the ring gives way to the message that there are no offers.
        self->offers_ = answer;
        self->rebuildOffers();
    }(QPointer<PazaryeriUrunScreen>(this), registry_, product_.id);
}

void PazaryeriUrunScreen::rebuildOffers() {
    clearLayout(list_);
    QWidget* host = list_->parentWidget();
    // No value means still waiting, which must stay apart from an empty list, the answer without
    // offers.
    if (!offers_) {
        auto* ring = new ProgressRing(host, 32, 3);
        ring->setObjectName("market-offers-loading");
        list_->addWidget(ring, 0, Qt::AlignHCenter);
        return;
    }
    if (offers_->isEmpty()) {
        auto* none = bodyText(QStringLiteral("Bu ürün için şu an teklif yok."), host);
        none->setObjectName("market-no-offers");
        none->setAlignment(Qt::AlignHCenter);
        setRole(none, "muted");
        list_->addSpacing(16);
        list_->addWidget(none);
        return;
    }
    // The number covers the whole list, offers that are out of stock included.
    auto* count = new QLabel(
        QString::number(offers_->size()) + QStringLiteral(" teklif · birim fiyata göre sıralı"), host);
    count->setObjectName("market-offer-count");
    setRole(count, "muted");
    list_->addWidget(count);
    for (int i = 0; i < offers_->size(); ++i) list_->addWidget(offerCard(offers_->at(i), i));
}

// offers_ must hold a non-empty list, and index must be the offer's place in it, because the card
// compares itself with the first entry.
QWidget* PazaryeriUrunScreen::offerCard(const MarketOffer& offer, int index) {
    const ColorScheme& s = currentTheme().scheme;
    const MarketOffer& first = offers_->first();
    // If the first offer is out of stock no card gets the badge, and the condition on first
    // further down also drops the price difference from the others.
    const bool cheapest = index == 0 && !outOfStock(offer);
    const bool out = outOfStock(offer);

    auto* card = new QFrame(list_->parentWidget());
    card->setObjectName(QStringLiteral("market-offer-") + offer.providerId + QLatin1Char('-') + offer.seller);
    // Addressed by a property: the object name is the offer's key and may hold any character.
    card->setProperty("marketOffer", true);
    // QLabel derives from QFrame, so a plain QFrame rule would also draw this border around every
    // label in the card. The property limits it to the card itself.
    card->setStyleSheet(
        QStringLiteral("QFrame[marketOffer=\"true\"] { background: %1; border: %2px solid %3; "
                       "border-radius: 12px; }")
            .arg(s.surface.name())
            .arg(cheapest ? 2 : 1)
            .arg((cheapest ? s.primary : s.outlineVariant).name()));

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 12, 12);
    row->setSpacing(12);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    auto* seller = new QLabel(offer.seller, card);
    seller->setObjectName("market-offer-seller");
    setRelativeFont(seller, FontStyle(1.0, QFont::Bold));
    head->addWidget(seller);
    if (cheapest) {
        auto* badge = new QLabel(QStringLiteral("EN UCUZ"), card);
        badge->setObjectName("market-cheapest");
        setRelativeFont(badge, FontStyle(0.75, QFont::Black, false, 0.5));
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; "
                                            "padding: 2px 6px; }")
                                 .arg(s.primary.name(), s.onPrimary.name()));
        head->addWidget(badge);
    }
    // The mark is decided for each offer by the registry; product_.isSample only decides the
    // banner at the top.
    if (registry_->isSampleOffer(offer)) head->addWidget(new MarketSampleTag(card));
    head->addStretch(1);
    text->addLayout(head);

    auto* price = new QLabel(formatMoneyDisplay(offer.price), card);
    price->setObjectName("market-offer-price");
    setRelativeFont(price, FontStyle(1.5, QFont::ExtraBold));
    if (out) {
        // Inside the card's own style sheet the role's palette does not reach the label.
        setRole(price, "muted");
        kit::setTextColor(price, s.onSurfaceVariant);
    }
    text->addWidget(price);

    // A difference makes sense only between two offers that can be bought. With 80 for the first
    // and 95 here, the line shows 15.
    if (index > 0 && !out && !outOfStock(first)) {
        auto* diff = new QLabel(QStringLiteral("En ucuzdan ") +
                                    formatMoneyDisplay(offer.price - first.price) + QStringLiteral(" pahalı"),
                                card);
        diff->setObjectName("market-offer-diff");
        setRole(diff, "muted");
        kit::setTextColor(diff, s.onSurfaceVariant);
        text->addWidget(diff);
    }

    auto* details = bodyText(marketOfferDetails(offer), card);
    details->setObjectName("market-offer-details");
    if (out) {
        setRole(details, "errorText");
        kit::setTextColor(details, s.error);
    }
    text->addWidget(details);
    row->addLayout(text, 1);

    auto* go = new QPushButton(MaterialIcons::icon(QStringLiteral("open_in_new"), s.onSecondaryContainer, 18),
                               QStringLiteral("Firmaya git"), card);
    go->setObjectName("market-go");
    go->setCursor(Qt::PointingHandCursor);
    go->setAutoDefault(false);
    go->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 18px; "
                       "padding: 8px 16px; font-weight: 600; } QPushButton:hover { background: %3; }")
            .arg(s.secondaryContainer.name(), s.onSecondaryContainer.name(),
                 s.secondaryContainer.darker(108).name()));
    // offer refers into offers_, and the click comes long after this call has returned, so the
    // handler holds a copy.
    const MarketOffer copy = offer;
    connect(go, &QPushButton::clicked, this, [this, copy] { goToFirm(copy); });
    row->addWidget(go, 0, Qt::AlignRight | Qt::AlignVCenter);
    return card;
}

// Without a link the user gets an explanation and no click is recorded. With one, the click is
// recorded and the page is opened outside the program.
void PazaryeriUrunScreen::goToFirm(const MarketOffer& offer) {
    const std::optional<QUrl> link = registry_->outboundLink(offer);
    if (!link) {
        DialogFrame dialog(this, QStringLiteral("Örnek teklif"));
        dialog.setObjectName("market-sample-offer-dialog");
        auto* text =
            bodyText(QStringLiteral("Bu teklif örnek veridir; gidilecek gerçek bir firma sayfası yok. "
                                    "Anlaşmalı firma bağlandığında bu düğme ürünün firmadaki sayfasını "
                                    "tarayıcıda açacak; sipariş ve ödeme firmanın sitesinde yapılacak."),
                     &dialog);
        text->setObjectName("dialog-message");
        dialog.content()->addWidget(text);
        dialog.addFilledButton(QStringLiteral("Tamam"));
        DialogSeam::exec(dialog);
        return;
    }
    // Recorded before the page is opened, so a click counts even when opening fails and the snack
    // bar appears.
    registry_->recordClick(offer);
    // Full encoding keeps spaces and other reserved characters escaped in the text form of the
    // URL.
    if (!openExternal(link->toString(QUrl::FullyEncoded)))
        showSnackBar(this, QStringLiteral("Firma sayfası açılamadı."), 4000);
}

}  // namespace davo
