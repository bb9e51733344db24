#pragma once

#include <QList>
#include <QWidget>

#include "kb/content_item.h"
#include "kb/note_versions.h"

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace davo {

class TextDiffView;

// "Değişiklikler": the stored earlier texts of one note, newest first, as chips with their date
// and time ("version-" and the position); under them the difference between the chosen text and
// the one that replaced it ("diff-" and the position): the note's current text for the newest,
// the next newer version otherwise. Versions are read once, when the screen opens.
class NoteVersionsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NoteVersionsScreen(const ContentItem& item, QWidget* parent = nullptr);

    int chosen() const { return chosen_; }
    void choose(int position);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeChips();

    ContentItem item_;
    QList<NoteVersion> versions_;
    QList<QPushButton*> chips_;
    QGridLayout* chipGrid_ = nullptr;
    QVBoxLayout* diffHolder_ = nullptr;
    int chosen_ = 0;
    int columns_ = 0;
};

// The versions screen of the item with that id, for the note viewer's "Değişiklikler" entry;
// none when no such item exists.
QWidget* makeNoteVersionsScreen(const QString& itemId);

}  // namespace davo
