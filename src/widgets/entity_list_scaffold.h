#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace davo {

class AppBar;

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
    // Indexes into the records of those shown under the current query, in their order.
    QList<int> shownIndexes() const;
    QLineEdit* searchField() const { return search_; }
    AppBar* appBar() const { return bar_; }
    // The row widgets shown, in order (what rowBuilder made).
    QList<QWidget*> rows() const { return rowWidgets_; }

protected:
    EntityListScaffoldBase(const Texts& texts, const QList<QWidget*>& actions, QWidget* header,
                           QWidget* parent);

    virtual int itemCount() const = 0;
    virtual QString searchTextAt(int index) const = 0;
    virtual QString labelAt(int index) const = 0;
    virtual std::optional<QString> deleteNoteAt(int index) const = 0;
    virtual QWidget* buildRow(int index, EntityRowActions* actions) = 0;
    virtual bool canEdit() const = 0;
    virtual bool canDelete() const = 0;
    virtual QList<EntityRowAction> extraActionsAt(int index) const = 0;
    virtual QCoro::Task<void> addOperation() = 0;
    virtual QCoro::Task<void> editOperation(int index) = 0;
    virtual QCoro::Task<void> deleteOperation(int index) = 0;
    virtual void reload() = 0;

    // Shows the records again after they or the query changed.
    void refresh();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void placeAddButton();
    QCoro::Task<void> runAdd();
    QCoro::Task<void> runEdit(int index);
    QCoro::Task<void> runDelete(int index);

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
    QPointer<class SnackBarHost> host_;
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
    QString labelAt(int i) const override { return config_.itemLabel(config_.items[i]); }
    std::optional<QString> deleteNoteAt(int i) const override {
        if (!config_.deleteNote) return std::nullopt;
        return config_.deleteNote(config_.items[i]);
    }
    QWidget* buildRow(int i, EntityRowActions* actions) override {
        return config_.rowBuilder(this, config_.items[i], actions);
    }
    bool canEdit() const override { return bool(config_.onEdit); }
    bool canDelete() const override { return bool(config_.onDelete); }
    QList<EntityRowAction> extraActionsAt(int i) const override {
        return config_.extraActions ? config_.extraActions(config_.items[i]) : QList<EntityRowAction>();
    }
    QCoro::Task<void> addOperation() override { return detail::callDetached(config_.onAdd); }
    QCoro::Task<void> editOperation(int i) override {
        return detail::callDetached(config_.onEdit, config_.items[i]);
    }
    QCoro::Task<void> deleteOperation(int i) override {
        return detail::callDetached(config_.onDelete, config_.items[i]);
    }
    void reload() override {
        if (config_.onReload) config_.onReload();
    }

private:
    EntityListConfig<T> config_;
};

}  // namespace davo
