/*
 * Shows the pharmacies on duty for one province, taken from the provider chosen by the profile or
 * by a chip. Both parts of the screen are drawn from shared state: load and pick change provider_,
 * last_, error_, loading_ and district_, then rebuildHead draws the notices and the source while
 * rebuildBody draws the filters and cards. Typing or choosing a district redraws only the body and
 * works on the list already loaded. Loads run as coroutines, so an answer counts only if the
 * screen still exists and still has the same provider.
 */
#include "agenda/ui/duty_pharmacy_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "agenda/chambers.h"
#include "agenda/ui/agenda_widgets.h"
#include "catalogue/tool_keys.h"
#include "core/net/http_fetch.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/clock.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// A notice in warning colours: the warning colour over the surface, text in the surface's colour.
QFrame* warningBox(QWidget* parent, const QString& key, const QString& text) {
    const AppTheme& t = currentTheme();
    QColor tint = t.status.warn;
    const QColor surface = t.scheme.surface;
    const double a = t.brightness == Brightness::Dark ? 0.30 : 0.16;
    // Mixes each channel as surface * (1 - a) + warning * a. In the light theme a surface channel
    // of 1.0 and a warning channel of 0.5 give 0.84 + 0.08 = 0.92. The weights add up to 1, so the
    // result stays in range, and the colour is opaque.
    tint = QColor::fromRgbF(surface.redF() * (1 - a) + tint.redF() * a,
                            surface.greenF() * (1 - a) + tint.greenF() * a,
                            surface.blueF() * (1 - a) + tint.blueF() * a);
    QFrame* box = home_card::tintedCard(parent, key, tint);
    box->layout()->addWidget(kit::iconLabel(box, QStringLiteral("warning_amber"), t.status.warn, 20));
    auto* label = new QLabel(text, box);
    label->setObjectName(key + QStringLiteral("-text"));
    label->setWordWrap(true);
    kit::setTextColor(label, t.scheme.onSurface);
    // The stretch argument exists only on QBoxLayout. The cast is unchecked and relies on
    // tintedCard giving its card a box layout. The stretch lets the text take the width left
    // beside the icon and wrap there.
    static_cast<QBoxLayout*>(box->layout())->addWidget(label, 1);
    return box;
}

QPushButton* actionButton(QWidget* parent, const QString& key, const QString& icon, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(key);
    // The icon is coloured once, here; the buttons follow a change of theme only because the
    // screen rebuilds its body then.
    b->setIcon(MaterialIcons::icon(icon, currentTheme().scheme.primary, 18));
    setRole(b, "outlined");
    return b;
}

}  // namespace

DutyPharmacyScreen::DutyPharmacyScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("duty-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(QString(tool_keys::kDutyPharmacies), this, 16, 900);
    outer->addWidget(page);
    refresh_ = page->appBar()->addIconButton(QStringLiteral("refresh"), QStringLiteral("Yenile"),
                                             QStringLiteral("duty-refresh"));
    connect(refresh_, &QToolButton::clicked, this, [this] { load(true); });

    QVBoxLayout* column = page->column();
    column->setSpacing(8);
    auto* headHost = new QWidget(page->body());
    head_ = new QVBoxLayout(headHost);
    head_->setContentsMargins(0, 0, 0, 0);
    head_->setSpacing(8);
    column->addWidget(headHost);

    // The field sits between the two rebuilt parts and belongs to neither, so it keeps its text
    // and focus while typing redraws the cards beneath it.
    search_ = listSearchField(QStringLiteral("duty-search"), QStringLiteral("Eczane, mahalle veya adres ara"),
                              page->body(), 18);
    connect(search_, &QLineEdit::textChanged, this, &DutyPharmacyScreen::rebuildBody);
    column->addWidget(search_);

    auto* bodyHost = new QWidget(page->body());
    body_ = new QVBoxLayout(bodyHost);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(8);
    column->addWidget(bodyHost);

    QLabel* note = agenda_ui::line(
        page->body(),
        QStringLiteral(
            "Liste, belediyenin açık veri hizmetinden alınır ve gün içinde değişebilir. Gitmeden "
            "eczaneyi arayarak doğrulayın. Bu ekran tıbbi tavsiye vermez. İlinizin nöbetçi listesi "
            "burada yoksa il eczacı odasının web sitesine bakın."),
        false, 0.8, QStringLiteral("duty-note"));
    setRole(note, "muted");
    column->addSpacing(8);
    column->addWidget(note);
    column->addStretch(1);

    // Null when the profile's province has no provider. From here the order matters: the rebuilds
    // read provider_ and touch refresh_, search_ and both layouts, so all of them must be set
    // first.
    provider_ = dutyProviderFor(profileProvince());
    // Drawn once even without a provider, when no load follows: the head then explains the
    // situation and the body hides the search field.
    rebuildHead();
    rebuildBody();
    whenThemeChanges(this, [this] {
        rebuildHead();
        rebuildBody();
    });
    if (provider_) load();
}

void DutyPharmacyScreen::pick(const DutyProvider* provider) {
    // Provider pointers are kept and compared by address, here and in load, so the provider
    // objects must stay alive and in place as long as the screen does.
    provider_ = provider;
    // The old list and district belong to the former province. Keeping them would show its
    // pharmacies under the new name, or filter the new list by a district it does not have. The
    // search text is kept.
    last_.reset();
    district_.reset();
    load();
}

void DutyPharmacyScreen::load(bool force) {
    if (!provider_) return;
    // Screen, provider and flag are passed as parameters because those are copied into the
    // coroutine's frame; captures would be lost with the temporary lambda. The part before the
    // await runs at once, within this call.
    [](QPointer<DutyPharmacyScreen> self, const DutyProvider* provider, bool force) -> QCoro::Task<void> {
        self->loading_ = true;
        self->error_.reset();
        self->rebuildHead();
        self->rebuildBody();
        // Keeps an unexpected failure until loading_ is cleared and the screen redrawn. Letting it
        // escape would leave the progress bar running and the refresh button disabled.
        std::exception_ptr other;
        try {
            auto load = DutyPharmacyService::instance().load(*provider, force);
            DutyLoad result = co_await load;
            // The provider is compared because the user may have picked another province during
            // the await.
            if (self && self->provider_ == provider) self->last_ = result;
        } catch (const HttpFetchException& e) {
            if (self && self->provider_ == provider) {
                // No list is left after a failed fetch, so the head shows the error alone. A list
                // that comes with a warning takes the normal path above and stays visible.
                self->last_.reset();
                self->error_ = e.message();
            }
        } catch (...) {
            other = std::current_exception();
        }
        if (!self) co_return;
        // If A was picked and then B, A's late answer leaves loading_ true, and the redraw below
        // still shows B as loading.
        if (self->provider_ == provider) self->loading_ = false;
        self->rebuildHead();
        self->rebuildBody();
        if (other) {
            // A failed write of the list: said on the screen rather than lost in the event loop.
            try {
                // A stored exception can only be read by throwing it again. One that does not
                // derive from std::exception has no text to show and is dropped.
                std::rethrow_exception(other);
            } catch (const std::exception& e) {
                showSnackBar(self, QStringLiteral("Liste kaydedilemedi: ") + userText(e));
            } catch (...) {
            }
        }
    }(QPointer<DutyPharmacyScreen>(this), provider_, force);
}

void DutyPharmacyScreen::rebuildHead() {
    clearLayout(head_);
    using namespace agenda_ui;
    // Disabled during a load, so that the button cannot start a second one; without a provider
    // there is nothing to refresh.
    refresh_->setEnabled(provider_ && !loading_);

    if (!provider_) {
        // A missing province and one of blanks alone end up the same: the text asks for a choice.
        // Otherwise the province is named as not yet supported.
        const QString province = profileProvince().value_or(QString()).trimmed();
        const QString text =
            province.isEmpty()
                ? QStringLiteral("Üyelik profilinizde il yok. Aşağıdan bir il seçin.")
                : province + QStringLiteral(
                                 " için otomatik nöbetçi eczane verisi henüz yok. Şu anda açık veri "
                                 "yayımlayan belediyelerin illeri destekleniyor; yeni iller eklendikçe "
                                 "otomatik görünür.");
        head_->addWidget(messageBox(this, QStringLiteral("duty-unsupported"), text, false));
        auto* eDevlet = new QPushButton(QStringLiteral("e-Devlet'te sorgula (tüm iller)"), this);
        eDevlet->setObjectName("duty-edevlet");
        eDevlet->setIcon(MaterialIcons::icon("open_in_new", currentTheme().scheme.onPrimary, 18));
        setRole(eDevlet, "filled");
        connect(eDevlet, &QPushButton::clicked, this,
                [this] { open(eDevletBase() + QStringLiteral("/saglik-titck-nobetci-eczane-sorgulama")); });
        auto* row = new QHBoxLayout();
        row->addWidget(eDevlet);
        row->addStretch(1);
        head_->addLayout(row);
    }

    auto* chipsHost = new QWidget(this);
    auto* chips = new FlowLayout(chipsHost, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    QLabel* lead = line(chipsHost, provider_ ? QStringLiteral("İl:") : QStringLiteral("Desteklenen iller:"));
    lead->setObjectName("duty-province-label");
    chips->addWidget(lead);
    // Every provider gets a chip whether or not one is chosen, so the province can be changed at
    // any time, also after an error.
    for (const DutyProvider* p : dutyProviders()) {
        auto* chip = new Chip(p->province(), QString(), chipsHost);
        chip->setObjectName(QStringLiteral("duty-province-") + p->id());
        chip->setCheckable(true);
        chip->setChecked(p == provider_);
        connect(chip, &Chip::clicked, this, [this, p] { pick(p); });
        chips->addWidget(chip);
    }
    head_->addWidget(chipsHost);

    // The bar stands here while there is no list yet. During a refresh it appears further down,
    // below the notices about the list still on show.
    if (loading_ && !last_) head_->addWidget(busyBar(this));
    if (error_)
        head_->addWidget(
            messageBox(this, QStringLiteral("duty-error"), QStringLiteral("Liste alınamadı: ") + *error_));
    // What follows describes a list. Without one the head ends with the chips and, if there is
    // one, the bar or the error.
    if (!last_) return;

    const DutyList& list = last_->list;
    // The fetch failed but an earlier download is at hand: the notice gives the reason and the
    // time of that download.
    if (last_->warning)
        head_->addWidget(messageBox(this, QStringLiteral("duty-cached"),
                                    QStringLiteral("Güncel liste alınamadı (") + *last_->warning +
                                        QStringLiteral("). ") + formatDateTimeShort(list.fetchedAt) +
                                        QStringLiteral(" tarihinde indirilen liste gösteriliyor.")));
    // Separate from the warning above, since a list fetched just now can still be yesterday's. The
    // text names the list's day if it is known and says that it is unknown otherwise.
    if (!list.isForDay(Clock::today())) {
        const QString text =
            list.date ? QStringLiteral("Bu liste ") + formatDateLong(QDateTime(*list.date, QTime(0, 0))) +
                            QStringLiteral(
                                " tarihlidir; bugünün nöbet listesi henüz yayımlanmamış olabilir. "
                                "Gitmeden eczaneyi arayarak doğrulayın.")
                      : QStringLiteral(
                            "Listenin hangi güne ait olduğu bilinmiyor; gitmeden eczaneyi arayarak "
                            "doğrulayın.");
        head_->addWidget(warningBox(this, QStringLiteral("duty-stale"), text));
    }
    if (loading_) head_->addWidget(busyBar(this));
    // Counts the whole list, not the cards left by the district and the search, so the number
    // stays the same while filtering.
    head_->addWidget(line(this,
                          QString::number(list.items.size()) + QStringLiteral(" nöbetçi eczane · ") +
                              (list.date ? formatDateLong(QDateTime(*list.date, QTime(0, 0)))
                                         : QStringLiteral("tarih bilinmiyor")),
                          true, 1.05, QStringLiteral("duty-summary")));
    QLabel* source = line(this,
                          QStringLiteral("Kaynak: ") + (provider_ ? provider_->sourceLabel() : QString()) +
                              QStringLiteral(" · indirildi ") + formatDateTimeShort(list.fetchedAt),
                          false, 0.85, QStringLiteral("duty-source"));
    setRole(source, "muted");
    head_->addWidget(source);
}

void DutyPharmacyScreen::rebuildBody() {
    clearLayout(body_);
    // Without a list there is nothing to search, so the field is hidden until one arrives.
    search_->setVisible(last_.has_value());
    if (!last_) return;
    using namespace agenda_ui;
    const DutyList& list = last_->list;

    const QStringList districts = list.districts();
    // With a single district the filter could not narrow anything, so the chips are left out.
    if (districts.size() > 1) {
        auto* chipsHost = new QWidget(this);
        auto* chips = new FlowLayout(chipsHost, 6, 6);
        chips->setContentsMargins(0, 0, 0, 0);
        // The helper may capture by reference because it is used only within this call; the click
        // handler inside lives on and so copies its target. A target without a value stands for
        // all districts.
        auto addChip = [&](const QString& label, const QString& key, std::optional<QString> target) {
            auto* chip = new Chip(label, QString(), chipsHost);
            chip->setObjectName(key);
            chip->setCheckable(true);
            // Two empty optionals compare equal, so the chip for all districts is the checked one
            // while no district is chosen.
            chip->setChecked(district_ == target);
            connect(chip, &Chip::clicked, this, [this, target] {
                // Clicking the chosen district again clears the filter. With "A" chosen, a click
                // on "A" gives no district, a click on "B" gives "B", and the chip for all
                // districts also gives none.
                district_ = target && district_ != target ? target : std::nullopt;
                rebuildBody();
            });
            chips->addWidget(chip);
        };
        addChip(QStringLiteral("Tüm ilçeler"), QStringLiteral("duty-district-all"), std::nullopt);
        for (const QString& d : districts) addChip(d, QStringLiteral("duty-district-") + d, d);
        body_->addWidget(chipsHost);
    }

    // District and search text apply together, so both can leave nothing even when the list itself
    // is full.
    const QList<DutyPharmacy> shown = shownDutyPharmacies(list, district_, search_->text());
    if (shown.isEmpty()) {
        QLabel* empty =
            line(this, QStringLiteral("Eşleşen eczane yok."), false, 1.0, QStringLiteral("duty-empty"));
        empty->setAlignment(Qt::AlignCenter);
        body_->addWidget(empty);
    }
    const ColorScheme& s = currentTheme().scheme;
    for (int i = 0; i < shown.size(); ++i) {
        const DutyPharmacy p = shown[i];
        // Counts the cards on show, not the places in the full list: after filtering, the first
        // visible card is "duty-card-0" again.
        const QString n = QString::number(i);
        auto* card = new QFrame(this);
        const QString key = QStringLiteral("duty-card-") + n;
        card->setObjectName(key);
        card->setAttribute(Qt::WA_StyledBackground);
        // The rule is tied to the card's object name because QLabel is a QFrame too: a plain
        // QFrame rule would draw the border and background around each label inside.
        card->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
                .arg(key, s.surfaceContainerLow.name(), s.outlineVariant.name()));
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(3);
        col->addWidget(line(card, p.name, true, 1.05, QStringLiteral("duty-name")));
        QStringList place;
        // Only the parts that are present are joined: "A" and "B" give "A · B", "A" alone stands
        // without the dot, and with neither the line is left out.
        for (const QString& v : {p.district, p.neighborhood})
            if (!v.isEmpty()) place << v;
        if (!place.isEmpty()) {
            QLabel* where =
                line(card, place.join(QStringLiteral(" · ")), false, 0.9, QStringLiteral("duty-place"));
            setRole(where, "muted");
            col->addWidget(where);
        }
        if (!p.address.isEmpty())
            col->addWidget(line(card, p.address, false, 0.95, QStringLiteral("duty-address")));
        if (!p.note.isEmpty()) {
            QLabel* note = line(card, p.note, true, 0.9, QStringLiteral("duty-note-text"));
            kit::setTextColor(note, s.primary);
            col->addWidget(note);
        }
        auto* buttonsHost = new QWidget(card);
        auto* buttons = new FlowLayout(buttonsHost, 6, 6);
        buttons->setContentsMargins(0, 4, 0, 0);
        // A number that yields no tel link gets no call button. The button shows the number as
        // listed, while the click opens the link.
        if (const std::optional<QString> tel = dutyTelLink(p.phone)) {
            QPushButton* call = actionButton(buttonsHost, QStringLiteral("duty-call-") + n, "call", p.phone);
            connect(call, &QPushButton::clicked, this, [this, link = *tel] { open(link); });
            buttons->addWidget(call);
        }
        QPushButton* map = actionButton(buttonsHost, QStringLiteral("duty-map-") + n, "directions",
                                        QStringLiteral("Yol tarifi"));
        // Taken along at drawing time, so the route request uses the province this card was drawn
        // for.
        const QString province = provider_ ? provider_->province() : QString();
        connect(map, &QPushButton::clicked, this, [this, p, province] { open(dutyMapsUri(p, province)); });
        buttons->addWidget(map);
        QPushButton* copyButton = actionButton(buttonsHost, QStringLiteral("duty-copy-") + n, "content_copy",
                                               QStringLiteral("Kopyala"));
        connect(copyButton, &QPushButton::clicked, this, [this, p] { copy(p); });
        buttons->addWidget(copyButton);
        col->addWidget(buttonsHost);
        body_->addWidget(card);
    }
}

void DutyPharmacyScreen::open(const QString& address) {
    // Calls, maps and the e-Devlet page all pass through here, so a failure to open any of them is
    // reported the same way.
    if (!openExternal(address, true)) showSnackBar(this, QStringLiteral("Bağlantı açılamadı."), 4000);
}

void DutyPharmacyScreen::copy(const DutyPharmacy& pharmacy) {
    QGuiApplication::clipboard()->setText(dutyCopyText(pharmacy));
    showSnackBar(this, QStringLiteral("Eczane bilgisi kopyalandı."), 4000);
}

}  // namespace davo
