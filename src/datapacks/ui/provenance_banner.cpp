/*
 * Builds one or two coloured bands stacked in a column: the provenance band and, above it when the
 * menu path and review status call for it, the clinical warning. What the bands say and whether
 * they warn is settled once in the constructor. paint() only applies colours and icons, so it can
 * run again at each theme change.
 */
#include "datapacks/ui/provenance_banner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "datapacks/provenance.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Returns the band and hands its two labels back through the reference parameters. The key becomes
// the object name, which colour() later uses as its style selector, so each band needs a name of
// its own.
QFrame* bandRow(QWidget* parent, const QString& key, QLabel*& icon, QLabel*& text) {
    auto* band = new QFrame(parent);
    band->setObjectName(key);
    band->setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(8);
    icon = new QLabel(band);
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon, 0, Qt::AlignTop);
    text = new QLabel(band);
    text->setWordWrap(true);
    setRelativeFont(text, {0.9, QFont::Bold});
    row->addWidget(text, 1);
    return band;
}

void colour(QFrame* band, QLabel* icon, const QString& glyph, const QColor& bg, const QColor& fg) {
    // The selector includes the object name because QLabel is itself a QFrame: a bare "QFrame"
    // rule would also paint the background of the labels inside the band.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background:%2; }").arg(band->objectName(), bg.name()));
    icon->setPixmap(MaterialIcons::pixmap(glyph, fg, 18, icon->devicePixelRatioF()));
    QPalette p = icon->palette();
    p.setColor(QPalette::WindowText, fg);
    // The icon label's palette is copied with just the text colour changed and given to each label
    // in the band.
    for (QLabel* l : band->findChildren<QLabel*>()) l->setPalette(p);
}

}  // namespace

ProvenanceBanner::ProvenanceBanner(const ContentItem& item, QWidget* parent)
    : ProvenanceBanner(item, provenanceMenuPath(item), parent) {}

ProvenanceBanner::ProvenanceBanner(const ContentItem& item, const QStringList& path, QWidget* parent)
    : QWidget(parent) {
    setObjectName("provenance-banner-column");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // An item without a review status is passed on as an empty string. If no warning is needed,
    // clinical_ stays null, and both hasClinicalWarning() and paint() go by that.
    if (needsClinicalWarning(path, item.reviewStatus.value_or(QString()))) {
        clinical_ = bandRow(this, QStringLiteral("clinical-warning"), clinicalIcon_, clinicalText_);
        clinicalText_->setText(QStringLiteral("Doğrulanmamış klinik bilgi — KÜB'ü esas alın"));
        setRelativeFont(clinicalText_, {1.0, QFont::Bold});
        column->addWidget(clinical_);
    }
    const ProvenanceText provenance = provenanceText(item);
    warning_ = provenance.warning;
    band_ = bandRow(this, QStringLiteral("provenance-banner"), icon_, text_);
    text_->setObjectName("provenance-text");
    text_->setText(provenance.text);
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(band_);
    // Has to come after the bands are built, since band_, icon_ and text_ are used there without a
    // test.
    paint();
    whenThemeChanges(this, [this] { paint(); });
}

QString ProvenanceBanner::text() const {
    return text_->text();
}

void ProvenanceBanner::paint() {
    const ColorScheme& s = currentTheme().scheme;
    if (clinical_) colour(clinical_, clinicalIcon_, QStringLiteral("report"), s.error, s.onError);
    if (warning_)
        colour(band_, icon_, QStringLiteral("warning"), s.errorContainer, s.onErrorContainer);
    else
        colour(band_, icon_, QStringLiteral("verified"), s.surfaceContainerHighest, s.error);
}

}  // namespace davo
