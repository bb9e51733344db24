#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"

class QWidget;

namespace davo {

// The editing actions of a menu screen: the add sheet behind its "+" button and the choices of
// the tiles' action menus. They are reached only in editing mode.
class MenuActions : public QObject {
    Q_OBJECT
public:
    using OpenItem = std::function<void(const ContentItem& item, bool forceEdit)>;
    // Picks one file to add; none when the user cancels. Tests hand in their own.
    using FilePicker = std::function<std::optional<QString>(QWidget* context)>;

    MenuActions(QWidget* host, std::optional<QString> nodeId, std::function<void()> reload,
                OpenItem openItem);

    // Shows the add sheet and carries out the chosen addition.
    void showAddOptions();
    // Carries out one addition by its value ("menu", "note", "link", "document", "library", "case").
    void add(const QString& value);
    void onMenuAction(const QString& action, const MenuNode& node);
    void onItemAction(const QString& action, const ContentItem& item);

    static FilePicker& filePicker();

private:
    void addDocument();
    void reloadHost();
    QPointer<QWidget> host_;
    std::optional<QString> nodeId_;
    std::function<void()> reload_;
    OpenItem openItem_;
};

// The entries of a menu tile's action menu, as (label, value): with the administrator flag the
// rename, colour and publish entries, then "Sil".
QList<std::pair<QString, QString>> menuTileActions(const MenuNode& node, bool admin);
QList<std::pair<QString, QString>> itemTileActions();

}  // namespace davo
