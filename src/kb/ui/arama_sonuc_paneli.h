#pragma once

#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"

class QLabel;

namespace davo {

class MenuSearchController;

// The results of the global search, covering the shell's content. The knowledge search brings
// the results; until it lands the panel says so instead of listing anything.
class AramaSonucPaneli : public QWidget {
    Q_OBJECT
public:
    using OpenMenu = std::function<void(const MenuNode&)>;
    using OpenItem = std::function<void(const QVariantMap& item, const QStringList& terms)>;

    AramaSonucPaneli(MenuSearchController* controller, OpenMenu openMenu, OpenItem openItem,
                     QWidget* parent = nullptr);

private:
    void refresh();
    MenuSearchController* controller_;
    OpenMenu openMenu_;
    OpenItem openItem_;
    QLabel* query_;
};

}  // namespace davo
