#pragma once

#include <QSet>
#include <QWidget>
#include <optional>

#include "feedback/work_list.h"

class QVBoxLayout;

namespace davo {

// The maintainers' work list: the open items of "assets/is_listesi.md" with the open design notes
// of this device before them; items are selected and copied as a bullet list. Takes no space
// while the file is unread or nothing is open.
class WorkListStrip : public QWidget {
    Q_OBJECT
public:
    explicit WorkListStrip(QWidget* parent = nullptr);

    // Tests and callers that hold the text already.
    void setFileText(const QString& text);
    WorkList merged() const;
    bool isExpanded() const { return expanded_; }
    void toggle();
    void selectAll();
    void clearSelection();
    void setSelected(const QString& plain, bool selected);
    QSet<QString> selection() const { return selection_; }
    // Copies the selected items; gives how many texts were selected.
    void copySelected();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void copy(const QList<WorkItem>& items, const QString& message);

    std::optional<WorkList> file_;
    bool expanded_ = false;
    QSet<QString> selection_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
};

}  // namespace davo
