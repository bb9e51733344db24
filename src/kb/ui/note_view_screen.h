#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "kb/annotation.h"
#include "kb/content_item.h"
#include "kb/note_links.h"
#include "kb/note_view_model.h"
#include "ui/kit/navigator.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;

namespace davo {

class ClockTimer;

class AppBar;

// One plain note: its lines with legislation styles and working links, find-in-note, the outline
// sheet, the provenance band, the user's annotation and a menu to copy, print, share, see earlier
// versions and send feedback. The editor behind it opens only where editing mode is possible.
class NoteViewScreen : public QWidget, public LeaveGuard {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 200;

    NoteViewScreen(ContentItem item, bool forceEdit = false, std::optional<QString> highlight = std::nullopt,
                   std::function<void()> onChanged = {}, QWidget* parent = nullptr);
    ~NoteViewScreen() override;

    const ContentItem& item() const { return item_; }
    QString deepLinkRef() const { return QStringLiteral("i:") + item_.id; }

    bool isEditing() const { return editing_; }
    bool hasUnsavedChanges() const { return unsaved_; }
    const NoteViewIndex& viewIndex() const { return index_; }
    const QList<qsizetype>& matches() const { return matches_; }
    int currentMatch() const { return current_; }
    const std::optional<Annotation>& annotation() const { return annotation_; }
    // The first display line visible at the top of the text.
    int firstVisibleLine() const;

    // Runs the pending search at once (tests, and the field's submit).
    void flushSearch();
    // Jumps to a display line, placed `fraction` of the view's height from the top.
    void jumpToLine(int line, double fraction, bool animate);

    bool mayLeave() override;

private:
    void buildBar();
    void buildSearchBar();
    void rebuildViewIndex();
    void renderLines();
    void refreshAnnotationCard();
    void onSearchTextChanged();
    void runSearch();
    void scrollToMatch(int index, bool animate = true);
    void nextMatch();
    void prevMatch();
    void toggleSearch();
    void showOutline();
    void editAnnotation();
    void toggleEditing();
    bool save();
    void copyText();
    QCoro::Task<void> printAsPdf();
    QCoro::Task<void> sharePdf();
    void showVersions();
    void updateCounter();
    void setEditing(bool on);

    ContentItem item_;
    std::optional<QString> highlight_;
    std::function<void()> onChanged_;
    QString text_;
    bool editing_ = false;
    bool unsaved_ = false;

    NoteViewIndex index_;
    QHash<QString, bool> linkExists_;
    NoteLinkTaps linkTaps_;
    QList<std::shared_ptr<TapRecognizer>> anchors_;
    std::optional<Annotation> annotation_;

    bool searchOpen_ = false;
    QList<qsizetype> matches_;
    int current_ = -1;
    qsizetype matchLength_ = 0;

    QVBoxLayout* layout_;
    AppBar* bar_ = nullptr;
    QWidget* searchBar_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QLabel* counter_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    ClockTimer* searchTimer_;
    QWidget* banner_ = nullptr;
    QVBoxLayout* annotationHost_;
    QTextBrowser* view_;
    QPlainTextEdit* editor_;
};

}  // namespace davo
