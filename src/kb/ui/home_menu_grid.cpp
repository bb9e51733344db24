/*
 * Builds the home screen's tiles: the knowledge base menus first, then one section for each tool
 * group that has visible tools. Each section is a header over a grid that computes its tiles'
 * rectangles itself instead of using a Qt layout. Tiles draw their background from a shared
 * picture cache, and their titles choose a font size that fits the width. A resize only places the
 * tiles again, while a change of text scale rebuilds the sections. Opening menus, menu commands
 * and reloading go through callbacks, which keeps the grid independent of the screen around it.
 */
#include "kb/ui/home_menu_grid.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "accounts/usage_service.h"
#include "catalogue/tool_search.h"
#include "core/app_settings.h"
#include "core/shell_rules.h"
#include "kb/editing_mode.h"
#include "kb/home_grid_layout.h"
#include "kb/menu_fill.h"
#include "kb/menu_repository.h"
#include "kb/menu_visuals.h"
#include "kb/ui/kb_openers.h"
#include "kb/ui/menu_actions.h"
#include "kb/ui/menu_screen.h"
#include "kb/ui/menu_stats_line.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

QColor withOpacity(QColor c, double opacity) {
    // Replaces the colour's own alpha instead of multiplying it.
    c.setAlphaF(opacity);
    return c;
}

// `top` at its opacity laid over the opaque `below`.
QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
                            float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// Runs a function after every resize of the watched widget.
class ResizeHook : public QObject {
public:
    // The caller must still install the hook on the widget; `parent` only decides how long it
    // lives.
    ResizeHook(QObject* parent, std::function<void()> then) : QObject(parent), then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // The filter runs before the widget's own resize handler, but the widget already has its
        // new size. Returning false passes the event on.
        if (event->type() == QEvent::Resize) then_();
        return false;
    }

private:
    std::function<void()> then_;
};

bool isDark() {
    return currentTheme().brightness == Brightness::Dark;
}

// The lowest surface of the theme: the surface itself in the light theme, the plain container
// surface (between the low and the high one) in the dark theme.
QColor lowestSurface() {
    const ColorScheme& s = currentTheme().scheme;
    if (!isDark()) return s.surface;
    // Half opacity lands midway: channels of 40 and 20 give 30.
    return over(withOpacity(s.surfaceContainerHigh, 0.5), s.surfaceContainerLow);
}

QLabel* redBadge(const QString& text, const QString& icon, const QString& key, QWidget* parent) {
    // `icon` is only tested for being empty; any name puts the same "⚠ " before the text.
    QLabel* badge =
        kit::pill(icon.isEmpty() ? text : QStringLiteral("⚠ ") + text,
                  {QColor(Qt::white), currentTheme().alertColor, {}, 6, 1, 5, std::nullopt}, parent, key);
    QFont f = badge->font();
    f.setPointSizeF(8.5 * 0.75);
    f.setWeight(QFont::Black);
    badge->setFont(f);
    // Lets a click on the badge reach the tile under it.
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    return badge;
}

}  // namespace

// ---- title

FitTitle::FitTitle(const QString& title, const QColor& color, double largest, double smallest,
                   double textScale, QWidget* parent)
    : QWidget(parent),
      title_(title),
      color_(color),
      largest_(largest),
      smallest_(smallest),
      scale_(textScale) {
    setObjectName("fit-title");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag the surrounding layout would not ask heightForWidth(), and a title of two
    // lines would not get its height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont FitTitle::fontAt(double size) const {
    // `size` is the size before text scaling: 12.5 at a scale of 1.2 asks for 15.
    return tileTitleFont(font(), size * scale_);
}

double FitTitle::chosenSize() const {
    // The width is at least 1, so a cachedWidth_ of -1 never matches and forces a new fit. A new
    // fit also drops the cached lines, which were broken at the old size.
    const int w = qMax(1, width());
    if (w != cachedWidth_) {
        cachedWidth_ = w;
        cachedSize_ = fitTitleSize(title_, largest_, smallest_, w, scale_, font());
        cachedLines_.reset();
    }
    return cachedSize_;
}

QStringList FitTitle::linesFor(int width) const {
    // The cached size is valid for the present width only. A layout asking about another width
    // gets a separate fit that leaves the cache alone.
    const double size = width == this->width()
                            ? chosenSize()
                            : fitTitleSize(title_, largest_, smallest_, width, scale_, font());
    const QFont f = fontAt(size);
    QTextLayout layout(title_, f);
    QTextOption option;
    // A word wider than the line is broken inside instead of running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> spans;
    // Lays out the whole title, even past two lines, because the number of lines tells whether it
    // must be cut.
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(qMax(1, width - 1));
        spans << std::pair{line.textStart(), line.textLength()};
    }
    layout.endLayout();
    QStringList lines;
    // At most two lines are kept. With more than two spans the list therefore holds exactly two,
    // so index 1 below exists.
    for (int i = 0; i < qMin(2, int(spans.size())); ++i)
        lines << title_.mid(spans[i].first, spans[i].second).trimmed();
    if (spans.size() > 2) {
        // The second line takes the rest of the title and ends with "…".
        const QFontMetricsF metrics(f);
        lines[1] = metrics.elidedText(title_.mid(spans[1].first).simplified(), Qt::ElideRight, width - 1);
    }
    return lines;
}

QStringList FitTitle::shownLines() const {
    chosenSize();  // forgets the lines of another width
    if (!cachedLines_) cachedLines_ = linesFor(qMax(1, width()));
    return *cachedLines_;
}

int FitTitle::heightForWidth(int width) const {
    // Layouts ask again at the same few widths whenever the home is laid out.
    if (const auto found = heights_.constFind(width); found != heights_.constEnd()) return *found;
    const double size = fitTitleSize(title_, largest_, smallest_, width, scale_, font());
    const int lines = qMax(1, int(linesFor(width).size()));
    // Two lines in a font 15 high need 2 * 15 * 1.2 = 36 pixels. paintEvent() uses the same 1.2,
    // and the two must stay equal or the text would not fit the height asked for here.
    const int height = int(std::ceil(lines * QFontMetricsF(fontAt(size)).height() * 1.2));
    // The whole cache goes once it holds eight widths, so dragging a window edge cannot make it
    // grow without end.
    if (heights_.size() >= 8) heights_.clear();
    heights_.insert(width, height);
    return height;
}

QSize FitTitle::sizeHint() const {
    return {160, heightForWidth(160)};
}

QSize FitTitle::minimumSizeHint() const {
    // Room for one line at the smallest size, however long the title is.
    return {20, int(std::ceil(QFontMetricsF(fontAt(smallest_)).height() * 1.2))};
}

void FitTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // heights_ is kept, since its entries belong to their own widths and not to the present one.
    cachedWidth_ = -1;
}

void FitTitle::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // Both caches were measured with the old font, so both must go.
        cachedWidth_ = -1;
        heights_.clear();
    }
    QWidget::changeEvent(event);
}

void FitTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = fontAt(chosenSize());
    p.setFont(f);
    p.setPen(color_);
    const double lineHeight = QFontMetricsF(f).height() * 1.2;
    const QStringList lines = shownLines();
    // Centres the block of lines: at a height of 40, two lines of 18 start at 2.
    const double top = (height() - lines.size() * lineHeight) / 2;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(0, top + i * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   lines[i]);
}

// ---- grid

HomeTileGrid::HomeTileGrid(double tileHeight, double minTileWidth, QWidget* parent)
    : QWidget(parent), tileHeight_(tileHeight), minTileWidth_(minTileWidth) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The grid has no Qt layout inside; its parent's layout learns the height through
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HomeTileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_ << tile;
    // Places all tiles anew, then tells the surrounding layout that the height may have changed.
    place();
    updateGeometry();
}

int HomeTileGrid::columns() const {
    return homeGridColumnsFor(qMax(0.0, width() - 2 * kHomeGridInset), minTileWidth_);
}

int HomeTileGrid::heightForWidth(int width) const {
    // Rounded up so that a fraction of a pixel is not cut from the last row.
    return int(std::ceil(homeGridHeight(int(tiles_.size()), width, tileHeight_, minTileWidth_)));
}

QSize HomeTileGrid::sizeHint() const {
    // Before the first layout there is no width yet, so 600 stands in for it.
    const int w = width() > 0 ? width() : 600;
    return {w, heightForWidth(w)};
}

QSize HomeTileGrid::minimumSizeHint() const {
    // The width may shrink to nothing, but the height is the full one, so a layout that respects
    // the minimum does not squeeze the rows.
    return {0, heightForWidth(width() > 0 ? width() : 600)};
}

void HomeTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HomeTileGrid::place() {
    const QVector<QRectF> rects = homeGridTileRects(int(tiles_.size()), width(), tileHeight_, minTileWidth_);
    for (int i = 0; i < tiles_.size(); ++i) {
        const QRectF& r = rects[i];
        // The edges are rounded, not the sizes, so the gaps between neighbours follow the computed
        // ones. A QRect includes its bottom right point, hence the -1: a tile from 10.4 to 110.6
        // runs from 10 to 110 and is 101 wide.
        tiles_[i]->setGeometry(QRect(QPoint(qRound(r.left()), qRound(r.top())),
                                     QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1)));
    }
}

// ---- tile

HomeTile::HomeTile(Kind kind, const QColor& stripe, QWidget* parent)
    : QAbstractButton(parent), kind_(kind), stripe_(stripe) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tile, but a click gives it no focus, so it does not stay lit after being
    // pressed.
    setFocusPolicy(Qt::TabFocus);
}

void HomeTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, look(underMouse() || hasFocus()));
}

QPixmap HomeTile::look(bool lit) const {
    // A rounded, outlined card is costly to rasterise and the home paints dozens whenever it
    // shows again (after every search, for one); tiles of a grid share a size and a few stripes,
    // so each look is drawn once and kept.
    static QHash<QString, QPixmap> looks;
    const ColorScheme& s = currentTheme().scheme;
    const qreal ratio = devicePixelRatioF();
    // Anything new that changes the drawing has to join this key, or tiles would be handed a
    // picture made for another state.
    const QString key = QStringLiteral("%1/%2/%3/%4/%5x%6@%7/%8")
                            .arg(int(kind_))
                            .arg(stripe_.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(lowestSurface().rgba(), 8, 16, QLatin1Char('0'))
                            .arg(s.outlineVariant.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(QString::number(int(isDark())) + QString::number(int(lit)));
    auto found = looks.constFind(key);
    if (found != looks.constEnd()) return *found;
    // Sized in device pixels: a tile of 200 by 64 at a ratio of 1.5 gets 300 by 96. With the ratio
    // set on the pixmap, the drawing below still uses the tile's own coordinates.
    QPixmap pixmap(size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, and the corners outside the rounded shape must let the
    // background through.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends this painter before the pixmap is stored and returned.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the outline, one pixel wide, fully inside the tile.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (kind_ == Kind::Menu) {
            QPainterPath path;
            path.addRoundedRect(box, 12, 12);
            p.fillPath(path, lowestSurface());
            if (lit) p.fillPath(path, withOpacity(stripe_, 0.06));
            p.save();
            // The clip rounds the stripe's left corners. It is lifted before the outline, which
            // would otherwise lose its outer half.
            p.setClipPath(path);
            p.fillRect(QRectF(0, 0, 7, height()), stripe_);
            p.restore();
            p.setPen(QPen(withOpacity(s.outlineVariant, 0.6), 1));
            p.drawPath(path);
        } else {
            QColor background = lowestSurface();
            QColor border = withOpacity(s.outlineVariant, 0.6);
            // In the dark theme a tool tile is tinted with its stripe colour; in the light theme
            // that colour shows in the background only while the tile is lit.
            if (isDark()) {
                background = over(withOpacity(stripe_, 0.14), s.surfaceContainerLow);
                border = withOpacity(stripe_, 0.35);
            }
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            p.fillPath(path, background);
            if (lit) p.fillPath(path, withOpacity(stripe_, 0.08));
            p.setPen(QPen(border, 1));
            p.drawPath(path);
        }
    }
    // Emptied before the insert, so the picture just drawn stays in the cache.
    if (looks.size() > 256) looks.clear();  // sizes and themes no longer shown
    return looks.insert(key, pixmap).value();
}

// ---- home grid

HomeMenuGrid::HomeMenuGrid(QList<MenuNode> menuler, bool duzenleme, Actions actions, QWidget* parent)
    : QWidget(parent), menuler_(std::move(menuler)), duzenleme_(duzenleme), actions_(std::move(actions)) {
    setObjectName("home-menu-grid");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // build() fetches the column back through layout(), so it may run only after the column is
    // set. Later builds reuse the same menus but look up tools, badges and markers again.
    build();
    connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, [this] { build(); });
}

QWidget* HomeMenuGrid::homePanel(QWidget* parent) {
    MenuScreen* home = nullptr;
    // Climbs from `parent` itself to the nearest MenuScreen. When there is none, menus open
    // through openMenuNode() and the other two actions do nothing.
    for (QWidget* w = parent; w && !home; w = w->parentWidget()) home = qobject_cast<MenuScreen*>(w);
    QList<MenuNode> roots;
    try {
        for (const MenuNode& n : MenuRepository::childrenOf(std::nullopt))
            if (n.isPublished || KbEditing::isOn()) roots << n;
    } catch (const std::exception&) {
        // Without the menu box there is nothing of the knowledge base to show.
    }
    // The callbacks may outlive the screen, so they hold weak pointers and test them at each call.
    QPointer<MenuScreen> screen(home);
    QPointer<QWidget> context(parent);
    Actions actions;
    actions.menuAc = [screen, context](const MenuNode& node) {
        if (screen) return screen->openNode(node);
        if (context) openMenuNode(context, node);
    };
    actions.menuEylemi = [screen](const QString& action, const MenuNode& node) {
        if (screen) screen->actions()->onMenuAction(action, node);
    };
    actions.yenile = [screen] {
        if (screen) screen->reload();
    };
    return new HomeMenuGrid(roots, KbEditing::isOn(), actions, parent);
}

void HomeMenuGrid::build() {
    auto* col = static_cast<QVBoxLayout*>(layout());
    clearLayout(col);
    // Must come before any tile is made, since the grid heights and the titles use it.
    scale_ = homeGridTextScale(AppSettings::instance().textScale());

    if (!menuler_.isEmpty()) {
        auto* header = new SectionHeader(QStringLiteral("Bilgi Bankası"), this);
        header->setObjectName("home-grid-baslik-bilgi");
        col->addWidget(header);
        bool marked = false;
        // The same test puts the marker on a tile, so the legend appears exactly when some tile
        // carries one.
        for (const MenuNode& n : menuler_) marked = marked || MenuFill::showMarker(n.id);
        if (marked) col->addWidget(new EmptyMenuLegend(this));
        // The height grows with the text scale, but the minimum width does not, so larger text
        // leaves the number of columns alone.
        auto* grid = new HomeTileGrid(kMenuTileHeight * scale_, kMenuTileMinWidth, this);
        grid->setObjectName("home-grid-menuler");
        for (const MenuNode& n : menuler_) grid->addTile(menuTile(n, grid));
        col->addWidget(grid);
    }
    for (const AracGrubu group : aracGruplari()) {
        const QList<AracTanimi> tools = gorunurAraclar(group, true, std::nullopt);
        // A group without visible tools gets no header either.
        if (tools.isEmpty()) continue;
        const AracGrubuBilgisi& info = aracGrubuBilgisi(group);
        auto* header = new SectionHeader(info.homeTitle, this);
        header->setObjectName(QStringLiteral("home-grid-baslik-") + QString::number(int(group)));
        col->addWidget(header);
        auto* grid = new HomeTileGrid(kToolTileHeight * scale_, kToolTileMinWidth, this);
        grid->setObjectName(QStringLiteral("home-grid-araclar-") + QString::number(int(group)));
        for (const AracTanimi& t : tools) grid->addTile(toolTile(t, grid));
        col->addWidget(grid);
    }
}

QWidget* HomeMenuGrid::menuTile(const MenuNode& node, QWidget* parent) {
    const ColorScheme& s = currentTheme().scheme;
    const QColor color =
        hexToColor(node.colorHex).value_or(visualForMenuTitle(node.title).renk.value_or(s.primary));
    auto* tile = new HomeTile(HomeTile::Kind::Menu, vividStripe(color), parent);
    tile->setObjectName(QStringLiteral("home-root-") + node.id);
    tile->setToolTip(node.title);
    auto* col = new QVBoxLayout(tile);
    // On the left, 7 pixels are for the stripe that look() paints. The wider right margin while
    // editing keeps the title clear of the menu button.
    col->setContentsMargins(14 + 7, 6, duzenleme_ ? 30 : 12, 6);
    col->setSpacing(2);
    col->addStretch(1);
    col->addWidget(new FitTitle(node.title, s.onSurface, 12.5, 9.5, scale_, tile));
    const std::optional<MenuStats> stats = MenuFill::adminStats(node.id);
    if (stats && (stats->subMenus > 0 || stats->contents > 0)) {
        auto* line = new MenuStatsLine(*stats, 10.5 * 0.75, currentTheme().mutedText, false, 1, tile);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(line);
    }
    col->addStretch(1);

    // Markers at the top right; they take no taps.
    QList<QWidget*> markers;
    if (stats && stats->emptyMenus > 0)
        markers << redBadge(QString::number(stats->emptyMenus), QStringLiteral("warning"),
                            QStringLiteral("empty-count-marker"), tile);
    if (MenuFill::showMarker(node.id))
        markers << redBadge(QStringLiteral("BOŞ"), {}, QStringLiteral("empty-menu-marker"), tile);
    QToolButton* more = nullptr;
    if (duzenleme_) {
        more = new QToolButton(tile);
        more->setObjectName(QStringLiteral("home-menu-eylem-") + node.id);
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setIcon(MaterialIcons::icon(QStringLiteral("more_vert"), currentTheme().mutedText, 16));
        // setMenu() does not take ownership, so the button is made the parent and deletes the
        // menu.
        auto* menu = new QMenu(more);
        for (const auto& [label, value] : menuTileActions(node, true))
            connect(menu->addAction(label), &QAction::triggered, tile, [this, value, node] {
                if (actions_.menuEylemi) actions_.menuEylemi(value, node);
            });
        more->setMenu(menu);
    }
    // Placed again whenever the tile changes size.
    auto placeCorner = [tile, markers, more] {
        // The markers sit outside the layout and are placed from right to left. On a tile 200 wide
        // with the button, the start is 172; a last marker 24 wide goes to 148 and one 30 wide
        // before it to 114. Without the button the start is 192.
        int right = tile->width() - (more ? 28 : 8);
        for (int i = int(markers.size()) - 1; i >= 0; --i) {
            QWidget* m = markers[i];
            m->adjustSize();
            right -= m->width();
            m->move(right, 7);
            right -= 4;
        }
        if (more) more->move(tile->width() - more->sizeHint().width() - 4, 4);
    };
    // The first placing comes with the tile's first resize event. The hook and the widgets it
    // moves are children of the tile, so they go together.
    tile->installEventFilter(new ResizeHook(tile, placeCorner));
    connect(tile, &QAbstractButton::clicked, this, [this, node] {
        if (actions_.menuAc) actions_.menuAc(node);
    });
    return tile;
}

QWidget* HomeMenuGrid::toolTile(const AracTanimi& tool, QWidget* parent) {
    const QColor stripe = vividStripe(tool.renk);
    QColor text = stripe;
    // Mixes 45% white into the stripe colour for contrast on the dark tile: a channel of 0.2
    // becomes 0.56.
    if (isDark()) text = over(withOpacity(Qt::white, 0.45), stripe);
    auto* tile = new HomeTile(HomeTile::Kind::Tool, stripe, parent);
    tile->setObjectName(QStringLiteral("home-arac-") + tool.kod);
    tile->setToolTip(tool.baslik);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 4, 8, 4);
    row->setSpacing(4);
    auto* col = new QVBoxLayout();
    col->setSpacing(1);
    col->addStretch(1);
    col->addWidget(new FitTitle(tool.kod, text, 11.5, 9, scale_, tile));
    // Read once for this build of the grid.
    if (const std::optional<QString> badge = tool.rozet ? tool.rozet() : std::nullopt) {
        // Reached only when the tool has a badge function and that function returned a text.
        auto* b = new ElidedLabel(*badge, tile);
        b->setObjectName(QStringLiteral("home-rozet-") + tool.kod);
        QFont f = b->font();
        f.setPointSizeF(9 * 0.75 * scale_);
        f.setWeight(QFont::Black);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        b->setFont(f);
        QPalette pal = b->palette();
        pal.setColor(QPalette::WindowText, text);
        b->setPalette(pal);
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(b);
    }
    col->addStretch(1);
    row->addLayout(col, 1);
    auto* arrow = new QLabel(tile);
    arrow->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"), withOpacity(text, 0.7), 18,
                                           devicePixelRatioF()));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    // The tool is copied because the list it came from ends with build().
    connect(tile, &QAbstractButton::clicked, this, [this, tool] { openTool(tool); });
    return tile;
}

void HomeMenuGrid::openTool(const AracTanimi& tool) {
    // Recorded before the navigator is looked up, so the press counts even when no navigator is
    // found.
    UsageService::instance().recordModule(QStringLiteral("modul:") + tool.kod);
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    const QFuture<QVariant> closed = nav->push(aracEkrani(tool), routes::tool(tool.kod));
    // Only tools that ask for it reload the home after closing.
    if (!tool.donunceYenile) return;
    // The grid goes with the home's reload, so the reload is tied to the navigator.
    whenClosed(closed, nav, [yenile = actions_.yenile] {
        if (yenile) yenile();
    });
}

}  // namespace davo
