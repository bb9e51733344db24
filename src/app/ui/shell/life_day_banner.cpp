/*
 * Builds the card that tells a member which day of life and of work today is, and the wrapper that
 * keeps it current. The wrapper reads the two profile dates of the logged-in user, passes them
 * with today's date to a new card, and hides itself when the card reports that it has nothing to
 * show. A card is filled once, in its constructor; a change of the setting or of the login
 * discards it and builds another.
 */
#include "app/ui/shell/life_day_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "core/app_settings.h"
#include "core/life_day.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "utils/clock.h"

namespace davo {

namespace {

// The text goes into the markup unescaped, so callers pass only digits and separators.
QString number(const QString& text) {
    return QStringLiteral("<b style=\"color:%1\">%2</b>").arg(currentTheme().scheme.error.name(), text);
}

// "Bugün hayatınızın 13.496. günü yani 36 yıl 11 ay 12 gündür yaşıyorsunuz." with the numbers marked.
QLabel* spanLine(QWidget* parent, const QString& key, const QString& opening, const LifeSpan& s,
                 const QString& ending) {
    // The two phrases are escaped because they are plain text; the numbers must not be, since they
    // already carry their own tags.
    const QString html = opening.toHtmlEscaped() + number(groupThousands(s.dayNumber) + QLatin1Char('.')) +
                         QStringLiteral(" günü yani ") + number(QString::number(s.years)) +
                         QStringLiteral(" yıl ") + number(QString::number(s.months)) +
                         QStringLiteral(" ay ") + number(QString::number(s.days)) + QLatin1Char(' ') +
                         ending.toHtmlEscaped();
    auto* label = new QLabel(html, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The stretches on both sides keep icon and text centred as a pair. The label's object name
// derives from the key: "life-day-birthday" gives "life-day-birthday-text".
QWidget* greeting(QWidget* parent, const QString& key, const QString& icon, const QString& text) {
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    const QColor primary = currentTheme().scheme.primary;
    auto* i = new QLabel(row);
    i->setPixmap(MaterialIcons::pixmap(icon, primary, 18));
    auto* t = new QLabel(text, row);
    t->setObjectName(key + "-text");
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    kit::setTextColor(t, primary);
    h->addStretch(1);
    h->addWidget(i);
    h->addWidget(t);
    h->addStretch(1);
    return row;
}

}  // namespace

LifeDayBanner::LifeDayBanner(std::optional<QDate> birth, std::optional<QDate> graduation, QDate today,
                             QWidget* parent)
    : QFrame(parent) {
    setObjectName("life-day-banner");
    // A span can be missing although its date is given, so the lines below depend on the spans and
    // not on the dates.
    const std::optional<LifeSpan> life = birth ? lifeSpanSince(*birth, today) : std::nullopt;
    const std::optional<LifeSpan> career = graduation ? lifeSpanSince(*graduation, today) : std::nullopt;
    empty_ = !life && !career;
    if (empty_) {
        hide();
        return;
    }
    QColor tint = currentTheme().scheme.primaryContainer;
    tint.setAlphaF(0.4f);
    setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the 0.4 alpha, which the plain colour name would drop. The selector names this
    // object because QLabel is a QFrame too and the labels inside would otherwise get the same
    // box.
    setStyleSheet(QStringLiteral("QFrame#life-day-banner { background: %1; border-radius: 12px; }")
                      .arg(tint.name(QColor::HexArgb)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(2);
    if (life)
        col->addWidget(spanLine(this, "life-day-birth", QStringLiteral("Bugün hayatınızın "), *life,
                                QStringLiteral("gündür yaşıyorsunuz.")));
    if (life && career) col->addSpacing(6);
    if (career)
        col->addWidget(spanLine(this, "life-day-career", QStringLiteral("Bugün mesleğinizin "), *career,
                                QStringLiteral("gündür eczacılık mesleğini icra ediyorsunuz.")));
    if (birth && isAnniversary(*birth, today))
        col->addWidget(
            greeting(this, "life-day-birthday", "cake", QStringLiteral("Doğum gününüz kutlu olsun!")));
    // The span is tested first because the text reads its years: with 10 it says "Mezuniyetinizin
    // 10. yıl dönümü".
    if (career && isAnniversary(*graduation, today))
        col->addWidget(
            greeting(this, "life-day-graduation", "school",
                     QStringLiteral("Mezuniyetinizin %1. yıl dönümü kutlu olsun!").arg(career->years)));
}

HomeLifeDayBanner::HomeLifeDayBanner(QWidget* parent) : QWidget(parent) {
    setObjectName("home-life-day-banner");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&AppSettings::instance(), &AppSettings::showLifeDayBannerChanged, this,
            &HomeLifeDayBanner::rebuild);
    connect(&AuthController::instance(), &AuthController::changed, this, &HomeLifeDayBanner::rebuild);
    // The signals report only later changes, so the present state is built here, once the layout
    // exists.
    rebuild();
}

std::optional<QDate> HomeLifeDayBanner::readDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // A plain date is tried first, then a date with a time, of which only the date is kept.
    // "1989-05-14" is read; "14.05.1989" is not ISO 8601 and gives none.
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate).date();
    if (!d.isValid()) return std::nullopt;
    return d;
}

void HomeLifeDayBanner::rebuild() {
    if (banner_) {
        // deleteLater() leaves the old card in place until control returns to the event loop, so
        // it is hidden now to keep two cards from showing together.
        banner_->hide();
        banner_->deleteLater();
        banner_ = nullptr;
    }
    const auto& user = AuthController::instance().currentUser();
    if (!AppSettings::instance().showLifeDayBanner() || !user || !user->profile) {
        hide();
        return;
    }
    banner_ = new LifeDayBanner(readDate(user->profile->birthDate), readDate(user->profile->graduationDate),
                                Clock::today(), this);
    layout_->addWidget(banner_);
    // This also brings the wrapper back after an earlier rebuild had hidden it.
    setVisible(!banner_->isEmpty());
}

}  // namespace davo
