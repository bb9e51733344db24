#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace davo {

class AppBar;

// The round add button floating at the bottom right of `screen`, 16 px from its edges, named
// `key`, with `tooltip`. It keeps its place as the screen is resized, rises above a snack bar
// while one is shown, takes the theme's colours and runs `onClick`; a screen that rebuilds its
// rows raises it again after.
QToolButton* floatingAddButton(QWidget* screen, const QString& key, const QString& tooltip,
                               std::function<void()> onClick);

// The floating button with `text` beside its `icon`, placed and painted as the add button. With a
// `minWidth`, it gets 12 pixels of room either side of its content and is at least that wide.
QToolButton* floatingTextButton(QWidget* screen, const QString& key, const QString& icon, const QString& text,
                                std::function<void()> onClick, int minWidth = 0);

// How a search field differs from a list's own.
struct SearchFieldLook {
    int iconSize = 24;
    QString icon = QStringLiteral("search");
    // A rim in the theme's outline colour, this many pixels of padding inside it, and the icon in
    // the outline colour too; without it the field has the style's frame and a muted icon.
    std::optional<int> rimPadding;
};

// The search field of a list: `hint` as placeholder, a clear button and the search icon (drawn at
// `iconSize` pixels) in the theme's colours.
QLineEdit* listSearchField(const QString& key, const QString& hint, QWidget* parent, int iconSize = 24);
QLineEdit* listSearchField(const QString& key, const QString& hint, QWidget* parent,
                           const SearchFieldLook& look);

// A further entry of a row's menu.
struct EntityRowAction {
    QString label;
    std::function<void()> onSelected;
};

// The menu button of one row: "Düzenle", the extra entries, "Sil". Without any entry it takes
// no room at all.
class EntityRowActions : public QToolButton {
    Q_OBJECT
public:
    EntityRowActions(std::function<void()> onEdit, std::function<void()> onDelete,
                     QList<EntityRowAction> extras, QWidget* parent = nullptr);
    bool isEmpty() const { return entries().isEmpty(); }
    // The menu's entries in order.
    QStringList entries() const;
    // Runs the entry with that label, as choosing it in the menu does; false when there is none.
    bool choose(const QString& label);
};

// The part of the list screen that does not depend on the record type: bar, header, search
// field, rows, empty text and add button. See EntityListScaffold below.
class EntityListScaffoldBase : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString emptyText;
        QString addTooltip;
        QString searchHint;
    };

    QString query() const { return query_; }
    void setQuery(const QString& query);
    // The text shown when there is no record; takes effect at the next setItems.
    void setEmptyText(const QString& text) { texts_.emptyText = text; }
    // Indexes into the records of those shown under the current query, in their order.
    QList<int> shownIndexes() const;
    QLineEdit* searchField() const { return search_; }
    AppBar* appBar() const { return bar_; }
    // The row widgets shown, in order (what rowBuilder made).
    QList<QWidget*> rows() const { return rowWidgets_; }

protected:
    EntityListScaffoldBase(const Texts& texts, const QList<QWidget*>& actions, QWidget* header,
                           QWidget* parent);

    // What a row's menu does with its record, bound to a copy of the record rather than to its
    // place in the list: a reload while the menu or the delete dialog is open must not swap the
    // record for another one.
    struct BoundRecord {
        std::function<QString()> label;
        std::function<std::optional<QString>()> deleteNote;
        std::function<QCoro::Task<void>()> edit;    // empty without onEdit
        std::function<QCoro::Task<void>()> remove;  // empty without onDelete
    };

    virtual int itemCount() const = 0;
    virtual QString searchTextAt(int index) const = 0;
    virtual QWidget* buildRow(int index, EntityRowActions* actions) = 0;
    virtual QList<EntityRowAction> extraActionsAt(int index) const = 0;
    virtual BoundRecord bindRecord(int index) const = 0;
    virtual QCoro::Task<void> addOperation() = 0;
    virtual void reload() = 0;

    // Shows the records again after they or the query changed.
    void refresh();

private:
    QCoro::Task<void> runAdd();
    QCoro::Task<void> runEdit(std::function<QCoro::Task<void>()> edit);
    QCoro::Task<void> runDelete(BoundRecord record);

    Texts texts_;
    QString query_;
    AppBar* bar_;
    QLineEdit* search_;
    QWidget* searchRow_;
    QLabel* empty_;
    QScrollArea* scroll_;
    QVBoxLayout* rowsLayout_;
    QToolButton* add_;
    QList<QWidget*> rowWidgets_;
};

// Parameters of a list screen over records of type T; see EntityListScaffold.
template <typename T>
struct EntityListConfig {
    QString title;
    QList<T> items;  // already sorted by the caller
    std::function<QWidget*(QWidget* parent, const T& item, EntityRowActions* actions)> rowBuilder;
    std::function<QString(const T&)> searchTextOf;
    std::function<QString(const T&)> itemLabel;
    std::function<QCoro::Task<void>(T)> onDelete;  // optional: no "Sil" without it
    std::function<QString(const T&)> deleteNote;   // optional
    std::function<QCoro::Task<void>()> onAdd;
    std::function<QCoro::Task<void>(T)> onEdit;  // optional: no "Düzenle" without it
    std::function<void()> onReload;
    std::function<QList<EntityRowAction>(const T&)> extraActions;  // optional
    QString emptyText;
    QString addTooltip;
    QString searchHint;
    QList<QWidget*> actions;
    QWidget* header = nullptr;
};

namespace detail {
// The operation and its argument are copied into the coroutine frame, so the work stays valid
// even when the list screen (which holds the originals) goes away meanwhile.
template <typename F, typename... A>
QCoro::Task<void> callDetached(F op, A... args) {
    co_await op(args...);
}
}  // namespace detail

// The searchable list of one record kind with add, edit and delete. It knows nothing of stores:
// the calling screen gives the records and the operations and hands new records in with
// setItems after its onReload ran.
template <typename T>
class EntityListScaffold : public EntityListScaffoldBase {
public:
    explicit EntityListScaffold(EntityListConfig<T> config, QWidget* parent = nullptr)
        : EntityListScaffoldBase({config.title, config.emptyText, config.addTooltip, config.searchHint},
                                 config.actions, config.header, parent),
          config_(std::move(config)) {
        refresh();
    }

    void setItems(const QList<T>& items) {
        config_.items = items;
        refresh();
    }
    const QList<T>& items() const { return config_.items; }

protected:
    int itemCount() const override { return int(config_.items.size()); }
    QString searchTextAt(int i) const override { return config_.searchTextOf(config_.items[i]); }
    QWidget* buildRow(int i, EntityRowActions* actions) override {
        return config_.rowBuilder(this, config_.items[i], actions);
    }
    QList<EntityRowAction> extraActionsAt(int i) const override {
        return config_.extraActions ? config_.extraActions(config_.items[i]) : QList<EntityRowAction>();
    }
    BoundRecord bindRecord(int i) const override {
        // Copies of the record and of the operations: they outlive a reload and this screen.
        const T item = config_.items[i];
        BoundRecord r;
        r.label = [label = config_.itemLabel, item] { return label(item); };
        r.deleteNote = [note = config_.deleteNote, item]() -> std::optional<QString> {
            if (!note) return std::nullopt;
            return note(item);
        };
        if (config_.onEdit)
            r.edit = [edit = config_.onEdit, item] { return detail::callDetached(edit, item); };
        if (config_.onDelete)
            r.remove = [remove = config_.onDelete, item] { return detail::callDetached(remove, item); };
        return r;
    }
    QCoro::Task<void> addOperation() override { return detail::callDetached(config_.onAdd); }
    void reload() override {
        if (config_.onReload) config_.onReload();
    }

private:
    EntityListConfig<T> config_;
};

}  // namespace davo
