#pragma once

#include <QScrollArea>
#include <memory>

#include "kb/note_field_tables.h"
#include "kb/note_links.h"

class QGridLayout;

namespace davo {

// One field table (key "note-table"): the first column 150 wide, the others sharing the rest of
// the width (each at least 150), scrolling sideways when its natural width does not fit; a bold
// header row on the primary container colour, alternating body rows, thin borders, selectable
// cells and working note links.
class NoteTableView : public QScrollArea {
    Q_OBJECT
public:
    explicit NoteTableView(NoteTable table, QWidget* parent = nullptr);
    ~NoteTableView() override;

    const NoteTableLayout& currentLayout() const { return layout_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void applyWidths();

    NoteTable table_;
    NoteTableLayout layout_;
    QWidget* grid_ = nullptr;
    QGridLayout* cells_ = nullptr;
    NoteLinkTaps taps_;
    QList<std::shared_ptr<TapRecognizer>> anchors_;
};

}  // namespace davo
