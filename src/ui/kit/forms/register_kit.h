#pragma once

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "ui/kit/entity_list_scaffold.h"

class QStackedWidget;
class QTabBar;

namespace davo {

class RegisterCard;

// The pieces the list screens of every register share: reading the records into the list,
// the operations of a register edited in a dialog, and the pick mode of a list opened to choose
// one record for a form.

// The parts of a register screen laid out by hand: tabs of cards, and the search field and the
// floating add button of the list screen (entity_list_scaffold.h).

// Tabs of the full width over pages of cards, one page a tab: the tab bar named `tabsKey`, added
// to `into`, and each page a scrolling column of cards named by `pageKeys`. Switching a tab shows
// its page. The caller places the pages (a search field may go between) and sets the tab texts
// (their counts change with the records).
struct CardTabs {
    QTabBar* tabs;
    QStackedWidget* pages;
    QList<QVBoxLayout*> columns;
};
CardTabs addCardTabs(QVBoxLayout* into, QWidget* parent, const QString& tabsKey, const QStringList& pageKeys);

// A task that is already over: the list operations that finish before they return.
QCoro::Task<void> finishedTask();

// "Liste okunamadı" with the error being handled, shown over `screen`.
void showListReadError(QWidget* screen);

// Shows what `read` gives in `list`. A read that fails is shown over `screen`, and the list keeps
// what it showed before.
template <typename T, typename Read>
void showRecords(QWidget* screen, EntityListScaffold<T>* list, Read&& read) {
    try {
        list->setItems(read());
    } catch (...) {
        showListReadError(screen);
    }
}

// The list built from `config`, filling the whole of `screen`.
template <typename T>
EntityListScaffold<T>* fillWithList(QWidget* screen, EntityListConfig<T> config) {
    auto* list = new EntityListScaffold<T>(std::move(config), screen);
    auto* col = new QVBoxLayout(screen);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(list);
    return list;
}

// The part of the pick mode that does not depend on the record type.
class RecordPickBase {
public:
    explicit RecordPickBase(bool active) : active_(active) {}
    // Whether the list was opened to pick a record.
    bool active() const { return active_; }
    // The end of a row: in pick mode a chevron named `chevronKey` (rows can be neither edited nor
    // deleted there), else the row's menu.
    void addRowEnd(RegisterCard* card, const QString& chevronKey, EntityRowActions* actions) const;

protected:
    // Closes `screen`'s route with `id` as its result.
    static void close(QWidget* screen, const QString& id);

private:
    bool active_;
};

// A list opened "to pick": tapping a record, or adding one, closes the list with the record's id
// as its result instead of opening the record.
template <typename T>
class RecordPick : public RecordPickBase {
public:
    using RecordPickBase::RecordPickBase;
    // The record chosen, once chosen.
    const std::optional<T>& picked() const { return picked_; }
    void choose(QWidget* screen, const T& record) {
        picked_ = record;
        close(screen, record.id);
    }
    // What tapping `record` does: in pick mode choose it, else `open` it.
    void tap(QWidget* screen, const T& record, const std::function<void()>& open) {
        if (active()) return choose(screen, record);
        open();
    }

private:
    std::optional<T> picked_;
};

// The operations of a register whose records are written in a dialog. `edit` shows the dialog for
// a record (none: a new one) and gives the saved record, none when the dialog was left.
template <typename T>
struct DialogOperations {
    std::function<std::optional<T>(QWidget* context, const std::optional<T>& record)> edit;
    std::function<void(const T&)> remove;
};

// Sets the add, edit and delete of `config`: adding opens the dialog and, in pick mode, chooses
// what it saved; editing and deleting are there only outside pick mode. `pick` belongs to
// `screen`.
template <typename T>
void setDialogOperations(EntityListConfig<T>& config, QWidget* screen, RecordPick<T>* pick,
                         DialogOperations<T> ops) {
    const QPointer<QWidget> self(screen);
    config.onAdd = [self, pick, edit = ops.edit]() -> QCoro::Task<void> {
        if (!self) return finishedTask();
        const std::optional<T> added = edit(self, std::nullopt);
        if (self && added && pick->active()) pick->choose(self, *added);
        return finishedTask();
    };
    if (pick->active()) return;
    config.onEdit = [self, edit = ops.edit](T record) -> QCoro::Task<void> {
        if (self) edit(self, record);
        return finishedTask();
    };
    config.onDelete = [remove = ops.remove](T record) -> QCoro::Task<void> {
        remove(record);
        return finishedTask();
    };
}

// Sets the add, edit and delete of `config` for a register whose records open in a form: adding
// and editing run `open` (none: a new record) while `screen` is still there, deleting runs
// `remove`.
template <typename T>
void setFormOperations(EntityListConfig<T>& config, QWidget* screen,
                       std::function<void(const std::optional<T>&)> open,
                       std::function<void(const T&)> remove) {
    const QPointer<QWidget> self(screen);
    config.onAdd = [self, open]() -> QCoro::Task<void> {
        if (self) open(std::nullopt);
        return finishedTask();
    };
    config.onEdit = [self, open](T record) -> QCoro::Task<void> {
        if (self) open(record);
        return finishedTask();
    };
    config.onDelete = [remove = std::move(remove)](T record) -> QCoro::Task<void> {
        remove(record);
        return finishedTask();
    };
}

}  // namespace davo
