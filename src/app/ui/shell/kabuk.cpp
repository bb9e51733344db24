/*
 * Assembles the main window's shell: header, side menu, an inner navigator for the screens, a
 * search sheet, a note strip and a footer. Choices in the side menu first go through
 * prepareSideNavigation(), which returns to the home screen and may be refused, and then push onto
 * the navigator; choices in the search results open on top of the current screen. The route
 * observer mirrors the navigator's stack and reports the top route's name, from which the menu
 * selection and the strip are updated. One side menu instance moves between the fixed column and
 * the drawer as the width changes.
 */
#include "app/ui/shell/kabuk.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "accounts/auth_controller.h"
#include "app/ui/shell/app_update_band.h"
#include "app/ui/shell/disclaimer_screen.h"
#include "app/ui/shell/home_header.h"
#include "app/ui/shell/home_notice_panel.h"
#include "app/ui/shell/home_quick_row.h"
#include "app/ui/shell/home_stats_panel.h"
#include "app/ui/shell/updates_panel.h"
#include "app/ui/shell/version_footer.h"
#include "app/ui/shell/yan_menu.h"
#include "catalogue/tool_search.h"
#include "core/app_settings.h"
#include "core/platform_errors.h"
#include "core/release_notes.h"
#include "core/shell_rules.h"
#include "feedback/tasarim_notu.h"
#include "feedback/ui/tasarim_seridi.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "kb/menu_search_controller.h"
#include "kb/shell_menu_rules.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/menu_screen.h"
#include "reminders/ui/reminders_info_panel.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

namespace {
// A function-local static is created at its first use, and the QPointer turns null by itself when
// the navigator is destroyed.
QPointer<Navigator>& shellNavigator() {
    static QPointer<Navigator> nav;
    return nav;
}
}  // namespace

// ---- route observer

KabukRotaGozlemcisi::KabukRotaGozlemcisi(QObject* parent) : QObject(parent) {}

// Keeps routes_ in step with the navigator from this call on. Screens pushed earlier are not
// picked up, so it has to be attached before the first push.
void KabukRotaGozlemcisi::attach(Navigator* navigator) {
    connect(navigator, &Navigator::pushed, this, [this](const QString& name, QWidget* screen) {
        routes_.append({name, screen});
        update();
    });
    connect(navigator, &Navigator::popped, this, [this](const QString&, QWidget* screen) {
        // The screen that goes need not be the last one, so it is looked up by its pointer, from
        // the top down. One entry is removed per signal.
        for (int i = int(routes_.size()) - 1; i >= 0; --i) {
            if (routes_[i].screen == screen) {
                routes_.removeAt(i);
                break;
            }
        }
        update();
    });
}

QStringList KabukRotaGozlemcisi::routeNames() const {
    QStringList names;
    for (const Route& r : routes_) names << r.name;
    return names;
}

void KabukRotaGozlemcisi::update() {
    std::optional<QString> next;
    // A screen pushed with a null name leaves no current name, even if a named one lies below it:
    // after "a" and then an unnamed screen the result is empty, not "a". An empty but non-null
    // name does count as a name.
    if (!routes_.isEmpty() && !routes_.last().name.isNull()) next = routes_.last().name;
    // Listeners hear about a change of name, not about each push or pop; two screens of the same
    // name in a row give one signal.
    if (next == current_) return;
    current_ = next;
    Q_EMIT currentNameChanged();
}

// ---- shell info

KabukBilgisi::KabukBilgisi(KabukRotaGozlemcisi* observer, QWidget* parent)
    : ShellContext(parent), observer_(observer) {
    setObjectName("kabuk-bilgisi");
}

// Starts with the widget itself and climbs through its parents. A null widget or one outside the
// shell's content area gives nullptr.
KabukBilgisi* KabukBilgisi::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (auto* info = qobject_cast<const KabukBilgisi*>(w)) return const_cast<KabukBilgisi*>(info);
    return nullptr;
}

bool KabukBilgisi::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab move among the widgets of the screen on top and stop at its first and
    // last one instead of wandering into the header or the side menu.
    QWidget* route = navigator_ ? navigator_->top() : nullptr;
    QWidget* focused = QApplication::focusWidget();
    // With the focus outside the top screen, for instance in the header, Qt's usual order applies.
    if (!route || !focused || !route->isAncestorOf(focused)) return QWidget::focusNextPrevChild(next);
    QWidgetList chain;
    QWidget* start = window();
    // The focus chain is a ring through the whole window, so the walk ends when it is back at the
    // window. The focused widget is taken in even if it does not accept Tab, because the step
    // below needs its position in the list.
    for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        const bool takesTab = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (w == focused ||
            (takesTab && w->isVisible() && w->isEnabled() && !w->focusProxy() && route->isAncestorOf(w)))
            chain << w;
    }
    // With three widgets and the focus on the last, index 2, Tab gives 3, which is out of range,
    // and the focus stays put. The method still returns true, so that the key counts as handled
    // and nobody else moves the focus.
    const qsizetype at = chain.indexOf(focused) + (next ? 1 : -1);
    if (at >= 0 && at < chain.size()) chain[at]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---- shell

Navigator* Kabuk::icGezgin() {
    return shellNavigator();
}

IntNotifier& Kabuk::yenileme() {
    return ShellContext::refresh();
}

// The order of construction matters. The observer is attached and its signal connected before the
// home screen is pushed, so that the first route already reaches the menu and the strip, and the
// width is applied once the menu, drawer and menu button exist.
Kabuk::Kabuk(QWidget* parent) : QWidget(parent) {
    setObjectName("kabuk");
    observer_ = new KabukRotaGozlemcisi(this);
    search_ = new MenuSearchController(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    capture_ = new QWidget(this);
    capture_->setObjectName("kabuk-yakalama");
    auto* captureCol = new QVBoxLayout(capture_);
    captureCol->setContentsMargins(0, 0, 0, 0);
    captureCol->setSpacing(0);
    // The header gets functions rather than the navigator itself, because the navigator is created
    // further down.
    header_ = new HomeHeader(
        search_, [this] { return innerNavigator(); }, [this] { yenile(); }, [this] { yardim(); }, capture_);
    captureCol->addWidget(header_);
    // Ctrl+F goes to the header's search from anywhere in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        QLineEdit* field = header_->searchField();
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    captureCol->addLayout(body, 1);

    sideHost_ = new QWidget(capture_);
    sideHost_->setObjectName("kabuk-yan-menu");
    sideHost_->setFixedWidth(sideMenuWidth(kSideMenuWidth));
    auto* sideCol = new QVBoxLayout(sideHost_);
    sideCol->setContentsMargins(0, 0, 0, 0);
    divider_ = new QFrame(capture_);
    divider_->setFrameShape(QFrame::VLine);
    divider_->setFixedWidth(1);
    info_ = new KabukBilgisi(observer_, capture_);
    // The navigator and the search sheet are two pages of one stack, so showing results leaves the
    // open screens as they are.
    contentStack_ = new QStackedLayout(info_);
    body->addWidget(sideHost_);
    body->addWidget(divider_);
    body->addWidget(info_, 1);

    nav_ = new Navigator(info_);
    nav_->setObjectName("kabuk-ic-gezgin");
    info_->setNavigator(nav_);
    observer_->attach(nav_);
    shellNavigator() = nav_;
    contentStack_->addWidget(nav_);
    searchSheet_ = new QFrame(info_);
    searchSheet_->setObjectName("kabuk-arama-paneli");
    searchSheet_->setAttribute(Qt::WA_StyledBackground);
    setRole(searchSheet_, "card");
    // The panel has to exist before the event filter is installed on the sheet, since the filter
    // sets the panel's geometry at a resize.
    searchPanel_ = new AramaSonucPaneli(
        search_, [this](const MenuNode& n) { aramadanMenu(n); },
        [this](const ContentItem& item, const QStringList& terms) { aramadanIcerik(item, terms); },
        searchSheet_);
    // The sheet has no layout but sizes the panel to itself: the results change with every
    // keystroke, and through a layout each change would lay the whole window out again, though
    // the sheet's size never depends on them.
    searchSheet_->installEventFilter(this);
    // Arrows and Enter in the header's search act on the results while the focus stays there.
    header_->searchField()->installEventFilter(this);
    contentStack_->addWidget(searchSheet_);
    contentStack_->setCurrentWidget(nav_);

    YanMenu::Actions actions;
    actions.goToMenu = [this](const MenuNode& root, const std::optional<MenuNode>& child) {
        menuyeGit(root, child);
    };
    actions.goToTool = [this](const AracTanimi& t) { aracaGit(t); };
    actions.goToToolSub = [this](const AracTanimi& t, const AracMaddesi& s) { aracAltinaGit(t, s); };
    actions.goHome = [this] { anaSayfa(); };
    yanMenu_ = new YanMenu(actions, sideHost_);
    sideCol->addWidget(yanMenu_);

    // The strip and the footer are children of the shell and not of capture_, so they do not
    // appear in the picture that goruntuAl() takes.
    strip_ = new TasarimSeridi([this] { return ekranAdi(); }, [this] { return goruntuAl(); }, this);
    // Design notes that the built-in release notes name are done; once per run is enough.
    static bool marked = false;
    // std::exchange returns the old value while setting the new one: the first shell sees false
    // and starts the job, a later one in the same run sees true.
    if (!std::exchange(marked, true))
        PlatformErrors::start(QStringLiteral("TasarimNotuRepository.surumNotlariylaIsaretle"), [] {
            TasarimNotuRepository::instance().surumNotlariylaIsaretle(surumNotlari());
        });
    footer_ = new VersionFooter(this);
    page->addWidget(capture_, 1);
    page->addWidget(strip_);
    page->addWidget(footer_);

    // The drawer of the narrow layout lies over everything, with a scrim that closes it.
    auto* scrim = new QPushButton(this);
    scrim->setObjectName("kabuk-cekmece-perde");
    scrim->setFlat(true);
    // A click on the scrim must not take the keyboard focus from the screen below.
    scrim->setFocusPolicy(Qt::NoFocus);
    scrim->setStyleSheet(QStringLiteral("QPushButton { background: rgba(0,0,0,90); border: none; }"));
    connect(scrim, &QPushButton::clicked, this, &Kabuk::cekmeceyiKapat);
    scrim_ = scrim;
    scrim_->hide();
    drawer_ = new QFrame(this);
    drawer_->setObjectName("kabuk-cekmece");
    drawer_->setAttribute(Qt::WA_StyledBackground);
    drawer_->setStyleSheet(
        QStringLiteral("QFrame#kabuk-cekmece { background: %1; }").arg(currentTheme().scheme.surface.name()));
    drawer_->setFixedWidth(sideMenuWidth(kDrawerWidth));
    // The stylesheet holds the colour as text, so a change of theme has to write it anew.
    whenThemeChanges(drawer_, [this] {
        drawer_->setStyleSheet(QStringLiteral("QFrame#kabuk-cekmece { background: %1; }")
                                   .arg(currentTheme().scheme.surface.name()));
    });
    auto* drawerCol = new QVBoxLayout(drawer_);
    drawerCol->setContentsMargins(0, 0, 0, 0);
    drawer_->hide();

    menuButton_ = new QToolButton(this);
    menuButton_->setObjectName("kabuk-menu-dugmesi");
    menuButton_->setToolTip(QStringLiteral("Menü"));
    menuButton_->setIcon(MaterialIcons::icon("menu", Qt::white, 24));
    menuButton_->setIconSize(QSize(24, 24));
    menuButton_->setAutoRaise(true);
    menuButton_->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; padding: 4px; }"
                       "QToolButton:hover { background: rgba(255,255,255,40); "
                       "border-radius: 6px; }"));
    menuButton_->hide();
    connect(menuButton_, &QToolButton::clicked, this, &Kabuk::openDrawer);

    connect(observer_, &KabukRotaGozlemcisi::currentNameChanged, this, &Kabuk::onRouteChanged);
    connect(search_, &MenuSearchController::changed, this, &Kabuk::onSearchChanged);

    // The home screen is the bottom of the stack, the one that popToFirst() and dropToFirst()
    // return to.
    nav_->push(new MenuScreen(), routes::kHome);
    // This first call just records who is logged in; with no account known before, it drops
    // nothing.
    followAccount();
    connect(&AuthController::instance(), &AuthController::changed, this, &Kabuk::followAccount);
    setWide(width() >= kWideFrom);
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, [this] {
        fitSideMenu();
        placeDrawer();
    });
}

Kabuk::~Kabuk() {
    // Clears the shared pointer if it still names this shell's navigator; a shell created in the
    // meantime has put its own there, which must stay.
    if (shellNavigator() == nav_) shellNavigator() = nullptr;
}

// Moves the single side menu to its place for the given layout. wideKnown_ lets the first call
// through even when wide_ already has that value; after that, repeated calls during a resize cost
// nothing.
void Kabuk::setWide(bool wide) {
    if (wideKnown_ && wide == wide_) return;
    wideKnown_ = true;
    wide_ = wide;
    if (wide) {
        // The drawer is closed before the menu is taken out of it, or an empty drawer would be
        // left over the page.
        cekmeceyiKapat();
        yanMenu_->setParent(sideHost_);
        sideHost_->layout()->addWidget(yanMenu_);
        // setParent() hides a widget, so the menu has to be shown again after the move; the same
        // holds for the drawer below.
        yanMenu_->show();
        // The header gives up the button first, and then the shell takes it back as its own hidden
        // child.
        header_->setLeading(nullptr);
        menuButton_->setParent(this);
        menuButton_->hide();
    } else {
        yanMenu_->setParent(drawer_);
        drawer_->layout()->addWidget(yanMenu_);
        yanMenu_->show();
        header_->setLeading(menuButton_);
    }
    sideHost_->setVisible(wide);
    divider_->setVisible(wide);
    info_->setWide(wide);
}

int Kabuk::sideMenuWidth(int base) const {
    // The menu's titles grow with the text scale; its box grows with them, up to a third of the
    // window (a drawer: most of it), so that larger text is not cut to "REÇETE VE DAĞI…".
    const double scale = AppSettings::clampTextScale(AppSettings::instance().textScale());
    const int wanted = qRound(base * qMax(1.0, scale));
    const int room = base == kDrawerWidth ? width() * 85 / 100 : width() / 3;
    // The base width is the lower limit even where there is less room. With a base of 240 and a
    // scale of 1.5 the menu wants 360; a window of 900 allows 300, so it gets 300, while one of
    // 600 allows 200 and it gets 240.
    return qMax(base, qMin(wanted, room));
}

void Kabuk::fitSideMenu() {
    sideHost_->setFixedWidth(sideMenuWidth(kSideMenuWidth));
    drawer_->setFixedWidth(sideMenuWidth(kDrawerWidth));
}

void Kabuk::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widths come first, because placeDrawer() reads the drawer's width. They depend on the
    // window's width, so they are worked out at every resize.
    fitSideMenu();
    setWide(event->size().width() >= kWideFrom);
    placeDrawer();
}

void Kabuk::keyPressEvent(QKeyEvent* event) {
    // The platform's back request closes the top screen (if it agrees to be left, like the app
    // bar's arrow); the shell stays.
    if (event->key() == Qt::Key_Back) {
        nav_->maybePop();
        return;
    }
    // Escape is taken while the drawer is open and otherwise passed on to the base class.
    if (event->key() == Qt::Key_Escape && isDrawerOpen()) {
        cekmeceyiKapat();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The scrim and the drawer belong to no layout, so their geometry is set by hand whenever the
// shell's size or the drawer's width changes.
void Kabuk::placeDrawer() {
    scrim_->setGeometry(rect());
    drawer_->setGeometry(0, 0, drawer_->width(), height());
}

bool Kabuk::isDrawerOpen() const {
    return drawer_->isVisible();
}

void Kabuk::openDrawer() {
    if (wide_) return;
    placeDrawer();
    scrim_->show();
    // The scrim is raised before the drawer, so that the drawer ends up above it and can be
    // clicked.
    scrim_->raise();
    drawer_->show();
    drawer_->raise();
}

void Kabuk::cekmeceyiKapat() {
    if (!isDrawerOpen()) return;
    drawer_->hide();
    scrim_->hide();
}

// Returns true when the navigator is back at its first screen and the way is free for a push. On
// false the caller must not open anything, since the user stays where they were.
bool Kabuk::prepareSideNavigation() {
    if (!nav_) return false;
    // Asked before anything moves: "Vazgeç" leaves the drawer, the search and a typed form as
    // they were.
    if (!nav_->popToFirst()) return false;
    cekmeceyiKapat();
    search_->setText(QString());
    return true;
}

void Kabuk::menuyeGit(const MenuNode& root, const std::optional<MenuNode>& child) {
    if (!prepareSideNavigation()) return;
    openMenuNode(nav_, root);
    if (child) openMenuNode(nav_, *child);
}

// The result tells whether the tool was opened, so that aracAltinaGit() does not put a sub-item on
// top of a screen the user chose to keep.
bool Kabuk::openTool(const AracTanimi& tool) {
    if (!prepareSideNavigation()) return false;
    nav_->push(aracEkrani(tool), routes::tool(tool.kod));
    return true;
}

void Kabuk::aracaGit(const AracTanimi& tool) {
    openTool(tool);
}

void Kabuk::aracAltinaGit(const AracTanimi& tool, const AracMaddesi& sub) {
    if (openTool(tool)) nav_->push(aracMaddeEkrani(sub), routes::toolSub(tool.kod, sub.title));
}

void Kabuk::followAccount() {
    const std::optional<AppUser> user = AuthController::instance().currentUser();
    const std::optional<QString> id = user ? std::optional(user->id) : std::nullopt;
    // True when a known account has gone or been replaced: A to nobody or A to B. Nobody to A is a
    // login, and A to A a change within the same account; both leave the screens alone.
    const bool left = account_ && id != account_;
    account_ = id;
    if (!left) return;
    // The account's screens go with it, parked ones too: whoever logged out was asked about
    // typed input already, and nothing of theirs may stay on screen or be saved afterwards.
    cekmeceyiKapat();
    search_->setText(QString());
    // Unlike popToFirst(), this gives no answer to wait for: the screens go in any case.
    nav_->dropToFirst();
}

void Kabuk::anaSayfa() {
    // The result is not needed: a refusal simply leaves the current screen in place.
    prepareSideNavigation();
}

// Results open without going back to the first screen, so the screen from which the search was
// made stays below.
void Kabuk::aramadanMenu(const MenuNode& node) {
    search_->setText(QString());
    openMenuNode(nav_, node);
}

void Kabuk::aramadanIcerik(const ContentItem& item, const QStringList& terms) {
    search_->setText(QString());
    openContentItem(nav_, item, false, terms);
}

void Kabuk::yenile() {
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
    // The caches are dropped before the counter rises, so that a listener loading again at this
    // signal reads fresh data. Adding 1 gives a value that differs from the last one, which makes
    // it a change.
    yenileme().set(yenileme().value() + 1);
    yanMenu_->reload();
    showSnackBar(this, QStringLiteral("Veriler yenilendi."), 1000);
}

void Kabuk::yardim() {
    std::optional<MenuNode> help;
    try {
        help = findHelpRoot(MenuRepository::childrenOf(std::nullopt));
    } catch (const std::exception&) {
        // Without the menu tree the terms stand in.
    }
    // A published help menu opens from the home screen and may be refused on the way there.
    // Without one, the disclaimer is pushed over the current screen and nothing is closed.
    if (help && help->isPublished) {
        if (!nav_ || !nav_->popToFirst()) return;
        openMenuNode(nav_, *help);
        return;
    }
    if (nav_) nav_->push(new DisclaimerScreen());
}

QString Kabuk::ekranAdi() const {
    const std::optional<QString> route = observer_->currentName();
    // Declared outside the try block, so that a title found before a failure can still serve as
    // the name in the catch below.
    std::optional<QString> barTitle;
    try {
        // The last bar in the order of the widget tree wins: the top screen's, in practice.
        for (AppBar* bar : nav_->findChildren<AppBar*>())
            if (!bar->title().isEmpty()) barTitle = bar->title();
        MenuNodeMap nodes;
        // The node map is fetched for menu routes alone; for others the name is found with an
        // empty map.
        if (route && route->startsWith(routes::kMenuPrefix)) nodes = MenuRepository::byId();
        return shellScreenName(
            route.value_or(QString()), nodes,
            [](const QString& key) -> std::optional<QString> {
                if (const AracTanimi* tool = findArac(key)) return tool->baslik;
                return std::nullopt;
            },
            barTitle);
    } catch (const std::exception&) {
        return barTitle.value_or(QStringLiteral("Ekran"));
    }
}

std::optional<QByteArray> Kabuk::goruntuAl() const {
    // A test ratio above 0 takes precedence. Otherwise the window's own ratio counts, or 1.0 while
    // the window has no native handle yet.
    const double deviceRatio =
        testRatio_ > 0 ? testRatio_
                       : (window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 1.0);
    const std::optional<double> ratio = screenshotPixelRatio(deviceRatio, capture_->width());
    if (!ratio || capture_->height() <= 0) return std::nullopt;
    // The size is in device pixels: an area of 1200 by 700 at a ratio of 1.5 gives 1800 by 1050.
    // qMax keeps a tiny area from rounding to an empty pixmap.
    QPixmap picture(qMax(1, qRound(capture_->width() * *ratio)),
                    qMax(1, qRound(capture_->height() * *ratio)));
    // With the ratio set, render() draws in logical coordinates and still fills the whole pixmap.
    picture.setDevicePixelRatio(*ratio);
    picture.fill(Qt::transparent);
    capture_->render(&picture);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
    return png;
}

void Kabuk::onRouteChanged() {
    const std::optional<QString> route = observer_->currentName();
    std::optional<QString> menuId;
    std::optional<QString> tool;
    // What follows the prefix is the menu's id or the tool's key. On a route with neither prefix
    // both stay empty, which is how the selection is cleared when the home screen is on top.
    if (route && route->startsWith(routes::kMenuPrefix)) menuId = route->mid(routes::kMenuPrefix.size());
    if (route && route->startsWith(routes::kToolPrefix)) tool = route->mid(routes::kToolPrefix.size());
    yanMenu_->setSelection(menuId, tool);
    strip_->setRouteName(route.value_or(QString()));
}

bool Kabuk::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchSheet_ && event->type() == QEvent::Resize) {
        searchPanel_->setGeometry(searchSheet_->rect());
        // Returning false lets the sheet handle its resize as well.
        return false;
    }
    if (watched == header_->searchField() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shown = contentStack_->currentWidget() == searchSheet_;
        switch (key->key()) {
            case Qt::Key_Down:
            case Qt::Key_Up:
                // With the results hidden, the arrow keys go on to the text field. Returning true
                // below keeps a handled key from also moving the cursor in it.
                if (!shown) break;
                searchPanel_->moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                searchPanel_->openSelected();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Kabuk::onSearchChanged() {
    // Runs at every change of the search. The navigator is merely covered, so its stack is there
    // again when the search ends.
    contentStack_->setCurrentWidget(search_->active() ? static_cast<QWidget*>(searchSheet_) : nav_);
}

}  // namespace davo
