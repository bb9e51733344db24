#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>

#include "kb/annotation.h"

class QLineEdit;
class QVBoxLayout;

namespace davo {

// The card above a note's text (key "serh-karti"); a tap runs `onTap`.
class AnnotationCard : public QFrame {
    Q_OBJECT
public:
    AnnotationCard(const Annotation& annotation, std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
};

// What the editor sheet came to: `changed` false when the user cancelled or closed it; otherwise
// the annotation from now on (none after removing it or saving a blank text).
struct AnnotationEditorResult {
    bool changed = false;
    std::optional<Annotation> annotation;
};

// The sheet "Şerhim": field "serh-alani", "Sil" ("serh-sil", only with an annotation), "Vazgeç"
// and "Kaydet" ("serh-kaydet"). A failed save or removal keeps the sheet open with a snack bar.
// While the personal boxes stand by the sheet says annotations are locked and offers no save.
AnnotationEditorResult showAnnotationEditor(QWidget* context, const QString& contentId,
                                            const QString& contentTitle,
                                            const std::optional<Annotation>& existing);

// "Şerhlerim": every annotation of the logged-in account with a search field ("serh-arama").
class AnnotationsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationsScreen(QWidget* parent = nullptr);
    void reload();

private:
    void fill();
    void open(const Annotation& annotation);

    QLineEdit* search_;
    QVBoxLayout* list_;
    QList<Annotation> items_;
};

}  // namespace davo
