/*
 * Connects note links to the quick-entry lookup and to the screens that open menus and items.
 * installDefaultNoteLinkHooks registers three callbacks: one turns a ref into a target with kind,
 * id and title, and two coroutines open such a target. The item opener looks its entry up again by
 * id, since a target does not carry the item itself.
 */
#include "kb/ui/note_link_hooks.h"

#include <qcoro/qcorofuture.h>

#include <QPointer>
#include <QWidget>

#include "kb/note_links.h"
#include "kb/quick_entries.h"
#include "kb/ui/kb_openers.h"

namespace davo {

namespace {

std::optional<QuickEntry> entryOf(const QString& ref) {
    const QList<QuickEntry> found = resolveQuickEntries({ref}, 1);
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QCoro::Task<void> openMenu(QObject* context, NoteLinkTarget target) {
    // The cast gives null when the context is not a widget, and then nothing opens.
    QPointer<QWidget> widget(qobject_cast<QWidget*>(context));
    if (!widget) co_return;
    QFuture<QVariant> closed = openMenuScreen(widget, target.id, target.title);
    co_await closed;
}

QCoro::Task<void> openItem(QObject* context, NoteLinkTarget target) {
    QPointer<QWidget> widget(qobject_cast<QWidget*>(context));
    // The prefix turns the bare id back into a ref for entryOf: id 42 becomes "i:42".
    const std::optional<QuickEntry> entry = entryOf(QStringLiteral("i:") + target.id);
    if (!widget || !entry || !entry->item) co_return;
    QCoro::Task<void> opening = openContentItem(widget, *entry->item);
    co_await std::move(opening);
}

}  // namespace

void installDefaultNoteLinkHooks() {
    NoteLinkNavigation navigation;
    navigation.resolve = [](const QString& ref) -> std::optional<NoteLinkTarget> {
        const std::optional<QuickEntry> entry = entryOf(ref);
        if (!entry) return std::nullopt;
        if (entry->node) return NoteLinkTarget{true, entry->node->id, entry->node->title};
        if (entry->item) return NoteLinkTarget{false, entry->item->id, entry->item->title};
        return std::nullopt;
    };
    navigation.openMenu = &openMenu;
    navigation.openItem = &openItem;
    registerDefaultNoteLinkHandlers(std::move(navigation));
}

}  // namespace davo
