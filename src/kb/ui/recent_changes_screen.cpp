/*
 * Lists content changes within a chosen span of days, grouped under day headings, and opens a
 * note's versions when its card is tapped. The range picker's item data carries the number of days
 * to `reload()`, which combines the stored version stamps with the current content and menus,
 * groups the result by day and refills one layout. Nothing is kept between reloads except the
 * picker's choice. Construction, a new range, a theme change and showing the screen all lead to
 * the same reload.
 */
#include "kb/ui/recent_changes_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/box_store.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/recent_changes.h"
#include "kb/ui/list_card.h"
#include "kb/ui/note_versions_screen.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

QString emptyText() {
    return QStringLiteral(
        "Henüz kayıtlı bir içerik değişikliği yok.\n\nBir SUT maddesi ya da mevzuat notu güncellendiğinde "
        "eski "
        "metin saklanır ve burada \"neyin değiştiği\" listelenir. İlk kayıtlar, bir sonraki içerik "
        "güncellemesinde oluşur.");
}

// The sign is written separately from the absolute value so that a loss gets a true minus sign and
// not the hyphen of number formatting. A delta of -12 reads "−12 karakter", and 0 counts as a gain
// and reads "+0 karakter".
QString detailLine(const NoteChange& c) {
    const int delta = c.delta();
    return formatTime(c.at) + QStringLiteral(" · ") +
           (delta >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + QString::number(std::abs(delta)) +
           QStringLiteral(" karakter");
}

}  // namespace

RecentChangesScreen::RecentChangesScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("recent-changes-screen");
    QVBoxLayout* column = ScreenPage::fill(this, QStringLiteral("Ne Değişti"), 900, 0);
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(16, 12, 16, 8);
    range_ = new QComboBox(top);
    range_->setObjectName("changes-range");
    // The second argument is the day count that `reload()` reads back through `currentData()`, so
    // labels can change freely while the numbers drive the query. "Tümü" carries 0.
    range_->addItem(QStringLiteral("Son 7 gün"), 7);
    range_->addItem(QStringLiteral("Son 30 gün"), 30);
    range_->addItem(QStringLiteral("Son 90 gün"), 90);
    range_->addItem(QStringLiteral("Tümü"), 0);
    summary_ = new QLabel(top);
    summary_->setObjectName("changes-summary");
    setRelativeFont(summary_, {1.0, QFont::Bold});
    row->addWidget(range_);
    row->addSpacing(12);
    row->addWidget(summary_, 1);
    column->addWidget(top);
    // The results have a layout of their own, so a reload can clear them without touching the
    // picker and summary above.
    list_ = new QVBoxLayout;
    list_->setSpacing(0);
    column->addLayout(list_);
    column->addStretch();
    // Connected only after the items are added and `summary_` and `list_` are set. The first
    // `addItem` moves the index from -1 to 0, which would otherwise call `reload()` while those
    // two are not ready.
    connect(range_, &QComboBox::currentIndexChanged, this, [this] { reload(); });
    reload();
    // Text colours and the chevron pixmap are fixed when the rows are built, so a new theme needs
    // the rows built again.
    whenThemeChanges(this, [this] { reload(); });
}

// Picks up versions stored while the screen was hidden. The first show repeats the constructor's
// reload, which is harmless since each run starts by clearing the list.
void RecentChangesScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reload();
}

void RecentChangesScreen::reload() {
    clearLayout(list_);
    const QString box = QString::fromLatin1(NoteVersions::kBoxName);
    QList<VersionStamp> stamps;
    // With the versions box closed the stamps stay empty and the steps below run as usual, instead
    // of reading from a box that is not open.
    if (BoxStore::isBoxOpen(box)) stamps = NoteVersions::allStamps(BoxStore::box(box));
    const QList<NoteChange> changes = buildRecentChanges(
        *ContentRepository::all(), false, MenuRepository::byId(), stamps, range_->currentData().toInt());
    const QList<ChangeDay> days = groupChangesByDay(changes);
    // The second number counts days that have changes, not the length of the range: 5 changes
    // spread over 2 days show as "5 değişiklik · 2 gün" even with 30 days selected.
    summary_->setText(changes.isEmpty()
                          ? QStringLiteral("Bu aralıkta değişiklik yok")
                          : QStringLiteral("%1 değişiklik · %2 gün").arg(changes.size()).arg(days.size()));
    if (changes.isEmpty()) {
        auto* empty = new QLabel(emptyText(), this);
        empty->setObjectName("changes-empty");
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(32, 48, 32, 16);
        setRole(empty, "muted");
        list_->addWidget(empty);
        return;
    }
    const ColorScheme& scheme = currentTheme().scheme;
    for (const ChangeDay& day : days) {
        auto* heading = new QLabel(QStringLiteral("%1 %2 %3")
                                       .arg(day.day.day())
                                       .arg(trMonthName(day.day.month()))
                                       .arg(day.day.year()),
                                   this);
        heading->setContentsMargins(16, 14, 16, 6);
        setRelativeFont(heading, {1.0, QFont::Bold});
        kit::setTextColor(heading, scheme.primary);
        list_->addWidget(heading);
        for (const NoteChange& c : day.changes) {
            auto* detail = new QLabel(detailLine(c));
            kit::setTextColor(detail, scheme.outline);
            auto* chevron = new QLabel;
            // Drawn at the widget's pixel ratio so the arrow stays sharp on high-density displays.
            chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), scheme.outline, 20,
                                                     devicePixelRatioF()));
            // The tap handler outlives `changes` and `days`, which end with this call, so it holds
            // its own copy of the item.
            const ContentItem item = c.item;
            ListCard::Content content;
            // Uses the same threshold as `detailLine`, so icon, accent and sign agree: a delta of
            // 0 gets the add icon, the ok colour and a plus.
            content.icon = c.delta() >= 0 ? QStringLiteral("add_circle_outline")
                                          : QStringLiteral("remove_circle_outline");
            content.accent = c.delta() >= 0 ? currentTheme().status.ok : currentTheme().status.warn;
            content.title = item.title;
            content.subtitle = c.path;
            content.detail = detail;
            content.trailing = chevron;
            content.onTap = [this, item] {
                if (Navigator* nav = Navigator::of(this)) nav->push(new NoteVersionsScreen(item));
            };
            auto* card = new ListCard(content, this);
            card->setObjectName(changeKey(c));
            list_->addWidget(card);
        }
    }
}

}  // namespace davo
