#pragma once

#include <QWidget>
#include <functional>

#include "agenda/chambers.h"

class QLineEdit;
class QVBoxLayout;

namespace davo {

class ChamberNewsCard;

// The directory of the regional chambers: a search over names, provinces and addresses, the own
// chamber with its news on top while nothing is searched, and a card per chamber.
class ChambersScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChambersScreen(QWidget* parent = nullptr);

private:
    void rebuildList();
    void open(const QString& address);
    void copy(const Chamber& chamber);

    QLineEdit* search_;
    QWidget* ownBlock_ = nullptr;
    QVBoxLayout* list_;
};

// The agenda's chamber tab: the own chamber's news, and the way to the directory.
class ChamberNewsTab : public QWidget {
    Q_OBJECT
public:
    explicit ChamberNewsTab(QWidget* parent = nullptr);
};

// A chamber's card in the directory: name, provinces, president, address, contact chips and the
// copy button. `open` gets tel, mailto and web addresses.
QWidget* chamberCard(QWidget* parent, const Chamber& chamber, const std::function<void(const QString&)>& open,
                     const std::function<void(const Chamber&)>& copy, bool own);

}  // namespace davo
