#pragma once

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <optional>

#include "catalogue/arac_tanimi.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "ui/kit/navigator.h"
#include "ui/kit/shell_context.h"

class QFrame;
class QStackedLayout;
class QToolButton;

namespace davo {

class AramaSonucPaneli;
class HomeHeader;
class MenuSearchController;
class TasarimSeridi;
class VersionFooter;
class YanMenu;

// Follows the routes of the shell's inner navigator: the routes in push order and the name of the
// top one (none for a route without a name or an empty stack).
class KabukRotaGozlemcisi : public QObject {
    Q_OBJECT
public:
    explicit KabukRotaGozlemcisi(QObject* parent = nullptr);
    void attach(Navigator* navigator);

    std::optional<QString> currentName() const { return current_; }
    QStringList routeNames() const;

Q_SIGNALS:
    void currentNameChanged();

private:
    void update();
    struct Route {
        QString name;
        QPointer<QWidget> screen;
    };
    QList<Route> routes_;
    std::optional<QString> current_;
};

// Placed around the shell's content: screens inside the shell find the route observer and
// whether the side menu stands beside them.
class KabukBilgisi : public ShellContext {
    Q_OBJECT
public:
    KabukBilgisi(KabukRotaGozlemcisi* observer, QWidget* parent = nullptr);
    // The nearest one above the widget, or nullptr outside the shell.
    static KabukBilgisi* maybeOf(const QWidget* widget);

    KabukRotaGozlemcisi* routeObserver() const { return observer_; }
    // The navigator whose top screen keeps the keyboard focus to itself.
    void setNavigator(Navigator* navigator) { navigator_ = navigator; }

protected:
    bool focusNextPrevChild(bool next) override;

private:
    KabukRotaGozlemcisi* observer_;
    QPointer<Navigator> navigator_;
};

// The frame around every screen once the gate lets the user in: header, side menu (docked from
// 800 logical pixels on, else in a drawer), the inner navigator, the design-notes strip and the
// version footer. A search of two characters or more covers the content with the results.
class Kabuk : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 800;
    static constexpr int kSideMenuWidth = 252;
    static constexpr int kDrawerWidth = 272;
    // The side menu's box (or the drawer's) for `base` at the present text scale and width.
    int sideMenuWidth(int base) const;

    explicit Kabuk(QWidget* parent = nullptr);
    ~Kabuk() override;

    // The inner navigator of the shell on screen, or nullptr.
    static Navigator* icGezgin();
    // The refresh counter; outlives every shell.
    static IntNotifier& yenileme();

    // Navigation of the side menu: each goes home first (asking before a typed form is dropped;
    // "Vazgeç" changes nothing), then closes the drawer and clears the search.
    void menuyeGit(const MenuNode& root, const std::optional<MenuNode>& child = std::nullopt);
    void aracaGit(const AracTanimi& tool);
    void aracAltinaGit(const AracTanimi& tool, const AracMaddesi& sub);
    void anaSayfa();
    // Openings from the search panel: above whatever is open.
    void aramadanMenu(const MenuNode& node);
    void aramadanIcerik(const ContentItem& item, const QStringList& terms);
    void yenile();
    void yardim();
    // The current screen's name for the design notes.
    QString ekranAdi() const;
    // A PNG of header, side menu and content, at most 1600 pixels wide; none when not laid out.
    std::optional<QByteArray> goruntuAl() const;

    bool isWide() const { return wide_; }
    bool isDrawerOpen() const;
    void openDrawer();
    void cekmeceyiKapat();

    Navigator* innerNavigator() const { return nav_; }
    KabukRotaGozlemcisi* routeObserver() const { return observer_; }
    MenuSearchController* searchController() const { return search_; }
    HomeHeader* header() const { return header_; }
    YanMenu* sideMenu() const { return yanMenu_; }
    QWidget* captureArea() const { return capture_; }
    // Tests: the device pixel ratio the screenshot starts from (0 = the screen's).
    void setDevicePixelRatioForTests(double ratio) { testRatio_ = ratio; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setWide(bool wide);
    void fitSideMenu();
    bool prepareSideNavigation();
    bool openTool(const AracTanimi& tool);
    // Closes what the logged-in account opened once it logs out or another one logs in.
    void followAccount();
    void onRouteChanged();
    void onSearchChanged();
    void placeDrawer();

    KabukRotaGozlemcisi* observer_;
    MenuSearchController* search_;
    HomeHeader* header_;
    QWidget* capture_;
    QWidget* sideHost_;
    QFrame* divider_;
    KabukBilgisi* info_;
    QStackedLayout* contentStack_;
    Navigator* nav_;
    QFrame* searchSheet_;
    AramaSonucPaneli* searchPanel_;
    YanMenu* yanMenu_;
    QWidget* scrim_;
    QFrame* drawer_;
    QToolButton* menuButton_;
    TasarimSeridi* strip_;
    VersionFooter* footer_;
    bool wide_ = true;
    bool wideKnown_ = false;
    double testRatio_ = 0;
    std::optional<QString> account_;
};

}  // namespace davo
