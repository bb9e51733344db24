/*
 * Draws the home screen's two agenda rows, the duty pharmacies and the own chamber's latest
 * headline, both through homeRow. Each panel drops its row and builds a new one when the login,
 * the module access or the theme changes, and again when it is shown. The duty panel works in two
 * steps: refresh picks the provider, takes its cached list and starts a load, then rebuild draws
 * what is held at that moment. The chamber panel needs one step, as it reads the cache alone. A
 * panel with nothing to show hides itself and waits for a signal.
 */
#include "agenda/ui/home_agenda_panels.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "agenda/chamber_news_service.h"
#include "agenda/chambers.h"
#include "agenda/ui/agenda_widgets.h"
#include "agenda/ui/chambers_screen.h"
#include "agenda/ui/duty_pharmacy_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/clock_timer.h"
#include "utils/safe_links.h"

namespace davo {

namespace {

// A home row that also answers a long press (held for 600 ms) or a right click; a long press
// swallows the click that would follow it.
class HoldableCard : public TapCard {
public:
    explicit HoldableCard(QWidget* parent) : TapCard(parent) {
        hold_.setSingleShot(true);
        hold_.setInterval(600);
        // Fires while the button is still down: held_ tells the coming release to swallow the
        // click, and setDown(false) takes off the pressed look at once.
        QObject::connect(&hold_, &ClockTimer::timeout, this, [this] {
            held_ = true;
            setDown(false);
            if (onHold) onHold();
        });
    }
    std::function<void()> onHold;

protected:
    // held_ is reset on each press, so a hold whose release went elsewhere cannot swallow a later
    // click.
    void mousePressEvent(QMouseEvent* e) override {
        held_ = false;
        if (e->button() == Qt::LeftButton) hold_.start();
        TapCard::mousePressEvent(e);
    }
    // The timer is stopped first. A release after 400 ms finds held_ unset and goes on to TapCard
    // as a click; one after 700 ms finds it set and ends here.
    void mouseReleaseEvent(QMouseEvent* e) override {
        hold_.stop();
        if (held_) {
            held_ = false;
            e->accept();
            return;
        }
        TapCard::mouseReleaseEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override {
        e->accept();
        if (onHold) onHold();
    }

private:
    ClockTimer hold_;
    bool held_ = false;
};

// The row both panels draw: an icon, a bold small title, a line of at most two lines, a chevron.
HoldableCard* homeRow(QWidget* parent, const QString& key, const QString& icon, const QString& title,
                      const QString& titleKey, const QString& text, const QString& textKey) {
    // The icon colours are read once, so a new theme needs a new row; both panels rebuild for
    // that.
    const ColorScheme& s = currentTheme().scheme;
    auto* card = new HoldableCard(parent);
    card->setObjectName(key);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(kit::iconLabel(card, icon, s.primary, 22), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* head = home_card::boldText(card, title);
    head->setObjectName(titleKey);
    setRelativeFont(head, {0.9, QFont::Bold});
    texts->addWidget(head);
    auto* body = new agenda_ui::ClampedLabel(text, 2, card);
    body->setObjectName(textKey);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    row->addWidget(kit::iconLabel(card, QStringLiteral("chevron_right"), s.onSurfaceVariant, 20), 0,
                   Qt::AlignVCenter);
    agenda_ui::finishCard(card);
    return card;
}

// Takes over `screen`: the navigator gets it, and where `from` sits in none it is deleted, as
// nobody else holds it.
void pushFrom(QWidget* from, QWidget* screen) {
    if (Navigator* nav = Navigator::of(from))
        nav->push(screen);
    else
        delete screen;
}

}  // namespace

HomeDutyPanel::HomeDutyPanel(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName("home-duty-panel");
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&AuthController::instance(), &AuthController::changed, this, &HomeDutyPanel::refresh);
    connect(&UserAccess::instance(), &UserAccess::changed, this, &HomeDutyPanel::refresh);
    whenThemeChanges(this, [this] { rebuild(); });
    refresh();
}

void HomeDutyPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Login, module switch and profile province must all give a provider; otherwise province_ is
// emptied, which is what hides the panel. loadedId_ and list_ stay, so coming back to the same
// province draws the held list without a new load.
void HomeDutyPanel::refresh() {
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    const DutyProvider* provider =
        loggedIn && UserAccess::instance().isEnabledFor(AppFeature::dutyPharmacy, true)
            ? dutyProviderFor(profileProvince())
            : nullptr;
    if (!provider) {
        province_.clear();
        rebuild();
        return;
    }
    province_ = provider->province();
    // The id is stored before the load starts, so further signals and show events for the same
    // provider only redraw. The cached list replaces the old one at once, so names from the
    // previous province do not stand under the new title.
    if (provider->id() != loadedId_) {
        loadedId_ = provider->id();
        list_ = DutyPharmacyService::instance().cached(*provider);
        // The lambda captures nothing and takes its values as parameters: a coroutine keeps those
        // in its frame, while captures would be gone with the temporary lambda after the first
        // suspension.
        [](QPointer<HomeDutyPanel> self, const DutyProvider* provider) -> QCoro::Task<void> {
            try {
                auto load = DutyPharmacyService::instance().load(*provider);
                DutyLoad result = co_await load;
                // During the load the panel may have been destroyed or turned to another provider.
                // If A was asked first and B is now in loadedId_, A's late answer is dropped.
                if (self && self->loadedId_ == provider->id()) {
                    self->list_ = result.list;
                    self->rebuild();
                }
            } catch (...) {
                // The panel keeps what it shows; the screen says what went wrong.
            }
        }(QPointer<HomeDutyPanel>(this), provider);
    }
    rebuild();
}

// Draws from province_ and list_ alone, so a theme change starts no load.
void HomeDutyPanel::rebuild() {
    clearLayout(layout_);
    setVisible(!province_.isEmpty());
    if (province_.isEmpty()) return;
    HoldableCard* card =
        homeRow(this, QStringLiteral("home-duty"), QStringLiteral("nightlight"),
                QStringLiteral("Nöbetçi eczaneler · ") + province_, QStringLiteral("home-duty-title"),
                dutyHomeSummary(list_), QStringLiteral("home-duty-summary"));
    connect(card, &TapCard::clicked, this, [this] { pushFrom(this, new DutyPharmacyScreen); });
    layout_->addWidget(card);
}

HomeChamberPanel::HomeChamberPanel(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    setObjectName("home-chamber-panel");
    layout_->setContentsMargins(0, 0, 0, 0);
    connect(&AuthController::instance(), &AuthController::changed, this, &HomeChamberPanel::rebuild);
    connect(&UserAccess::instance(), &UserAccess::changed, this, &HomeChamberPanel::rebuild);
    connect(&ChamberNewsService::instance(), &ChamberNewsService::stored, this, &HomeChamberPanel::rebuild);
    whenThemeChanges(this, [this] { rebuild(); });
    rebuild();
}

void HomeChamberPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    rebuild();
}

void HomeChamberPanel::rebuild() {
    clearLayout(layout_);
    const bool loggedIn = AuthController::instance().currentUser().has_value();
    std::optional<Chamber> own;
    std::optional<ChamberNewsCache> news;
    if (UserAccess::instance().isEnabledFor(AppFeature::chambers, loggedIn)) own = ownChamber();
    // Each step needs the one before, so `own` is set whenever `shows` is true and can be read
    // below.
    if (own) news = ChamberNewsService::instance().cached(*own);
    const bool shows = news && !news->entries.isEmpty();
    // Once hidden it gets no show event; the next rebuild comes from a signal.
    setVisible(shows);
    if (!shows) return;
    const FeedEntry first = news->entries.first();
    HoldableCard* card =
        homeRow(this, QStringLiteral("home-chamber"), QStringLiteral("campaign"), own->name,
                QStringLiteral("home-chamber-name"), first.title, QStringLiteral("home-chamber-title"));
    connect(card, &TapCard::clicked, this, [this] { pushFrom(this, new ChambersScreen); });
    // Copied into the handler, as `news` is gone by the time of a long press. Without a link the
    // press opens nothing.
    const QString link = first.link;
    card->onHold = [link] {
        if (!link.isEmpty()) openExternal(link);
    };
    layout_->addWidget(card);
}

}  // namespace davo
