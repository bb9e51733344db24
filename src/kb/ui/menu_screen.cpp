/*
 * Shows one node of the menu tree, or the home panels without a node, and replaces whole widget
 * subtrees when something changes. reload() reads the children and items, builds the top part in
 * buildChrome() and ends in rebuild(), which replaces only the main area from the data already
 * held. Search, sign-in, access and badge signals need only rebuild(), while a return from a child
 * screen goes through reload(). wideNow() says whether list and pane should stand side by side and
 * twoPane_ what was last built; the show, resize and shell handlers rebuild only when the two
 * differ.
 */
#include "kb/ui/menu_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/badge_service.h"
#include "accounts/user_access.h"
#include "core/app_settings.h"
#include "core/platform_errors.h"
#include "kb/code_titles.h"
#include "kb/content_repository.h"
#include "kb/deep_link.h"
#include "kb/drug_db_link.h"
#include "kb/editing_mode.h"
#include "kb/menu_opening.h"
#include "kb/menu_repository.h"
#include "kb/menu_search_controller.h"
#include "kb/menu_visuals.h"
#include "kb/nav_history.h"
#include "kb/note_format.h"
#include "kb/ui/arama_sonuc_paneli.h"
#include "kb/ui/favorite_button.h"
#include "kb/ui/list_card.h"
#include "kb/ui/menu_actions.h"
#include "kb/ui/menu_breadcrumb.h"
#include "kb/ui/note_link_hooks.h"
#include "kb/ui/share_link_button.h"
#include "kb/ui/tree_menu_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/first_frame.h"
#include "ui/kit/home_card.h"
#include "ui/kit/home_panels_registry.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/shell_context.h"

namespace davo {

namespace {

QLabel* centredText(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// ---- menu screen

MenuScreen::MenuScreen(std::optional<QString> nodeId, QString title, QWidget* parent)
    : QWidget(parent), nodeId_(std::move(nodeId)), title_(std::move(title)) {
    setObjectName(nodeId_ ? "menu-screen" : "home-screen");
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    search_ = new MenuSearchController(this);

    installBuilders();
    // The search indexes start building before the first keystroke, once the window shows: at
    // start neither the first frame nor the window after it waits for their threads.
    afterFirstFrame(this, [this] { search_->prepareInBackground(); });
    // Paired with menuScreenClosed() in the destructor; nodeId_ does not change in between, so
    // both get the same id.
    if (nodeId_) menuScreenOpened(*nodeId_);
    // buildChrome() uses layout_ and search_, so both must exist before this first load.
    reload();
    // These four redraw from children_ and items_ as they are; the stores are not read again.
    connect(search_, &MenuSearchController::changed, this, [this] { rebuild(); });
    connect(&AuthController::instance(), &AuthController::changed, this, [this] { rebuild(); });
    connect(&UserAccess::instance(), &UserAccess::changed, this, [this] { rebuild(); });
    connect(&BadgeService::instance(), &BadgeService::changed, this, [this] { rebuild(); });
    whenThemeChanges(this, [this] { followTheme(); });
}

MenuScreen::~MenuScreen() {
    if (nodeId_) menuScreenClosed(*nodeId_);
}

std::optional<QString> MenuScreen::deepLinkRef() const {
    if (!nodeId_) return std::nullopt;
    return QStringLiteral("m:") + *nodeId_;
}

void MenuScreen::installBuilders() {
    // Each new screen assigns the same lambdas again. They capture nothing, so they do not depend
    // on the screen that set them and keep working after it is gone.
    KbScreens::menuScreen() = [](const QString& id, const QString& title) {
        return new MenuScreen(id, title);
    };
    KbScreens::treeMenuScreen() = [](const QString& id, const QString& title) {
        return new TreeMenuScreen(id, title);
    };
    installDefaultNoteLinkHooks();
}

MenuActions* MenuScreen::actions() {
    // Made on first use and then kept. Its two callbacks lead back here, one to reload() and one
    // to openItem().
    if (!actions_)
        actions_ = new MenuActions(
            this, nodeId_, [this] { reload(); },
            [this](const ContentItem& item, bool forceEdit) { openItem(item, forceEdit); });
    return actions_;
}

void MenuScreen::reload() {
    // The answers are stored by item id and not by text, so a note edited under the same id would
    // keep its old answer without this.
    legalCases_.clear();
    // childrenOf() may have succeeded before itemsOf() throws, so the handler clears both lists
    // and no half-loaded menu is shown.
    try {
        children_ = MenuRepository::childrenOf(nodeId_);
        items_ = nodeId_ ? ContentRepository::itemsOf(*nodeId_) : QList<ContentItem>{};
    } catch (const std::exception&) {
        children_.clear();  // without the stores the screen is empty
        items_.clear();
    }
    buildChrome();
    rebuild();
}

void MenuScreen::buildChrome() {
    if (chrome_) {
        // The call can come from a click on a button inside the old chrome, so it is hidden at
        // once but deleted only when control is back in the event loop. searchField_ is a child of
        // it and must be dropped with it.
        layout_->removeWidget(chrome_);
        chrome_->hide();
        chrome_->deleteLater();
        chrome_ = nullptr;
        searchField_ = nullptr;
    }
    if (!nodeId_) {
        // The home gets only a 4 pixel strip: no bar, breadcrumb or search field, so searchField_
        // stays null there.
        chrome_ = new QWidget(this);
        chrome_->setFixedHeight(4);
        layout_->insertWidget(0, chrome_);
        return;
    }
    // From here on there is a node, which is why *nodeId_ and *deepLinkRef() are read without a
    // check.
    chrome_ = new QWidget(this);
    auto* col = new QVBoxLayout(chrome_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new AppBar(title_, chrome_);
    if (isInBranchTitled(nodeId_, kLibraryRootTitle)) {
        QToolButton* upload = bar->addIconButton(QStringLiteral("upload"), QStringLiteral("Eserimi gönder"),
                                                 QStringLiteral("kutuphane-gonderiler"));
        connect(upload, &QToolButton::clicked, this, [this] {
            // Without a navigator above this screen the click does nothing. Otherwise the menu is
            // read again once the submissions screen closes.
            if (Navigator* nav = Navigator::of(this))
                whenClosed(nav->push(ModuleScreens::make(QStringLiteral("library-submissions"))), this,
                           [this] { reload(); });
        });
    }
    QToolButton* exportButton = bar->addIconButton(
        QStringLiteral("download"), QStringLiteral("Bu dalı dışa aktar"), QStringLiteral("dali-disa-aktar"));
    connect(exportButton, &QToolButton::clicked, this, [this] {
        if (KbScreens::branchExport()) KbScreens::branchExport()(this, *nodeId_, title_);
    });
    // Without a web edition there is nothing to link to, so no link is offered.
    if (DeepLink::available()) bar->addAction(new ShareLinkButton(*deepLinkRef()));
    bar->addAction(new FavoriteButton(*deepLinkRef()));
    col->addWidget(bar);
    col->addWidget(new MenuBreadcrumb(
        nodeId_,
        [this](const MenuNode& n) {
            // The push of a new screen is handed over as a callback and is not run here. The node
            // is copied into it, so it does not depend on the breadcrumb's data.
            goToMenuScreen(this, n.id, [this, n] {
                if (Navigator* nav = Navigator::of(this))
                    nav->push(new MenuScreen(n.id, n.title), menuRouteName(n.id));
            });
        },
        [this] {
            if (Navigator* nav = Navigator::of(this)) nav->popToFirst();
        },
        chrome_));
    // Outside the shell the screen searches on its own; inside, the header's search serves.
    searchField_ = listSearchField(QStringLiteral("menu-arama"), QStringLiteral("Ara... (tüm uygulamada)"),
                                   chrome_, SearchFieldLook{.iconSize = 18, .rimPadding = 6});
    // The search text lives in the controller, so it survives a new chrome. It is put back before
    // the signal is connected; the other way round, filling the field would report a change and
    // could start a rebuild in the middle of this build.
    searchField_->setText(search_->text());
    connect(searchField_, &QLineEdit::textChanged, search_, &MenuSearchController::setText);
    auto* searchRow = new QWidget(chrome_);
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 12, 16, 4);
    searchLayout->addWidget(searchField_);
    searchRow->setObjectName("menu-arama-satiri");
    // inShell_ is still false on the first build. updateShellInfo() finds this row by its object
    // name and corrects it later.
    searchRow->setVisible(!inShell_);
    col->addWidget(searchRow);
    // On a later reload main_ is still in the layout, so the chrome goes in at index 0 to stay
    // above it.
    layout_->insertWidget(0, chrome_);
}

void MenuScreen::updateShellInfo() {
    ShellContext* info = ShellContext::maybeOf(this);
    // inShell_ is kept beside the pointer for a reason: when the shell is destroyed, shell_ turns
    // null by itself and equals a null info, and only the flag still tells that the screen was in
    // a shell and must switch over.
    if (info == shell_ && inShell_ == (info != nullptr)) return;
    if (shell_) disconnect(shell_, nullptr, this, nullptr);
    // The old connections go first. Otherwise a move from one shell to another would leave two on
    // the shared refresh notifier, and one refresh would reload twice.
    disconnect(&ShellContext::refresh(), nullptr, this, nullptr);
    shell_ = info;
    inShell_ = info != nullptr;
    if (info) {
        connect(&ShellContext::refresh(), &IntNotifier::changed, this, [this] { reload(); });
        connect(info, &ShellContext::changed, this, [this] {
            // Other changes of the shell cost nothing here; only a switch between one and two
            // panes needs new widgets.
            if (wideNow() != twoPane_) rebuild();
        });
    }
    if (auto* row = chrome_ ? chrome_->findChild<QWidget*>(QStringLiteral("menu-arama-satiri")) : nullptr)
        row->setVisible(!inShell_);
}

void MenuScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The constructor does not ask for the shell, so the first show is where inShell_ gets its
    // real value.
    updateShellInfo();
    if (wideNow() != twoPane_) rebuild();
}

void MenuScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizing that stays on one side of the limit keeps the built widgets, and with them the
    // scroll position and the open pane.
    if (wideNow() != twoPane_) rebuild();
}

void MenuScreen::followTheme() {
    // Off the home screen (or while its search shows) everything is built again as before.
    if (nodeId_ || searching() || !homeBody_ || homeBody_->parentWidget() == nullptr) {
        reload();
        return;
    }
    auto* col = qobject_cast<QVBoxLayout*>(homeBody_->layout());
    if (!col) {
        reload();
        return;
    }
    for (BuiltPanel& panel : homePanels_) {
        // A panel that follows the theme itself keeps its widget and state. A null pointer means
        // the widget has already been destroyed, so there is nothing to replace.
        if (panel.followsTheme || !panel.widget) continue;
        QWidget* fresh = panel.build(homeBody_);
        // replaceWidget() hands the old layout item to the caller, who must delete it, but leaves
        // the old widget alive; that one is removed below. The spacing between panels is made of
        // separate items and stays as it was.
        if (QLayoutItem* old = col->replaceWidget(panel.widget, fresh)) delete old;
        panel.widget->hide();
        panel.widget->deleteLater();
        panel.widget = fresh;
        // A panel with nothing to say hides itself while it is built; that stays so.
        const bool hiddenByPanel = fresh->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                                   fresh->testAttribute(Qt::WA_WState_Hidden);
        // Both flags are needed: a widget that was never shown already carries the hidden flag,
        // and only the explicit flag tells that hide() was really called on it.
        if (!hiddenByPanel) fresh->show();
    }
}

bool MenuScreen::searching() const {
    // Spaces at the ends do not count: " a " is one character and no search yet, "ab" is one.
    return search_->query().trimmed().size() >= 2;
}

bool MenuScreen::wideNow() const {
    // A menu that has only child menus stays in one column at any width, since there is nothing to
    // put in a pane.
    if (!nodeId_ || searching() || items_.isEmpty()) return false;
    const ShellContext* info = ShellContext::maybeOf(this);
    // The window is measured, not this widget, so the answer does not depend on whether the screen
    // has been laid out yet.
    return isTwoPaneWide(window()->width(), info && info->wide());
}

void MenuScreen::rebuild() {
    // The call may come from a card inside the old area, for example through openItem(), so that
    // area is hidden now and deleted later.
    if (main_) {
        layout_->removeWidget(main_);
        main_->hide();
        main_->deleteLater();
    }
    // The old navigator goes away with main_; buildPane() sets the pointer again if a pane is
    // built.
    pane_ = nullptr;
    // Must be settled before buildMain(), which reads twoPane_ to choose between the bare list and
    // the split.
    twoPane_ = wideNow();
    main_ = buildMain();
    layout_->addWidget(main_, 1);
    const bool editing = KbEditing::isOn() && !searching();
    // Made once, the first time editing is on, as a child of the screen and not of main_. It
    // therefore outlives each rebuild and is only shown or hidden.
    if (editing && !addButton_)
        addButton_ = floatingAddButton(this, QStringLiteral("menu-ekle"), QStringLiteral("Ekle"),
                                       [this] { actions()->showAddOptions(); });
    if (addButton_) {
        addButton_->setVisible(editing);
        // The new main_ was created after the button and would lie on top of it.
        addButton_->raise();
    }
}

QWidget* MenuScreen::buildMain() {
    QWidget* area = nullptr;
    // Search comes first, so its results replace the home panels as well as a node's lists.
    if (searching()) {
        area = new AramaSonucPaneli(
            search_, [this](const MenuNode& n) { openNode(n); },
            [this](const ContentItem& item, const QStringList& terms) { openItem(item, false, terms); },
            this);
    } else if (!nodeId_) {
        auto* scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* body = new QWidget(scroll);
        auto* col = new QVBoxLayout(body);
        col->setContentsMargins(16, 12, 16, 16);
        col->setSpacing(10);
        homePanels_.clear();
        for (const HomePanel& panel : HomePanels::all()) {
            QWidget* widget = panel.build(body);
            col->addWidget(widget);
            // The build function is kept beside its widget so that followTheme() can make a single
            // panel again in place.
            homePanels_.append({panel.followsTheme, panel.build, widget});
            if (panel.spacingAfter > 0) col->addSpacing(panel.spacingAfter);
        }
        col->addStretch(1);
        scroll->setWidget(body);
        homeBody_ = body;
        area = scroll;
    } else {
        bool anyVisible = false;
        // Unpublished children do not count: a menu with two of them and no items shows the empty
        // body. buildLists() leaves out the same ones.
        for (const MenuNode& c : children_) anyVisible = anyVisible || c.isPublished;
        area = (!anyVisible && items_.isEmpty()) ? buildEmptyBody() : buildLists();
    }
    // twoPane_ implies a node, at least one item and no search, so the area placed in the split
    // below is the one from buildLists().
    if (!twoPane_) return area;
    auto* split = new QWidget(this);
    split->setObjectName("menu-iki-panel");
    auto* row = new QHBoxLayout(split);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Built as a child of the screen; under split it is deleted together with it at the next
    // rebuild.
    area->setParent(split);
    area->setFixedWidth(kTwoPaneListWidth);
    auto* divider = new QFrame(split);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedWidth(1);
    row->addWidget(area);
    row->addWidget(divider);
    row->addWidget(buildPane(), 1);
    return split;
}

QWidget* MenuScreen::buildPane() {
    // paneItem_ outlives a rebuild, so the chosen note gets a new viewer each time. The hint shows
    // only until a first note is chosen.
    if (!paneItem_) {
        auto* empty =
            centredText(QStringLiteral("Soldan bir içerik seçin"), QStringLiteral("pane-bos"), this);
        kit::setTextColor(empty, currentTheme().scheme.onSurfaceVariant);
        return empty;
    }
    // The marker at the start of the text selects the labelled view. A note without text counts as
    // empty and gets the plain one.
    QWidget* viewer = paneItem_->noteText.value_or(QString()).startsWith(kLabNoteMarker)
                          ? KbScreens::labelledView()(*paneItem_, {})
                          : KbScreens::noteView()(*paneItem_, false, std::nullopt);
    // The viewer stands first on a navigator of its own: no back arrow that would close the menu.
    auto* pane = new Navigator(this);
    pane->setObjectName(QStringLiteral("pane-") + paneItem_->id);
    pane->push(viewer);
    // Remembered so that openItem() can ask the viewer before another note takes its place.
    pane_ = pane;
    return pane;
}

QWidget* MenuScreen::buildEmptyBody() {
    // The hook may be unset, so it is tested before it is called. An extra pack root gets this
    // hint before a code card or the plain text is considered.
    if (KbAreaHooks::isExtraPackRoot() && KbAreaHooks::isExtraPackRoot()(nodeId_)) {
        auto* hint = new QWidget(this);
        hint->setObjectName("extra-pack-hint");
        auto* col = new QVBoxLayout(hint);
        col->setContentsMargins(24, 24, 24, 24);
        col->addStretch(1);
        auto* icon = new QLabel(hint);
        icon->setPixmap(MaterialIcons::pixmap(QStringLiteral("download_for_offline"),
                                              currentTheme().scheme.primary, 44, devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        col->addWidget(icon);
        col->addSpacing(10);
        col->addWidget(
            centredText(QStringLiteral("Bu bölüm ek pakettir ve bu cihazda kurulu değil.\nUygulamayı "
                                       "hafif tutmak için isteğe bağlı kurulur."),
                        QStringLiteral("extra-hint"), hint));
        col->addSpacing(12);
        auto* open = new QPushButton(QStringLiteral("Ek paketleri aç"), hint);
        open->setObjectName("extra-hint-open");
        setRole(open, "filled");
        connect(open, &QPushButton::clicked, this, [this] {
            if (Navigator* nav = Navigator::of(this))
                nav->push(ModuleScreens::make(QStringLiteral("data-pack")));
        });
        col->addWidget(open, 0, Qt::AlignHCenter);
        col->addStretch(1);
        return hint;
    }
    // A code menu without entries shows what the rest of the knowledge base says about its code.
    if (parseCodeTitle(title_) && KbScreens::codeNodeCard())
        if (QWidget* card = KbScreens::codeNodeCard()(*nodeId_)) return card;
    // Also reached when the card builder returns null for this node, so the area does not stay
    // blank. The longer text mentions the add button, which is visible only while editing.
    return centredText(KbEditing::isOn()
                           ? QStringLiteral("Henüz bir şey yok. Eklemek için + düğmesine dokunun.")
                           : QStringLiteral("Henüz bir şey yok."),
                       QStringLiteral("menu-bos"), this);
}

QWidget* MenuScreen::buildLists() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("menu-listesi");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);
    // One count runs through both sections: with two items at 0 and 1, the first menu gets 2.
    int position = 0;
    if (!items_.isEmpty()) {
        col->addWidget(listSectionHeader(QStringLiteral("İçerikler"), body));
        for (const ContentItem& item : items_) col->addWidget(itemTile(item, position++, body));
    }
    // Filtered first, so that the heading is left out when no child is published.
    QList<MenuNode> visible;
    for (const MenuNode& c : children_)
        if (c.isPublished) visible << c;
    if (!visible.isEmpty()) {
        col->addWidget(listSectionHeader(QStringLiteral("Menüler"), body));
        for (const MenuNode& node : visible) col->addWidget(menuTile(node, position++, body));
    }
    col->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

QWidget* MenuScreen::itemTile(const ContentItem& item, int position, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    QWidget* trailing = nullptr;
    const QString text = item.noteText.value_or(QString());
    bool isCase = false;
    if (text.startsWith(kLabNoteMarker)) {
        // Each rebuild makes all tiles again, so the answer for a marked note is kept until the
        // next reload(). With the hook unset, false is stored.
        auto it = legalCases_.find(item.id);
        if (it == legalCases_.end())
            it = legalCases_.insert(item.id, KbAreaHooks::isLegalCase() && KbAreaHooks::isLegalCase()(text));
        isCase = *it;
    }
    const bool editing = KbEditing::isOn();
    // A plain item outside editing gets no trailing widget at all; a case in editing mode gets
    // both buttons in one row.
    if (isCase || editing) {
        trailing = new QWidget(parent);
        auto* row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        if (isCase) {
            auto* info = new QToolButton(trailing);
            info->setObjectName(QStringLiteral("dava-on-bilgi-") + item.id);
            info->setToolTip(QStringLiteral("Ön bilgi (konu ve karar)"));
            info->setAutoRaise(true);
            info->setIcon(MaterialIcons::icon(QStringLiteral("info_outline"), s.primary, 20));
            // The item is copied into the handlers, because reload() can refill items_ while old
            // tiles still wait to be deleted.
            connect(info, &QToolButton::clicked, this, [this, item] {
                if (KbAreaHooks::legalCaseSheet())
                    KbAreaHooks::legalCaseSheet()(this, item.noteText.value_or(QString()), item.title,
                                                  [this, item] { openItem(item); });
            });
            row->addWidget(info);
        }
        if (editing) {
            auto* more = new QToolButton(trailing);
            more->setObjectName(QStringLiteral("icerik-eylem-") + item.id);
            more->setAutoRaise(true);
            more->setPopupMode(QToolButton::InstantPopup);
            more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), s.onSurfaceVariant, 20));
            auto* menu = new QMenu(more);
            for (const auto& [label, value] : itemTileActions())
                connect(menu->addAction(label), &QAction::triggered, this,
                        [this, value, item] { actions()->onItemAction(value, item); });
            more->setMenu(menu);
            row->addWidget(more);
        }
    }
    ListCard::Content content;
    content.icon = contentTypeIcon(item.type);
    content.accent = s.tertiaryContainer.isValid() ? s.onTertiaryContainer : s.onSecondaryContainer;
    content.title = item.title;
    // Only links have a second line, and a link without an address leaves it empty.
    if (item.type == ContentType::link) content.subtitle = item.linkUrl.value_or(QString());
    content.trailing = trailing;
    content.position = position;
    content.onTap = [this, item] { openItem(item); };
    auto* card = new ListCard(content, parent);
    card->setObjectName(QStringLiteral("icerik-") + item.id);
    return card;
}

QWidget* MenuScreen::menuTile(const MenuNode& node, int position, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    QWidget* trailing = nullptr;
    // In editing mode the action button takes the place of the chevron; a tap on the card itself
    // still opens the menu.
    if (KbEditing::isOn()) {
        auto* more = new QToolButton(parent);
        more->setObjectName(QStringLiteral("menu-eylem-") + node.id);
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), s.onSurfaceVariant, 20));
        auto* menu = new QMenu(more);
        for (const auto& [label, value] : menuTileActions(node, KbEditing::isOn()))
            connect(menu->addAction(label), &QAction::triggered, this,
                    [this, value, node] { actions()->onMenuAction(value, node); });
        more->setMenu(menu);
        trailing = more;
    } else {
        auto* chevron = new QLabel(parent);
        chevron->setPixmap(
            MaterialIcons::pixmap(QStringLiteral("chevron_right"), s.outline, 22, devicePixelRatioF()));
        trailing = chevron;
    }
    ListCard::Content content;
    content.icon = visualForMenuTitle(node.title).ikon;
    // The node's own colour wins, and the theme's primary colour serves when it has none.
    content.accent = colorForNode(node).value_or(s.primary);
    content.title = node.title;
    content.trailing = trailing;
    content.position = position;
    content.onTap = [this, node] { openNode(node); };
    auto* card = new ListCard(content, parent);
    card->setObjectName(QStringLiteral("menu-") + node.id);
    return card;
}

void MenuScreen::openNode(const MenuNode& node) {
    whenClosed(openMenuNode(this, node), this, [this] { reload(); });
}

void MenuScreen::openItem(const ContentItem& item, bool forceEdit, const QStringList& highlight) {
    // A plain tap on a note in a wide window goes to the pane. The same note with search terms to
    // mark, opened for editing, or holding a drug database link goes through openContentItem()
    // instead.
    const bool toPane = wideNow() && highlight.isEmpty() && !forceEdit && item.type == ContentType::note &&
                        !parseDrugDbLink(item.noteText);
    if (toPane) {
        // The item shown beside the list gives its place only as a screen is left: typed input
        // in it is asked about first, and "Vazgeç" keeps it.
        if (pane_ && paneItem_ && paneItem_->id == item.id) return;
        // Asked before paneItem_ changes, so a refusal leaves list and pane as they were.
        if (pane_ && !pane_->mayClose()) return;
        // Placed after both returns above, so a repeated tap on the open note or a refused change
        // records no visit.
        if (settingsBox())
            PlatformErrors::start(QStringLiteral("NavHistory.recordVisit"),
                                  [ref = NavRef::item(item.id)] { appNavHistory().recordVisit(ref); });
        // Set before rebuild(), because buildPane() reads it to choose and fill the viewer.
        paneItem_ = item;
        rebuild();
        return;
    }
    QPointer<MenuScreen> self(this);
    // Everything is passed as a parameter and nothing is captured. The lambda object dies at the
    // end of this statement, while a coroutine keeps copies of its by-value parameters across
    // co_await.
    [](QPointer<MenuScreen> self, ContentItem item, bool forceEdit,
       QStringList highlight) -> QCoro::Task<void> {
        QWidget* context = self;
        QCoro::Task<void> opening = openContentItem(context, item, forceEdit, highlight);
        co_await std::move(opening);
        // The screen can be destroyed while the item is open; the pointer is null then and the
        // reload is skipped.
        if (self) self->reload();
    }(self, item, forceEdit, highlight);
}

}  // namespace davo
