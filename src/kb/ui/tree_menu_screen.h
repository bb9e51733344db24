#pragma once

#include <QList>
#include <QSet>
#include <QWidget>

#include "kb/menu_tree_rows.h"

class QLabel;
class QListWidget;

namespace davo {

// A whole branch as one indented list that expands and collapses in place: the code lists (ATC,
// ICD-10, …) below the top level open here. At every level the child menus come before the
// items; items open through the opening road.
class TreeMenuScreen : public QWidget {
    Q_OBJECT
public:
    TreeMenuScreen(QString nodeId, QString title, QWidget* parent = nullptr);
    ~TreeMenuScreen() override;

    const QList<MenuTreeRow>& rows() const { return rows_; }
    QListWidget* list() const { return list_; }
    // Taps the row at `index` as the user would.
    void tapRow(int index);
    bool isExpanded(const QString& nodeId) const { return expanded_.contains(nodeId); }

    // Item data roles of the list rows, read by the row painter.
    enum Role { DepthRole = Qt::UserRole + 1, KindRole, HasContentRole, ExpandedRole, CodeRole, RestRole };

private:
    void rebuild();
    QString nodeId_;
    QString title_;
    QSet<QString> expanded_;
    QList<MenuTreeRow> rows_;
    QListWidget* list_;
    QLabel* empty_;
};

}  // namespace davo
