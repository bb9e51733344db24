#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace davo {

class ClockTimer;

// The drug database: a search field, five filters and either an overview of the list or the
// matching products, each row opening the drug card. The list follows typing after a pause of
// 250 ms, so a fast typist or a scanner causes one search.
//
// Keys: "drug-search", "drug-search-clear", "drug-search-barcode", "drug-list-description",
// the filters "drug-filter-category", "-rx", "-sgk", "-ek4a" (each a button with a menu, its clear
// button the key and "-clear") and "drug-filter-inactive"; "drug-list-count", "drug-list-none",
// rows "drug-tile-" and their place; the overview "drug-intro" with "drug-intro-count",
// "drug-intro-text", "drug-cat-" and a place, "drug-intro-sgk", "drug-intro-sources"; the empty
// state "drug-list-empty".
class PaidDrugsScreen : public QWidget {
    Q_OBJECT
public:
    // The pause after the last keystroke before the list follows the query.
    static constexpr int kDebounceMs = 250;

    explicit PaidDrugsScreen(const std::optional<QString>& title = std::nullopt,
                             const std::optional<QString>& description = std::nullopt,
                             const PaidDrugFilter& initialFilter = {},
                             const QString& initialQuery = QString(), QWidget* parent = nullptr);

    const PaidDrugFilter& filter() const { return filter_; }
    QString shownQuery() const { return shownQuery_; }
    // Replaces the filter and shows what it admits (the filter bar and the overview chips).
    void setFilter(const PaidDrugFilter& filter);
    // The products the list holds (at most 300), whether or not their rows are built yet.
    const QList<PaidDrug>& listedDrugs() const { return listed_; }
    // How often the results or the overview were built.
    int rebuildCount() const { return rebuilds_; }

private:
    void buildEmptyState(const QString& title);
    void onQueryChanged();
    void rebuildBody();
    void rebuildFilterBar();
    void updateTrailingButton();
    QWidget* buildResults();
    QWidget* buildIntro();
    void buildMoreRows();

    PaidDrugFilter filter_;
    QString shownQuery_;
    QStringList categories_;
    QStringList prescriptionTypes_;
    QList<PaidDrug> listed_;
    int built_ = 0;
    int rebuilds_ = 0;

    QLineEdit* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* barcode_ = nullptr;
    QHBoxLayout* filterRow_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QScrollArea* listScroll_ = nullptr;
    QVBoxLayout* listColumn_ = nullptr;
    ClockTimer* debounce_ = nullptr;
};

}  // namespace davo
