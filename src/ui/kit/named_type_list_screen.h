#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/save_error.h"

namespace davo {

// What NamedTypeListScreen needs of one kind of named type (expense categories, vehicle types,
// tracking types): its texts and the operations on its store.
template <typename T>
struct NamedTypeListConfig {
    bool pickMode = false;
    QString kindLabel;  // "Takip Türü"
    QString listTitle;  // "Takip Türü Listesi"
    QString emptyText;
    QString icon;  // Material icon name
    std::function<QList<T>()> load;
    std::function<QString(const T&)> nameOf;
    std::function<QString(const T&)> idOf;
    std::function<T(const QString& name)> add;
    std::function<void(T type, const QString& name)> rename;
    std::function<void(const QString& id)> remove;
};

// The usual operations for a store class `Repository` whose all, add (trims), update and remove
// work on types with `id` and `name`: load all, name and id of, add, rename (the name set, then
// update) and delete.
template <typename T, typename Repository>
NamedTypeListConfig<T> namedTypeRepositoryConfig(bool pickMode, QString kindLabel, QString listTitle,
                                                 QString emptyText, QString icon) {
    NamedTypeListConfig<T> c;
    c.pickMode = pickMode;
    c.kindLabel = std::move(kindLabel);
    c.listTitle = std::move(listTitle);
    c.emptyText = std::move(emptyText);
    c.icon = std::move(icon);
    c.load = [] { return Repository().all(); };
    c.nameOf = [](const T& t) { return t.name; };
    c.idOf = [](const T& t) { return t.id; };
    c.add = [](const QString& name) { return Repository().add(name); };
    c.rename = [](T t, const QString& name) {
        t.name = name;
        Repository().update(t);
    };
    c.remove = [](const QString& id) { Repository().remove(id); };
    return c;
}

namespace named_types {

// The name dialog: `title`, one field labelled `fieldLabel` (required: "Zorunlu alan"), "Vazgeç"
// and "Kaydet". "Kaydet" hands the trimmed name to `store`; when that fails the dialog stays open
// with the input and shows "Kaydedilemedi: " and the error (key "tur-kayit-hatasi"). The stored
// name, or none when dropped.
std::optional<QString> askName(QWidget* context, const QString& title, const QString& fieldLabel,
                               const QString& initial, const std::function<void(const QString&)>& store);
// A row: the icon in a circle and the name; in pick mode a forward arrow, else the row's menu.
QWidget* row(QWidget* parent, const QString& icon, const QString& name, bool pickMode,
             EntityRowActions* actions, std::function<void()> onTap);
// Closes the route holding `screen` with `result`.
void closeWith(QWidget* screen, const QVariant& result);

}  // namespace named_types

// The list of one kind of named type, to manage it or, in pick mode, to choose one: the title is
// then the kind label and " Seç", a tap closes the screen with that type (a QVariant holding T)
// and rows offer neither rename nor delete; a type added there is chosen at once. The add button
// ("Yeni " and the kind label) asks for a name.
template <typename T>
class NamedTypeListScreen : public QWidget {
public:
    explicit NamedTypeListScreen(NamedTypeListConfig<T> config, QWidget* parent = nullptr)
        : QWidget(parent), config_(std::move(config)) {
        setObjectName("named-type-list");
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        EntityListConfig<T> list;
        list.title = config_.pickMode ? config_.kindLabel + QStringLiteral(" Seç") : config_.listTitle;
        list.items = config_.load();
        list.rowBuilder = [this](QWidget* parent, const T& type, EntityRowActions* actions) {
            return named_types::row(parent, config_.icon, config_.nameOf(type), config_.pickMode, actions,
                                    [this, type] { tapped(type); });
        };
        list.searchTextOf = config_.nameOf;
        list.itemLabel = config_.nameOf;
        if (!config_.pickMode) {
            list.onDelete = [remove = config_.remove, idOf = config_.idOf](T type) -> QCoro::Task<void> {
                remove(idOf(type));
                co_return;
            };
            list.onEdit = [this](T type) -> QCoro::Task<void> {
                edit(type);
                co_return;
            };
        }
        list.onAdd = [this]() -> QCoro::Task<void> {
            addNew();
            co_return;
        };
        list.onReload = [this] { reload(); };
        list.emptyText = config_.emptyText;
        list.addTooltip = QStringLiteral("Yeni ") + config_.kindLabel;
        list.searchHint = QStringLiteral("Türe göre ara");
        scaffold_ = new EntityListScaffold<T>(std::move(list), this);
        col->addWidget(scaffold_);
    }

    EntityListScaffold<T>* scaffold() const { return scaffold_; }
    void reload() { scaffold_->setItems(config_.load()); }

private:
    void tapped(const T& type) {
        if (config_.pickMode)
            named_types::closeWith(this, QVariant::fromValue(type));
        else
            edit(type);
    }
    void edit(const T& type) {
        QPointer<QWidget> self(this);
        const auto name =
            named_types::askName(this, config_.kindLabel + QStringLiteral("nü Düzenle"),
                                 config_.kindLabel + QStringLiteral(" Adı"), config_.nameOf(type),
                                 [&](const QString& n) { config_.rename(type, n); });
        if (name && self) reload();
    }
    void addNew() {
        QPointer<QWidget> self(this);
        std::optional<T> added;
        const auto name = named_types::askName(this, QStringLiteral("Yeni ") + config_.kindLabel,
                                               config_.kindLabel + QStringLiteral(" Adı"), QString(),
                                               [&](const QString& n) { added = config_.add(n); });
        if (!name || !added || !self) return;
        if (config_.pickMode)
            named_types::closeWith(this, QVariant::fromValue(*added));
        else
            reload();
    }

    NamedTypeListConfig<T> config_;
    EntityListScaffold<T>* scaffold_;
};

}  // namespace davo
