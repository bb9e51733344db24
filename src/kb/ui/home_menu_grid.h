#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

#include "catalogue/arac_tanimi.h"
#include "kb/menu_node.h"

namespace davo {

// A tile title: at most two lines, at the largest size from `largest` down to `smallest` (steps
// of 0.5, times the text scale) at which it fits; cut with "…" when even the smallest does not.
class FitTitle : public QWidget {
    Q_OBJECT
public:
    FitTitle(const QString& title, const QColor& color, double largest, double smallest, double textScale,
             QWidget* parent = nullptr);

    QString title() const { return title_; }
    // The size chosen for the present width, in logical pixels before the text scale.
    double chosenSize() const;
    // The lines as drawn at the present width.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont fontAt(double size) const;
    QStringList linesFor(int width) const;

    QString title_;
    QColor color_;
    double largest_;
    double smallest_;
    double scale_;
    // The size and lines at the present width, and heights asked for by layouts.
    mutable int cachedWidth_ = -1;
    mutable double cachedSize_ = 0;
    mutable std::optional<QStringList> cachedLines_;
    mutable QHash<int, int> heights_;
};

// Tiles of one size laid out in three to five equal columns by the width at hand.
class HomeTileGrid : public QWidget {
    Q_OBJECT
public:
    HomeTileGrid(double tileHeight, double minTileWidth, QWidget* parent = nullptr);
    void addTile(QWidget* tile);
    int columns() const;
    const QList<QWidget*>& tiles() const { return tiles_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    QList<QWidget*> tiles_;
    double tileHeight_;
    double minTileWidth_;
};

// A clickable card of the home grid, painted by its kind.
class HomeTile : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Menu, Tool };
    HomeTile(Kind kind, const QColor& stripe, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The card drawn at the present size and theme, lit under the mouse or focus.
    QPixmap look(bool lit) const;

    Kind kind_;
    QColor stripe_;
};

// The tiles of the home screen: the given root menus under "Bilgi Bankası", then the home tiles
// of the tool registry group by group. Tiles grow with the user's text scale.
class HomeMenuGrid : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const MenuNode&)> menuAc;
        // The value of a menu tile's action menu (editing mode only) and its node.
        std::function<void(const QString& action, const MenuNode&)> menuEylemi;
        // Called after a tool that asks for it has been closed again.
        std::function<void()> yenile;
    };

    HomeMenuGrid(QList<MenuNode> menuler, bool duzenleme, Actions actions, QWidget* parent = nullptr);

    // The home panel: the published root menus, opened and reloaded through the home screen.
    static QWidget* homePanel(QWidget* parent);

private:
    void build();
    QWidget* menuTile(const MenuNode& node, QWidget* parent);
    QWidget* toolTile(const AracTanimi& tool, QWidget* parent);
    void openTool(const AracTanimi& tool);

    QList<MenuNode> menuler_;
    bool duzenleme_;
    Actions actions_;
    double scale_ = 1.0;
};

}  // namespace davo
