#pragma once

#include <qcoro/qcorotask.h>

#include <QFrame>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "kb/content_item.h"
#include "kb/note_format.h"
#include "kb/note_links.h"

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace davo {

class AppBar;

// A long field value shown at most 150 pixels high and faded towards the bottom, with
// "Tamamını göster" to unfold it and "Kısalt" to fold it again ("lab-fold-toggle").
class FoldedValue : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFoldedHeight = 150;
    FoldedValue(QWidget* content, QWidget* parent = nullptr);

    bool isFolded() const { return folded_; }
    void setFolded(bool folded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* clip_;
    QWidget* content_;
    QWidget* fade_;
    QToolButton* toggle_;
    bool folded_ = true;
};

// A labelled-field note ("§§LAB§§") as framed fields ("lab-segment-" and the position) under its
// provenance banner, the attached document ("attached-document") and a court decision's brief:
// headings, paragraphs with lead terms, note links, images, tables formed from regular values
// and long values folded, with the given words highlighted and the list opened at their first
// match. The bar copies, prints, shares and sends feedback about the note.
class LabParamViewScreen : public QWidget {
    Q_OBJECT
public:
    LabParamViewScreen(ContentItem item, QStringList highlight, QWidget* parent = nullptr);
    ~LabParamViewScreen() override;

    const QList<LabelledField>& fields() const { return fields_; }
    bool hasTables() const { return hasTables_; }
    bool tableView() const { return tableView_; }
    // The segment the list opened at.
    int startSegment() const { return start_; }
    QScrollArea* list() const { return scroll_; }
    // The frame of the segment at `position`, as now shown.
    QWidget* segmentFrame(int position) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildBar();
    void buildList();
    QWidget* fieldSegment(const LabelledField& field, int position, QWidget* parent);
    QWidget* textBlock(const QStringList& lines, const QString& keyPrefix, QWidget* parent);
    QWidget* attachedDocumentBar();
    void scrollToStart();
    void copyText();
    // Prints the PDF, or offers it to be saved and opened ("share").
    QCoro::Task<void> outputPdf(bool share);

    ContentItem item_;
    QStringList words_;
    QString text_;
    QList<LabelledField> fields_;
    bool hasTables_ = false;
    bool tableView_ = true;
    int start_ = 0;
    bool scrolled_ = false;
    NoteLinkTaps linkTaps_;
    QList<std::shared_ptr<TapRecognizer>> anchors_;

    QVBoxLayout* layout_;
    AppBar* bar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* segments_ = nullptr;
    QList<QWidget*> frames_;
};

}  // namespace davo
