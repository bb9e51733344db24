#pragma once

#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "kb/ui/kb_openers.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

class Navigator;

class AppBar;
class ShellContext;
class MenuActions;
class MenuSearchController;

// The browser of the knowledge-base tree: one screen per menu node with its items, then its
// published child menus, the breadcrumb, and the link, favourite and export actions. From a width
// of 1000 (less a docked side menu) a chosen note shows in a pane beside the list. Without a node
// it is the home: the first screen of the shell, the home panels under the root menus.
// Every menu screen fills the menu and tree slots of the opening road when it starts.
class MenuScreen : public QWidget {
    Q_OBJECT
public:
    explicit MenuScreen(std::optional<QString> nodeId = std::nullopt, QString title = QStringLiteral("DAVO"),
                        QWidget* parent = nullptr);
    ~MenuScreen() override;

    bool isHome() const { return !nodeId_; }
    std::optional<QString> nodeId() const { return nodeId_; }
    // "m:" and the node id; none at the home.
    std::optional<QString> deepLinkRef() const;

    // Reads the node's children and items again and rebuilds.
    void reload();
    // Opens a child menu, then reloads when its screen is closed.
    void openNode(const MenuNode& node);
    // A note on a wide window goes to the pane; everything else through the opening road.
    void openItem(const ContentItem& item, bool forceEdit = false, const QStringList& highlight = {});

    bool isTwoPane() const { return twoPane_; }
    std::optional<ContentItem> paneItem() const { return paneItem_; }
    MenuSearchController* searchController() const { return search_; }
    MenuActions* actions();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void installBuilders();
    void buildChrome();
    void rebuild();
    // A theme switch: the home screen builds again only the panels that bake colours in.
    void followTheme();
    void updateShellInfo();
    bool searching() const;
    bool wideNow() const;
    QWidget* buildMain();
    QWidget* buildLists();
    QWidget* buildEmptyBody();
    QWidget* buildPane();
    QWidget* itemTile(const ContentItem& item, int position, QWidget* parent);
    QWidget* menuTile(const MenuNode& node, int position, QWidget* parent);

    std::optional<QString> nodeId_;
    QString title_;
    QList<MenuNode> children_;
    QList<ContentItem> items_;
    std::optional<ContentItem> paneItem_;
    // The navigator the pane's viewer stands on, while a pane is shown.
    QPointer<Navigator> pane_;
    MenuActions* actions_ = nullptr;
    MenuSearchController* search_;
    QPointer<ShellContext> shell_;
    bool inShell_ = false;
    bool twoPane_ = false;
    QHash<QString, bool> legalCases_;  // item id → parses as a legal case
    QVBoxLayout* layout_;
    QWidget* chrome_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QWidget* main_ = nullptr;
    // The home screen's panels as built, in their order, with the layout that holds them.
    struct BuiltPanel {
        bool followsTheme = false;
        std::function<QWidget*(QWidget*)> build;
        QPointer<QWidget> widget;
    };
    QList<BuiltPanel> homePanels_;
    QPointer<QWidget> homeBody_;
    QToolButton* addButton_ = nullptr;
};

}  // namespace davo
