/*
 * Draws the banner and the small tag that mark marketplace content as sample data. Each widget
 * builds its fixed parts once in its constructor and leaves everything that depends on colour to
 * its own restyle(). That method runs once at the end of construction and again on every theme
 * change, so the two marks follow the theme without being rebuilt.
 */
#include "pharmacy/ui/market_sample_marks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Keeps the alpha channel by writing #AARRGGBB, a form Qt style sheets accept; plain name() would
// drop the transparency.
QString css(const QColor& c) {
    return c.name(QColor::HexArgb);
}

}  // namespace

MarketSampleBanner::MarketSampleBanner(QWidget* parent) : QFrame(parent) {
    setObjectName("market-sample-banner");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    icon_ = new QLabel(this);
    icon_->setFixedSize(24, 24);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Örnek veri — henüz anlaşmalı firma yok"), this);
    title->setObjectName("market-sample-banner-title");
    title->setWordWrap(true);
    setRelativeFont(title, FontStyle(1.0, QFont::Bold));
    text->addWidget(title);
    auto* body = bodyText(QStringLiteral("Buradaki ürünler, satıcılar ve fiyatlar ekranı göstermek için "
                                         "uydurulmuştur; gerçek teklif değildir."),
                          this);
    body->setObjectName("market-sample-banner-text");
    text->addWidget(body);
    row->addLayout(text, 1);
    // Has to come after icon_ is created, because restyle() sets the icon's pixmap.
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

void MarketSampleBanner::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    // QLabel is itself a QFrame, so the rule is tied to the object name; a bare QFrame selector
    // would also draw the box behind each label.
    setStyleSheet(QStringLiteral("QFrame#market-sample-banner { background: %1; border-radius: 10px; } "
                                 "QFrame#market-sample-banner QLabel { color: %2; background: transparent; }")
                      .arg(css(s.tertiaryContainer), css(s.onTertiaryContainer)));
    // A pixmap has its colour painted in, out of the style sheet's reach, so it is drawn anew for
    // each theme.
    icon_->setPixmap(MaterialIcons::pixmap(QStringLiteral("science"), s.onTertiaryContainer, 24,
                                           icon_->devicePixelRatioF()));
}

MarketSampleTag::MarketSampleTag(QWidget* parent) : QLabel(QStringLiteral("ÖRNEK"), parent) {
    setObjectName("market-sample-tag");
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRelativeFont(this, FontStyle(0.75, QFont::Black, false, 0.5));
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

void MarketSampleTag::restyle() {
    const ColorScheme& s = currentTheme().scheme;
    setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px; padding: 2px 6px; }")
            .arg(css(s.tertiaryContainer), css(s.onTertiaryContainer)));
}

}  // namespace davo
