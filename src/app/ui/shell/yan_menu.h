#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

#include "catalogue/arac_tanimi.h"
#include "kb/menu_node.h"

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

class ElidedLabel;

// One row of the side menu: a square dot, the title cut with "…", an optional count pill and an
// optional unfold chevron. Highlighted rows lie on their stripe colour and draw a bold title.
class YanMenuRow : public QAbstractButton {
    Q_OBJECT
public:
    struct Look {
        Look(QString title, QColor stripe, bool dot = true, int indent = 0)
            : title(std::move(title)), stripe(std::move(stripe)), dot(dot), indent(indent) {}
        QString title;
        QColor stripe;
        bool dot = true;                  // root and tool rows; indented rows have the line instead
        int indent = 0;                   // left inset of an indented row, its line included
        std::optional<double> highlight;  // stripe opacity of the background when highlighted
        bool mutedWhenPlain = false;      // indented rows: muted text unless highlighted
        bool outlined = false;            // unpublished, shown in editing mode
    };
    YanMenuRow(const Look& look, QWidget* parent = nullptr);

    bool isHighlighted() const { return look_.highlight.has_value(); }
    QString titleText() const;
    // A pill with the first word of the badge, the whole badge as its tooltip.
    QLabel* addBadge(const QString& key, const QString& badge);
    // The chevron that folds and unfolds the entries below the row; it does not press the row.
    QToolButton* addUnfoldButton(const QString& key, bool open, const QString& openTip,
                                 const QString& closedTip);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    ElidedLabel* title_;
    QHBoxLayout* row_;
};

// The shell's navigation column: the home row, the published root menus of the knowledge base
// with the children of the one unfolded, and the tools of the registry under their group
// headings with badges and, for the unfolded tool, its sub-entries. It never navigates itself:
// every tap goes to one of the shell's operations.
class YanMenu : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const MenuNode& root, const std::optional<MenuNode>& child)> goToMenu;
        std::function<void(const AracTanimi& tool)> goToTool;
        std::function<void(const AracTanimi& tool, const AracMaddesi& sub)> goToToolSub;
        std::function<void()> goHome;
    };

    explicit YanMenu(Actions actions, QWidget* parent = nullptr);

    // The shell's current place: the menu id after "menu:", the tool path after "arac:". Builds
    // the menu anew, unfolding a newly current root or tool.
    void setSelection(const std::optional<QString>& menuId, const std::optional<QString>& tool);
    std::optional<QString> selectedMenuId() const { return menuId_; }
    std::optional<QString> selectedTool() const { return tool_; }
    // The unfolded root and tool.
    std::optional<QString> openRoot() const { return openRoot_; }
    std::optional<QString> openTool() const { return openTool_; }
    // Builds the rows again from the menu tree and the registry.
    void reload();

private:
    void build();
    void toggleRoot(const QString& id);
    void toggleTool(const QString& kod);

    Actions actions_;
    std::optional<QString> menuId_;
    std::optional<QString> tool_;
    std::optional<QString> openRoot_;
    std::optional<QString> lastMenuId_;
    std::optional<QString> openTool_;
    std::optional<QString> lastTool_;
    QWidget* rows_ = nullptr;
    QVBoxLayout* outer_;
    bool pending_ = false;
};

}  // namespace davo
