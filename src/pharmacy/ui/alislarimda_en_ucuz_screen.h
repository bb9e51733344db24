#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "pharmacy/pharmacy_data.h"
#include "pharmacy/purchase_best.h"

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace davo {

// "Alışlarımda En Ucuz": for every product of the imported purchase lines, its cheapest and its
// newest purchase and, on demand, one block per depot. A period counted back from the newest
// purchase, a search and a sort by how much dearer the newest purchase is narrow and order the
// list. Reads the lines when it opens and after the import screen closes; writes nothing.
class AlislarimdaEnUcuzScreen : public QWidget {
    Q_OBJECT
public:
    explicit AlislarimdaEnUcuzScreen(QWidget* parent = nullptr);

    // Reads the purchase lines again (none while the pharmacy box is closed) and rebuilds.
    void load();
    void setMonths(std::optional<int> months);
    void setSpreadFirst(bool on);
    void openImport();

    const QList<PurchaseRow>& lines() const { return lines_; }
    const QList<ProductPurchases>& products() const { return products_; }
    const QList<ProductPurchases>& visible() const { return visible_; }
    std::optional<int> months() const { return months_; }
    bool spreadFirst() const { return spreadFirst_; }

private:
    void rebuildProducts();
    void rebuildBody();
    void rebuildChips();
    void redrawList();
    void buildMoreCards();
    QWidget* buildEmptyState();
    QWidget* buildMain();

    // The lines must stay put while products_ points into them.
    QList<PurchaseRow> lines_;
    QList<ProductPurchases> products_;
    QList<ProductPurchases> visible_;
    std::optional<int> months_ = 12;
    bool spreadFirst_ = true;
    int built_ = 0;

    QToolButton* upload_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLineEdit* search_ = nullptr;
    QHBoxLayout* chipRow_ = nullptr;
    QVBoxLayout* listHost_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
};

}  // namespace davo
