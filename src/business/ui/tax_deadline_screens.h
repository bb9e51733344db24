#pragma once

#include <QSet>
#include <QWidget>
#include <optional>

#include "business/tax_deadline_repository.h"
#include "ui/kit/entity_list_scaffold.h"

class QComboBox;

namespace davo {

class Chip;
class EntityFormScaffold;
class NoteField;
class TextFormField;

// "Vergi/SGK Resmi Takvimi": the recurring filings by next date, each marked done for its period
// or not; the mark lapses by itself once the date has passed.
class TaxDeadlineListScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxDeadlineListScreen(QWidget* parent = nullptr);

    void reload();
    EntityListScaffold<TaxDeadlineItem>* list() const { return list_; }
    void openForm(const std::optional<TaxDeadlineItem>& item);
    // Marks the item done for its current period, or takes the mark back.
    void toggleCompleted(TaxDeadlineItem item);

private:
    QWidget* buildRow(QWidget* parent, const TaxDeadlineItem& item, EntityRowActions* actions);

    TaxDeadlineRepository repository_;
    EntityListScaffold<TaxDeadlineItem>* list_;
};

// The form of one filing: title, the months it recurs in (with three presets), the day of the
// month and a note.
class TaxDeadlineFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit TaxDeadlineFormScreen(const std::optional<TaxDeadlineItem>& item, QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    QList<int> selectedMonths() const;
    void selectPreset(const QList<int>& months);

private:
    std::optional<QString> precheck() const;
    void save();
    void paintMonths();

    std::optional<TaxDeadlineItem> item_;
    TaxDeadlineRepository repository_;
    QSet<int> selectedMonths_;
    TextFormField* title_;
    QList<Chip*> monthChips_;
    QComboBox* day_;
    NoteField* note_;
    EntityFormScaffold* form_;
};

}  // namespace davo
