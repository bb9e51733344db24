#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "business/expiry_repository.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace davo {

class TextFormField;

// "SKT / Stok Takibi": the stock by expiry month with its level, three counter tiles that also
// filter, a search, the history of what left stock, and the whole list copied as text. Every
// rebuild reads the store anew.
class ExpiryScreen : public QWidget {
    Q_OBJECT
public:
    enum class Filter { all, expired, soon30, soon90 };

    explicit ExpiryScreen(QWidget* parent = nullptr);

    void rebuild();
    Filter filter() const { return filter_; }
    bool historyShown() const { return history_; }
    // What tapping a counter tile does: history off, the tile's filter or back to all.
    void tapTile(Filter filter);
    void setHistoryShown(bool shown);
    void copyList();
    void openForm(const std::optional<ExpiryItem>& item);
    void resolveItem(const ExpiryItem& item, const QString& key);
    void deleteItem(const ExpiryItem& item);

private:
    QWidget* row(const ExpiryItem& item, const QDateTime& now, QWidget* parent);
    void paintTiles(const ExpiryCounts& counts);

    ExpiryRepository repository_;
    Filter filter_ = Filter::all;
    bool history_ = false;
    QString query_;

    QList<QPushButton*> tiles_;
    QList<QLabel*> tileCounts_;
    QLabel* total_;
    QLineEdit* search_;
    QCheckBox* historySwitch_;
    QVBoxLayout* rows_;
    QToolButton* add_;
};

// Adding or editing one stock item; a scanned code fills the name, expiry month and lot through
// the drug database.
class ExpiryFormScreen : public QWidget {
    Q_OBJECT
public:
    ExpiryFormScreen(const std::optional<ExpiryItem>& item, const QDateTime& today,
                     QWidget* parent = nullptr);

    void lookup();
    void save();
    QString statusText() const;

private:
    std::optional<ExpiryItem> item_;
    ExpiryRepository repository_;
    TextFormField* barcode_;
    QLabel* status_;
    TextFormField* name_;
    QComboBox* month_;
    QComboBox* year_;
    TextFormField* quantity_;
    TextFormField* lot_;
    TextFormField* location_;
    class NoteField* note_;
    class FormSaver* saver_;
};

}  // namespace davo
