/*
 * Draws a chamber's news card and loads its feed when the card becomes visible. State flows one
 * way: setChamber and reload change loading_, cache_ and failure_, and rebuild then throws the
 * whole content away and draws it again from them. loadedFor_ records which chamber was last asked
 * for, so showEvent can tell whether a load is due. The load is a coroutine that may outlive the
 * card or a change of chamber, so its answer is checked against both before it is kept.
 */
#include "agenda/ui/chamber_news_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "agenda/ui/agenda_widgets.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/tr_date.h"

namespace davo {

ChamberNewsCard::ChamberNewsCard(const Chamber& chamber, OpenAction open, int shown, QWidget* parent)
    : QFrame(parent),
      chamber_(chamber),
      open_(std::move(open)),
      shown_(shown),
      column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("oda-haber-") + chamber.name);
    setAttribute(Qt::WA_StyledBackground);
    setRole(this, "card");
    column_->setContentsMargins(14, 10, 14, 10);
    column_->setSpacing(4);
    // A chamber without a website is never asked; its card says so at once.
    if (chamber_.web.trimmed().isEmpty()) loading_ = false;
    rebuild();
    // Icons and the rows' style sheets carry colours fixed at drawing time, so a change of theme
    // needs a full redraw.
    whenThemeChanges(this, [this] { rebuild(); });
}

void ChamberNewsCard::setChamber(const Chamber& chamber) {
    const bool other = chamber.name != chamber_.name;
    chamber_ = chamber;
    setObjectName(QStringLiteral("oda-haber-") + chamber.name);
    if (other) {
        cache_.reset();
        failure_.reset();
        // Set before the redraw, so that a chamber with a website shows the progress ring and not
        // the text for a missing feed.
        loading_ = !chamber_.web.trimmed().isEmpty();
        // A hidden card sends no request here; it is only redrawn, and showEvent compares the
        // names when it appears.
        if (isVisible())
            reload();
        else
            rebuild();
    }
}

void ChamberNewsCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Showing the card again for the same chamber does not load again; the refresh button is there
    // for that.
    if (loadedFor_ != chamber_.name) reload();
}

void ChamberNewsCard::reload(bool force) {
    // Noted before the load starts and not taken back if it fails, so further show events neither
    // start a second load nor repeat a failed one.
    loadedFor_ = chamber_.name;
    if (chamber_.web.trimmed().isEmpty()) {
        loading_ = false;
        rebuild();
        return;
    }
    // The lambda captures nothing: a coroutine's parameters are copied into its frame, while
    // captures would die with the temporary lambda at the end of this statement. The body runs at
    // once up to the first suspension, so self is still set in the lines before the await.
    [](QPointer<ChamberNewsCard> self, Chamber chamber, bool force) -> QCoro::Task<void> {
        self->loading_ = true;
        self->failure_.reset();
        self->rebuild();
        std::optional<ChamberNewsCache> result;
        std::optional<QString> failure;
        try {
            auto load = ChamberNewsService::instance().load(chamber, force);
            result = co_await load;
        } catch (const std::exception& e) {
            // Fetch and feed failures end in a stored result; this is the store failing.
            failure = userText(e);
        }
        // During the await the card may have been deleted or given another chamber. A late answer
        // for the former chamber is dropped, and loading_ stays as the newer state left it.
        if (!self || self->chamber_.name != chamber.name) co_return;
        // A failed load leaves the earlier entries in place; rebuild then shows them with the
        // failure below.
        if (result) self->cache_ = result;
        self->failure_ = failure;
        self->loading_ = false;
        self->rebuild();
    }(QPointer<ChamberNewsCard>(this), chamber_, force);
}

void ChamberNewsCard::rebuild() {
    clearLayout(column_);
    using namespace agenda_ui;
    const ColorScheme& s = currentTheme().scheme;

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(kit::iconLabel(this, QStringLiteral("campaign"), s.primary, 20));
    QLabel* title = line(this, chamber_.name + QStringLiteral(" — son haberler"), true, 1.0,
                         QStringLiteral("oda-haber-baslik"));
    head->addWidget(title, 1);
    // The ring takes the place of the refresh button, so a click cannot start a second load while
    // one runs. A chamber without a website gets neither.
    if (loading_) {
        auto* ring = new ProgressRing(this, 18);
        ring->setObjectName("oda-haber-yukleniyor");
        head->addWidget(ring);
    } else if (!chamber_.web.trimmed().isEmpty()) {
        auto* refresh = new QToolButton(this);
        refresh->setObjectName("oda-haber-yenile");
        refresh->setToolTip(QStringLiteral("Yenile"));
        refresh->setIcon(MaterialIcons::icon("refresh", s.onSurfaceVariant, 20));
        refresh->setAutoRaise(true);
        connect(refresh, &QToolButton::clicked, this, [this] { reload(true); });
        head->addWidget(refresh);
    }
    column_->addLayout(head);

    // With shown_ at 5, a feed of 12 entries gives the first 5 and a feed of 3 gives all 3.
    const QList<FeedEntry> entries = cache_ ? cache_->entries.mid(0, shown_) : QList<FeedEntry>();
    for (const FeedEntry& e : entries) {
        auto* row = new TapCard(this);
        row->setObjectName(QStringLiteral("oda-haber-") + e.link);
        row->setFlat(true);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        h->setSpacing(8);
        QLabel* bullet = line(row, QStringLiteral("•"));
        h->addWidget(bullet, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(line(row, e.title, false, 1.0, QStringLiteral("oda-haber-satir")));
        if (e.date) {
            const QDateTime local = e.date->toLocalTime();
            QLabel* when = line(row, formatDateShort(local) + QLatin1Char(' ') + formatTime(local), false,
                                0.85, QStringLiteral("oda-haber-tarih"));
            setRole(when, "muted");
            texts->addWidget(when);
        }
        h->addLayout(texts, 1);
        auto* mark = new QLabel(row);
        mark->setPixmap(MaterialIcons::icon("open_in_new", s.onSurfaceVariant, 16).pixmap(16, 16));
        h->addWidget(mark, 0, Qt::AlignTop);
        // The labels would otherwise take the clicks meant for the row. This has to come after the
        // last label is added, since it only reaches children that exist by now.
        for (QLabel* l : row->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-radius: 8px; "
                                          "background: transparent; } QPushButton:hover { background: %1; }")
                               .arg(s.surfaceContainerHigh.name()));
        const QString link = e.link;
        // An entry without a link stays readable but takes no mouse events, so it neither lights
        // up nor calls open_ with an empty address.
        if (link.isEmpty()) {
            row->setCursor(Qt::ArrowCursor);
            row->setAttribute(Qt::WA_TransparentForMouseEvents);
        } else {
            row->setCursor(Qt::PointingHandCursor);
            connect(row, &TapCard::clicked, this, [this, link] { open_(link); });
        }
        column_->addWidget(row);
    }

    if (failure_) {
        QLabel* failed = line(this, QStringLiteral("Oda haberleri okunamadı: ") + *failure_, false, 1.0,
                              QStringLiteral("oda-haber-hata"));
        setRole(failed, "errorText");
        column_->addWidget(failed);
    } else if (entries.isEmpty() && !loading_) {
        // The reason is chosen from the most basic to the most general: no website, then the error
        // stored with the feed, then no feed found. While loading, none is shown.
        QString text;
        if (chamber_.web.trimmed().isEmpty())
            text = QStringLiteral("Odanın web adresi bu sürümde yok.");
        else if (cache_ && cache_->error)
            text = *cache_->error;
        else
            text = QStringLiteral(
                "Bu odanın sitesinde standart bir haber akışı bulunamadı; haberler odanın kendi sayfasından "
                "okunabilir.");
        QLabel* none = line(this, text, false, 0.95, QStringLiteral("oda-haber-yok"));
        setRole(none, "muted");
        column_->addWidget(none);
    }

    if (!chamber_.web.trimmed().isEmpty()) {
        auto* site = new QPushButton(QStringLiteral("Odanın sitesini aç"), this);
        site->setObjectName("oda-sitesi-ac");
        site->setIcon(MaterialIcons::icon("open_in_new", s.primary, 18));
        setRole(site, "textButton");
        const QString web = chamber_.web;
        connect(site, &QPushButton::clicked, this, [this, web] { open_(web); });
        auto* bottom = new QHBoxLayout();
        bottom->addWidget(site);
        bottom->addStretch(1);
        column_->addLayout(bottom);
    }
}

}  // namespace davo
