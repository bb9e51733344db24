/*
 * Turns the stored favourite and recent references into rows the user can tap, first as a short
 * home card and then as a full screen. Both read the two reference lists from the navigation
 * history, resolve them to entries and build widgets from the result, so a failed read or lookup
 * ends as an empty list rather than an exception. Taps in both go through one opening function,
 * which sends menus to the caller's callback and items to the content opener. The card is built
 * once in its constructor, while the screen rebuilds its whole page after a tap, an unstar or a
 * clear.
 */
#include "kb/ui/quick_access.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "kb/quick_entries.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/list_card.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

struct Lists {
    QStringList favorites;
    QStringList recents;
};

// Reads the history afresh on every call and keeps no copy, so a reload sees changes made a moment
// before. A missing settings box or a thrown standard exception gives two empty lists.
Lists storedLists() {
    if (!settingsBox()) return {};
    try {
        const NavHistory history = appNavHistory();
        return {history.favorites(), history.recents()};
    } catch (const std::exception&) {
        return {};
    }
}

// Turns a failed lookup into an empty list, so callers need just one check for "nothing to show".
// The card passes a limit; the full screen leaves it unset.
QList<QuickEntry> resolved(const QStringList& refs, std::optional<int> limit = std::nullopt) {
    try {
        return resolveQuickEntries(refs, limit);
    } catch (const std::exception&) {
        return {};  // without the menu box nothing resolves
    }
}

QWidget* groupLabel(QWidget* parent, const QString& icon, const QColor& color, const QString& text) {
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 6, 0, 2);
    l->setSpacing(6);
    l->addWidget(kit::iconLabel(row, icon, color, 18));
    auto* label = new QLabel(text, row);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    l->addWidget(label, 1);
    return row;
}

}  // namespace

// A node takes precedence over an item, and the return holds even when `openMenu` is empty: such
// an entry then does nothing instead of falling through to the item. An entry with neither is
// ignored as well.
void openQuickEntry(QWidget* context, const QuickEntry& entry, const OpenMenuAction& openMenu) {
    if (entry.node) {
        if (openMenu) openMenu(*entry.node);
        return;
    }
    if (entry.item) openContentItem(context, *entry.item);
}

// One entry is enough for the answer, so each lookup is limited to 1, and the recents are not
// resolved at all once a favourite is found.
bool QuickAccessCard::hasContent() {
    const Lists lists = storedLists();
    return !resolved(lists.favorites, 1).isEmpty() || !resolved(lists.recents, 1).isEmpty();
}

QuickAccessCard::QuickAccessCard(OpenMenuAction openMenu, bool showWhenEmpty, QWidget* parent)
    : QFrame(parent) {
    setObjectName("quick-access-card");
    const Lists lists = storedLists();
    favorites_ = resolved(lists.favorites, 6);
    QSet<QString> shown;
    for (const QuickEntry& e : favorites_) shown.insert(e.ref);
    // Asks for more recents than the 6 to show, because those already listed as favourites are
    // dropped below. With 4 favourites the limit is 10: even if all 4 turn up among the recents, 6
    // others can remain.
    for (const QuickEntry& e : resolved(lists.recents, int(favorites_.size()) + 6)) {
        if (shown.contains(e.ref)) continue;
        // The cap is still needed after the wider request: with 4 favourites and no overlap, 10
        // entries may come back and the last 4 are left out.
        if (recents_.size() < 6) recents_ << e;
    }
    // Leaves before any layout or child exists, so an empty card takes no room. The explicit hide
    // also keeps it hidden when its parent is shown later.
    if (favorites_.isEmpty() && recents_.isEmpty() && !showWhenEmpty) {
        hide();
        return;
    }
    setRole(this, "card");
    setAttribute(Qt::WA_StyledBackground);
    const ColorScheme& s = currentTheme().scheme;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 10, 12, 12);
    col->setSpacing(2);
    auto* header = new QHBoxLayout();
    header->addWidget(home_card::boldText(this, QStringLiteral("Hızlı Erişim")), 1);
    auto* all = new QPushButton(QStringLiteral("Tümü"), this);
    all->setObjectName("quick-access-all");
    setRole(all, "textButton");
    // The navigator is looked up at click time, since the card may not sit under one yet while it
    // is being built. `openMenu` is copied into the handler because the constructor's parameter is
    // gone by then.
    connect(all, &QPushButton::clicked, this, [this, openMenu] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new QuickAccessScreen(openMenu));
    });
    header->addWidget(all);
    col->addLayout(header);
    // Captures by reference, which holds because it runs only inside this constructor. The click
    // handler within it outlives the loop and therefore copies the entry and the callback.
    const auto addRows = [&](const QList<QuickEntry>& entries, const QString& prefix) {
        for (const QuickEntry& e : entries) {
            auto* row = new QPushButton(this);
            row->setObjectName(prefix + e.ref);
            row->setFlat(true);
            row->setCursor(Qt::PointingHandCursor);
            row->setStyleSheet(
                QStringLiteral("QPushButton { text-align: left; border: none; padding: 4px 0; }"));
            auto* l = new QHBoxLayout(row);
            l->setContentsMargins(0, 2, 0, 2);
            l->setSpacing(10);
            l->addWidget(kit::iconLabel(row, quickEntryIcon(e), s.primary, 20));
            auto* texts = new QVBoxLayout();
            texts->setSpacing(0);
            auto* title = new ElidedLabel(e.title, row);
            texts->addWidget(title);
            if (!e.path.isEmpty()) {
                auto* sub = new ElidedLabel(e.path, row);
                setRole(sub, "muted");
                texts->addWidget(sub);
            }
            l->addLayout(texts, 1);
            // A push button takes its size from its own text, which is empty here, and not from
            // the layout inside it. The height is thus set by hand: 32 for a title alone, 44 when
            // a path line follows.
            row->setMinimumHeight(e.path.isEmpty() ? 32 : 44);
            connect(row, &QPushButton::clicked, this,
                    [this, e, openMenu] { openQuickEntry(this, e, openMenu); });
            col->addWidget(row);
        }
    };
    if (!favorites_.isEmpty()) {
        col->addWidget(
            groupLabel(this, QStringLiteral("star"), currentTheme().favourite, QStringLiteral("Favoriler")));
        addRows(favorites_, QStringLiteral("quick-fav-"));
    }
    if (!recents_.isEmpty()) {
        col->addWidget(
            groupLabel(this, QStringLiteral("history"), s.primary, QStringLiteral("Son bakılanlar")));
        addRows(recents_, QStringLiteral("quick-recent-"));
    }
    // Reached with both lists empty only if `showWhenEmpty` is true; otherwise the constructor has
    // already returned.
    if (favorites_.isEmpty() && recents_.isEmpty()) {
        auto* empty = bodyText(kQuickAccessEmpty, this);
        empty->setObjectName("quick-access-empty");
        setRole(empty, "muted");
        col->addWidget(empty);
    }
}

// The layout has to exist before `reload()`, which adds the new page to it.
QuickAccessScreen::QuickAccessScreen(OpenMenuAction openMenu, QWidget* parent)
    : QWidget(parent), openMenu_(std::move(openMenu)) {
    setObjectName("quick-access-screen");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    reload();
}

// The old page is hidden at once, so it does not share the layout with the new one, but is deleted
// later: the clear and unstar buttons live on that page, and their click is still being handled
// when this runs.
void QuickAccessScreen::reload() {
    if (page_) {
        page_->hide();
        page_->deleteLater();
    }
    const Lists lists = storedLists();
    const QList<QuickEntry> favorites = resolved(lists.favorites);
    const QList<QuickEntry> recents = resolved(lists.recents);
    auto* page = new ScreenPage(QStringLiteral("Hızlı Erişim"), this, 0);
    page_ = page;
    layout()->addWidget(page);
    if (!recents.isEmpty()) {
        auto* clear = new QPushButton(QStringLiteral("Geçmişi temizle"));
        clear->setObjectName("quick-access-clear");
        setRole(clear, "textButton");
        connect(clear, &QPushButton::clicked, this, [this] {
            appNavHistory().clearRecents();
            reload();
        });
        page->appBar()->addAction(clear);
    }
    if (favorites.isEmpty() && recents.isEmpty()) {
        auto* empty = bodyText(kQuickAccessEmpty, page->body());
        empty->setObjectName("quick-access-empty");
        empty->setAlignment(Qt::AlignCenter);
        page->column()->addStretch(1);
        page->column()->addWidget(empty);
        page->column()->addStretch(2);
        return;
    }
    const ColorScheme& s = currentTheme().scheme;
    QPointer<QuickAccessScreen> self(this);
    // Runs only during this reload, so capturing locals by reference is fine. An empty list adds
    // no header, and `position` restarts at 0 for each section.
    const auto addSection = [&](const QString& title, const QList<QuickEntry>& entries, bool favorite) {
        if (entries.isEmpty()) return;
        page->column()->addWidget(listSectionHeader(title, page->body()));
        int position = 0;
        for (const QuickEntry& e : entries) {
            ListCard::Content content;
            content.icon = quickEntryIcon(e);
            content.accent = s.primary;
            content.title = e.title;
            content.subtitle = e.path;
            content.position = position++;
            if (favorite) {
                auto* star = new QToolButton();
                star->setObjectName(QStringLiteral("quick-unstar-") + e.ref);
                star->setAutoRaise(true);
                star->setToolTip(QStringLiteral("Favorilerden çıkar"));
                star->setIcon(MaterialIcons::icon(QStringLiteral("star"), currentTheme().favourite, 22));
                // Copies the reference, as the entry list ends with this reload. The row comes
                // from the favourites, so toggling takes it out, and the reload then drops its
                // card.
                connect(star, &QToolButton::clicked, this, [this, ref = e.ref] {
                    appNavHistory().toggleFavorite(ref);
                    reload();
                });
                content.trailing = star;
            }
            // Opening an entry can run code that destroys this screen, so the guarded pointer is
            // tested before the call, inside the menu callback and again before the reload. The
            // wrapper passed on is never empty; a missing `openMenu_` is caught within it.
            content.onTap = [self, e] {
                if (!self) return;
                openQuickEntry(self, e, [self](const MenuNode& n) {
                    if (self && self->openMenu_) self->openMenu_(n);
                });
                // A visit moves the entry to the front of the recents.
                if (self) self->reload();
            };
            auto* card = new ListCard(content, page->body());
            card->setObjectName((favorite ? QStringLiteral("quick-fav-") : QStringLiteral("quick-recent-")) +
                                e.ref);
            page->column()->addWidget(card);
        }
    };
    addSection(QStringLiteral("Favoriler"), favorites, true);
    // Unlike on the card, recents are not filtered against the favourites here, so an entry that
    // is in both lists appears in both sections.
    addSection(QStringLiteral("Son bakılanlar"), recents, false);
    page->column()->addStretch(1);
}

}  // namespace davo
