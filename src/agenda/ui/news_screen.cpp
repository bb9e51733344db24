/*
 * Draws the news list as one scrolling column built from what NewsService holds: a refresh button,
 * error boxes, source chips, then a card for each headline. rebuild() does all the drawing; a
 * change in the service, a new theme, a chip click and both ends of a refresh lead to it. What
 * must outlive the widgets stays in fields: the running flag, the errors of the last refresh and
 * the chosen source. refreshNow() is a coroutine, so the screen may be gone by the time it
 * resumes.
 */
#include "agenda/ui/news_screen.h"

#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "agenda/ui/agenda_widgets.h"
#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/chip.h"
#include "ui/kit/flow_layout.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/tap_card.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"

namespace davo {

NewsScreen::NewsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("haberler");
    column_ = agenda_ui::scrollingColumn(this);
    connect(&NewsService::instance(), &NewsService::changed, this, &NewsScreen::rebuild);
    rebuild();
    // Icon colours are read from the theme while the column is built, so a new theme needs a new
    // column.
    whenThemeChanges(this, [this] { rebuild(); });
}

void NewsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (opened_) return;
    // Set whether or not a refresh follows: the age of the news is checked at the first showing,
    // and coming back to the tab starts nothing.
    opened_ = true;
    if (NewsService::instance().isStale()) refreshNow();
}

void NewsScreen::refreshNow() {
    // The pointer is passed as a parameter because a coroutine keeps its parameters in its own
    // frame, while a lambda's captures die with the lambda at the first suspension.
    [](QPointer<NewsScreen> self) -> QCoro::Task<void> {
        self->busy_ = true;
        self->rebuild();
        NewsRefreshResult errors;
        try {
            auto refresh = NewsService::instance().refresh();
            errors = co_await refresh;
        } catch (const std::exception& e) {
            // A refresh reports its sources' failures in its result; anything else (a failed
            // write of the list) is shown the same way.
            errors << qMakePair(QStringLiteral("Haberler"), userText(e));
        }
        // Both outcomes of the wait arrive here, and the screen may have been closed meanwhile;
        // the QPointer is null then, and no field may be touched.
        if (!self) co_return;
        // Replaces the errors of the previous refresh, which stay on show until now; a refresh
        // without failures clears them.
        self->errors_ = errors;
        self->busy_ = false;
        self->rebuild();
    }(QPointer<NewsScreen>(this));
}

void NewsScreen::rebuild() {
    clearLayout(column_);
    using namespace agenda_ui;
    NewsService& service = NewsService::instance();
    const ColorScheme& s = currentTheme().scheme;

    auto* top = new QHBoxLayout();
    top->addStretch(1);
    auto* refresh = new QToolButton(this);
    refresh->setObjectName("news-refresh");
    refresh->setToolTip(QStringLiteral("Yenile"));
    refresh->setIcon(MaterialIcons::icon("refresh", s.onSurfaceVariant, 20));
    refresh->setAutoRaise(true);
    // Greyed out during a refresh, so a click cannot start a second one; the rebuild at its end
    // enables the button again.
    refresh->setEnabled(!busy_);
    connect(refresh, &QToolButton::clicked, this, &NewsScreen::refreshNow);
    top->addWidget(refresh);
    column_->addLayout(top);
    if (busy_) column_->addWidget(busyBar(this));

    for (const auto& [name, error] : errors_)
        column_->addWidget(messageBox(this, QStringLiteral("news-error-") + name,
                                      name + QStringLiteral(" alınamadı: ") + error));

    auto* chipsHost = new QWidget(this);
    auto* chips = new FlowLayout(chipsHost, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    auto addChip = [&](const QString& text, const QString& key, bool selected,
                       std::optional<QString> target) {
        auto* chip = new Chip(text, QString(), chipsHost);
        chip->setObjectName(key);
        chip->setCheckable(true);
        chip->setChecked(selected);
        connect(chip, &Chip::clicked, this, [this, target] {
            // Clicking the selected source again drops the filter. With "a" chosen, a click on "a"
            // gives no filter and a click on "b" gives "b"; the first chip has no target and so
            // always clears it.
            filter_ = target && filter_ != target ? target : std::nullopt;
            rebuild();
        });
        chips->addWidget(chip);
    };
    addChip(QStringLiteral("Tümü"), QStringLiteral("news-src-all"), !filter_, std::nullopt);
    // A source that is switched off gets no chip, though its stored headlines still appear when no
    // filter is set.
    for (const NewsSource& src : service.sources())
        if (src.enabled) addChip(src.name, QStringLiteral("news-src-") + src.id, filter_ == src.id, src.id);
    column_->addWidget(chipsHost);

    const std::optional<QDateTime> last = NewsService::lastRefresh();
    QLabel* updated = line(
        this,
        last ? QStringLiteral("Son güncelleme: ") + forumAgo(*last) : QStringLiteral("Henüz güncellenmedi."),
        false, 0.85, QStringLiteral("news-updated"));
    setRole(updated, "muted");
    column_->addWidget(updated);

    QList<NewsItem> shown;
    for (const NewsItem& item : service.items())
        if (!filter_ || item.sourceId == *filter_) shown << item;
    // During a refresh the empty text is held back, since headlines may be about to arrive.
    if (shown.isEmpty() && !busy_) {
        QLabel* empty = line(this, QStringLiteral("Gösterilecek haber yok. Yenilemeyi deneyin."), false, 1.0,
                             QStringLiteral("news-empty"));
        empty->setAlignment(Qt::AlignCenter);
        column_->addWidget(empty);
    }
    for (int i = 0; i < shown.size(); ++i) {
        const NewsItem& item = shown[i];
        QVBoxLayout* col = nullptr;
        // Numbered by place in the filtered list, not in the service's: if a filter leaves three
        // headlines, their keys end in 0 to 2.
        TapCard* c = card(this, QStringLiteral("news-item-%1").arg(i), &col);
        auto* row = new QHBoxLayout();
        auto* texts = new QVBoxLayout();
        auto* title = new ClampedLabel(item.title, 4, c);
        title->setObjectName("news-title");
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        texts->addWidget(title);
        // The headline's own day: its time in this computer's zone, not the UTC one.
        QLabel* meta = line(c, item.source + QStringLiteral(" · ") + forumAgo(item.when().toLocalTime()),
                            false, 0.85, QStringLiteral("news-meta"));
        setRole(meta, "muted");
        texts->addWidget(meta);
        row->addLayout(texts, 1);
        auto* mark = new QLabel(c);
        mark->setPixmap(MaterialIcons::icon("open_in_new", s.onSurfaceVariant, 18).pixmap(18, 18));
        row->addWidget(mark, 0, Qt::AlignTop);
        col->addLayout(row);
        finishCard(c);
        // Copied for the click handler, because item refers into a list that is gone once this
        // method returns.
        const QString link = item.link;
        connect(c, &TapCard::clicked, this, [this, link] {
            if (!openExternal(link)) showSnackBar(this, QStringLiteral("Bağlantı açılamadı."));
        });
        column_->addWidget(c);
    }

    QLabel* note =
        line(this,
             QStringLiteral("Haberler ilgili yayın organlarına aittir; burada yalnızca başlık ve bağlantı "
                            "gösterilir, haber kaynağın sitesinde açılır. Nöbetçi eczane listeleri ayrı "
                            "modülde yer alır."),
             false, 0.8, QStringLiteral("news-note"));
    setRole(note, "muted");
    column_->addSpacing(8);
    column_->addWidget(note);
    column_->addStretch(1);
}

}  // namespace davo
