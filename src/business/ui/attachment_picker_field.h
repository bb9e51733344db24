#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

#include "core/register_record.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace davo {

class StoredUntilSaved;

// The attached file of a record form: with an attachment a panel with a thumbnail, the name,
// "Önizle" and "Kaldır"; without one a button with the given text that picks a file, stores it in
// the attachment store and deletes the working copy again. A refused file (empty, too large,
// unreadable) is told in a snack bar and nothing is attached. onChange gets (id, name) of a newly
// stored file, or none after "Kaldır". An attached or removed file is a change of the form's input;
// a file this field stored that the form does not save (left unsaved, or replaced before saving)
// leaves the store again, while what a saved record names always stays.
class AttachmentPickerField : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const std::optional<std::pair<QString, QString>>&)>;

    AttachmentPickerField(const QString& buttonText, const AttachmentRef& attachment,
                          const QString& kindFolder, bool imageOnly, OnChange onChange,
                          QWidget* parent = nullptr);

    const AttachmentRef& attachment() const { return attachment_; }
    bool isBusy() const { return busy_; }

public Q_SLOTS:
    void pick();
    void remove();
    void preview();

private:
    void paint();
    void setBusy(bool busy);
    void changed();
    void openInSystem(const QString& path);

    QString buttonText_;
    AttachmentRef attachment_;
    QString kindFolder_;
    bool imageOnly_;
    OnChange onChange_;
    bool busy_ = false;
    StoredUntilSaved* stored_;

    QWidget* panel_;
    QToolButton* thumbnail_;
    QLabel* name_;
    QToolButton* previewButton_;
    QToolButton* removeButton_;
    QPushButton* upload_;
};

// A picture on black that can be zoomed (wheel, +/-) and moved by dragging; the title bar is black
// with white text.
class ImagePreviewScreen : public QWidget {
    Q_OBJECT
public:
    ImagePreviewScreen(const QString& title, const QImage& image, QWidget* parent = nullptr);
};

}  // namespace davo
