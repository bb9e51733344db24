#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

#include "pharmacy/analysis_table.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QTabBar;

namespace davo {

// The shown rows of one sort: the sort's rows filtered by the screen's query, numbered from 1.
class AnalysisRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NumberRole = Qt::UserRole + 1, SubtitleRole, ValueRole, BarRole, WarnRole };

    explicit AnalysisRowModel(QObject* parent = nullptr);

    // Shows `shown` of `rows`; the rows must outlive the model's use of them.
    void show(const QList<AnalysisRow>* rows, QList<int> shown);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const QList<AnalysisRow>* rows_ = nullptr;
    QList<int> shown_;
};

// Paints a row without a widget: number, title and subtitle, value at the right, the thin bar.
class AnalysisRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The part of the bar drawn: clamped to 0..1; nothing without a bar or for NaN.
    static std::optional<double> drawnFraction(const QVariant& bar);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// One tab of the list screen: note, sort chips, count line and the rows of the selected sort.
class AnalysisTabPage : public QWidget {
    Q_OBJECT
public:
    AnalysisTabPage(const AnalysisTab& tab, QWidget* parent = nullptr);

    int selectedSort() const { return selected_; }
    void selectSort(int index);
    // Filters by the folded query; does nothing when it is already applied.
    void applyQuery(const QString& foldedQuery);

    QListView* list() const { return list_; }
    AnalysisRowModel* model() const { return model_; }

private:
    void refresh();
    const QList<QString>& folded();

    AnalysisTab tab_;
    int selected_ = 0;
    QString query_;
    bool applied_ = false;
    // Folded "title subtitle" of each row, per sort, made on the first search.
    QList<std::optional<QList<QString>>> folded_;
    QList<QWidget*> chips_;
    QLabel* count_ = nullptr;
    QListView* list_ = nullptr;
    QLabel* empty_ = nullptr;
    AnalysisRowModel* model_ = nullptr;
};

// Shows one group of analysis tables: a tab per table, one search over every tab. Shows only
// what it is given; the chosen sorts and the query last while it is open.
class PharmacyAnalysisListScreen : public QWidget {
    Q_OBJECT
public:
    PharmacyAnalysisListScreen(const QString& title, const QList<AnalysisTab>& tabs,
                               QWidget* parent = nullptr);

    QTabBar* tabBar() const { return tabBar_; }  // null with fewer than two tabs
    QLineEdit* searchField() const { return search_; }
    int currentTab() const;
    void setCurrentTab(int index);
    AnalysisTabPage* page(int index) const;
    int pageCount() const;

private:
    void applyQuery();

    QTabBar* tabBar_ = nullptr;
    QLineEdit* search_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QString query_;
};

}  // namespace davo
