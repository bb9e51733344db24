/*
 * Shows announcements in tabs, one self-contained list per kind. A list draws the stored copy at
 * once and starts a load when it is first shown, so a tab that is not opened causes no load. State
 * flows one way: result_ and loading_ are set, then rebuild draws the whole list again from them.
 * The load is a coroutine that may outlive the widget, so it holds a guarded pointer and checks it
 * on resuming.
 */
#include "agenda/ui/announcements_screen.h"

#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "agenda/recall_watcher.h"
#include "agenda/ui/agenda_widgets.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// 05.03.2024: day and month padded, the year as it is.
QString dottedDate(const QDateTime& d) {
    return QStringLiteral("%1.%2.%3")
        .arg(d.date().day(), 2, 10, QLatin1Char('0'))
        .arg(d.date().month(), 2, 10, QLatin1Char('0'))
        .arg(d.date().year());
}

}  // namespace

// loading_ starts true, so a list without a stored copy shows the busy bar and not the text for an
// empty list. column_ has to exist before the first rebuild.
AnnouncementList::AnnouncementList(AnnouncementKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setObjectName(QStringLiteral("duyuru-liste-") + announcementKindName(kind));
    column_ = agenda_ui::scrollingColumn(this);
    result_ = AnnouncementService::instance().cached(kind);
    rebuild();
    whenThemeChanges(this, [this] { rebuild(); });
}

void AnnouncementList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever the tab returns; started_ keeps the load and the clearing of
    // the count to the first one.
    if (started_) return;
    started_ = true;
    // The count clears when the recall list opens, whether or not its page then loads.
    if (kind_ == AnnouncementKind::recall) RecallWatcher::instance().markRead();
    reload();
}

void AnnouncementList::reload() {
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine frame, whereas captures would be lost with the lambda object once this statement
    // ends.
    [](QPointer<AnnouncementList> self, AnnouncementKind kind) -> QCoro::Task<void> {
        self->loading_ = true;
        self->rebuild();
        auto load = AnnouncementService::instance().load(kind);
        AnnouncementResult result = co_await load;
        // The widget may be destroyed during the wait; the QPointer is then null and no member may
        // be touched.
        if (!self) co_return;
        self->result_ = std::move(result);
        self->loading_ = false;
        self->rebuild();
    }(QPointer<AnnouncementList>(this), kind_);
}

// Draws everything from result_ and loading_, top to bottom: refresh button, busy bar, error or
// source line, empty text, cards. Cards are drawn under an error message as well, so a stored copy
// stays readable when a load fails.
void AnnouncementList::rebuild() {
    clearLayout(column_);
    using namespace agenda_ui;
    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* refresh = new QToolButton(this);
    refresh->setObjectName("duyuru-yenile");
    refresh->setToolTip(QStringLiteral("Yenile"));
    refresh->setIcon(MaterialIcons::icon("refresh", currentTheme().scheme.onSurfaceVariant, 20));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, &AnnouncementList::reload);
    top->addWidget(refresh);
    column_->addLayout(top);

    if (loading_) column_->addWidget(busyBar(this));
    const AnnouncementResult* r = result_ ? &*result_ : nullptr;
    // With a stored copy dated 5 March 2024 the message says that the connection failed and names
    // 05.03.2024; without a dated copy it gives the error itself.
    if (r && r->error) {
        const QString text = r->fromCache && r->at
                                 ? QStringLiteral("İnternete bağlanılamadı; ") + dottedDate(*r->at) +
                                       QStringLiteral(" tarihli kayıt gösteriliyor.")
                                 : QStringLiteral("Duyurular alınamadı: ") + *r->error;
        column_->addWidget(messageBox(this, QStringLiteral("duyuru-hata"), text));
    } else if (r && r->at) {
        QLabel* source =
            line(this,
                 QStringLiteral("Kaynak: ") + AnnouncementService::siteName() + QStringLiteral(" · ") +
                     QString::number(r->items.size()) + QStringLiteral(" duyuru"),
                 false, 0.85, QStringLiteral("duyuru-kaynak"));
        setRole(source, "muted");
        column_->addWidget(source);
    }
    const bool empty = !r || r->items.isEmpty();
    // The empty text is held back while loading, when the answer is not yet in, and after an
    // error, which has its own box.
    if (!loading_ && empty && (!r || !r->error)) {
        QLabel* none =
            line(this, QStringLiteral("Duyuru bulunamadı."), false, 1.0, QStringLiteral("duyuru-bos"));
        none->setAlignment(Qt::AlignCenter);
        column_->addSpacing(24);
        column_->addWidget(none);
    }
    if (r) {
        const ColorScheme& s = currentTheme().scheme;
        for (int i = 0; i < r->items.size(); ++i) {
            const Announcement& a = r->items[i];
            QVBoxLayout* col = nullptr;
            TapCard* c = card(this, QStringLiteral("duyuru-kart-%1").arg(i), &col);
            auto* first = new QHBoxLayout();
            QLabel* date = line(c, a.date ? dottedDate(*a.date) : QString(), false, 0.85,
                                QStringLiteral("duyuru-tarih"));
            // An undated announcement keeps its date label in the row, but hidden.
            date->setVisible(a.date.has_value());
            first->addWidget(date);
            if (a.isRecall()) {
                QLabel* recall = line(c, QStringLiteral("GERİ ÇEKME / BLOKAJ"), true, 0.85,
                                      QStringLiteral("duyuru-geri-cekme"));
                kit::setTextColor(recall, s.error);
                first->addWidget(recall);
            }
            first->addStretch(1);
            col->addLayout(first);
            col->addWidget(line(c, a.title, true, 1.0, QStringLiteral("duyuru-baslik")));
            if (!a.summary.isEmpty()) {
                // At most three lines, cut with an ellipsis.
                auto* summary = new agenda_ui::ClampedLabel(a.summary, 3, c);
                summary->setObjectName("duyuru-ozet");
                col->addWidget(summary);
            }
            if (!a.tags.isEmpty()) {
                QLabel* tags =
                    line(c, a.tags.join(QStringLiteral(" · ")), false, 0.8, QStringLiteral("duyuru-etiket"));
                setRole(tags, "muted");
                col->addWidget(tags);
            }
            finishCard(c);
            // Copied because a refers into result_, which a later load replaces.
            const QString url = a.url;
            connect(c, &TapCard::clicked, this, [this, url] { openWebLink(this, url); });
            column_->addWidget(c);
        }
    }
    // Takes up the spare height, so that a short list stays at the top.
    column_->addStretch(1);
}

AnnouncementsScreen::AnnouncementsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("duyurular");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("duyuru-sekmeleri");
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setExpanding(true);
    // All lists are created here, but each waits for its first showing to load. The tab widget
    // becomes their parent and so owns them.
    for (AnnouncementKind kind : announcementKinds())
        tabs_->addTab(new AnnouncementList(kind), announcementLabel(kind));
    outer->addWidget(tabs_);
}

}  // namespace davo
