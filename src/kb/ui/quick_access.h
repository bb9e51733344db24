#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

namespace davo {

using OpenMenuAction = std::function<void(const MenuNode&)>;

// Opens a quick entry: a menu through `openMenu`, an item through the opening road.
void openQuickEntry(QWidget* context, const QuickEntry& entry, const OpenMenuAction& openMenu);

// The home card of favourites and recent places: at most 6 of each, the recents without the
// favourites shown, and "Tümü" for the full screen.
class QuickAccessCard : public QFrame {
    Q_OBJECT
public:
    QuickAccessCard(OpenMenuAction openMenu, bool showWhenEmpty, QWidget* parent = nullptr);
    // At least one favourite or recent still resolves to an entry.
    static bool hasContent();

    QList<QuickEntry> favorites() const { return favorites_; }
    QList<QuickEntry> recents() const { return recents_; }

private:
    QList<QuickEntry> favorites_;
    QList<QuickEntry> recents_;
};

// Every favourite and recent place, with "Geçmişi temizle" while there are recents.
class QuickAccessScreen : public QWidget {
    Q_OBJECT
public:
    explicit QuickAccessScreen(OpenMenuAction openMenu, QWidget* parent = nullptr);
    void reload();

private:
    OpenMenuAction openMenu_;
    QWidget* page_ = nullptr;
};

inline const QString kQuickAccessEmpty = QStringLiteral(
    "Henüz favori veya son bakılan yok. Bir not ya da menünün üstündeki yıldıza dokunarak "
    "favorilere ekleyin.");

}  // namespace davo
