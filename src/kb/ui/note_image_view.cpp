/*
 * Shows a note's picture within the page and, on a tap, in a full-screen view. Nothing is looked
 * up until showEvent first fires; resolve then turns the path into a file and fills the column
 * with either a missing-file label or a FitImage and its caption. FitImage and openViewer use the
 * one loaded pixmap, so opening the viewer does not read the file again. ZoomView keeps a running
 * zoom factor of its own, against which each wheel step is limited.
 */
#include "kb/ui/note_image_view.h"

#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "kb/note_image.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"

namespace davo {

namespace {

// The picture drawn at the full width, aspect kept, on white with rounded corners.
class FitImage : public QWidget {
public:
    FitImage(QPixmap pixmap, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), pixmap_(std::move(pixmap)), onTap_(std::move(onTap)) {
        setObjectName("note-image-picture");
        setCursor(Qt::PointingHandCursor);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    // A 400 by 300 picture given 200 pixels of width asks for 200 * 300 / 400 = 150 of height. A
    // picture that failed to load asks for none, which also avoids a division by zero.
    int heightForWidth(int w) const override {
        if (pixmap_.isNull() || pixmap_.width() == 0) return 0;
        return int(double(w) * pixmap_.height() / pixmap_.width());
    }
    QSize sizeHint() const override { return {pixmap_.width(), pixmap_.height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(rect(), 8, 8);
        // Set before both the white ground and the picture are drawn, so the corners are cut from
        // both and transparent parts show white.
        p.setClipPath(clip);
        p.fillRect(rect(), Qt::white);
        const QSize size = pixmap_.size().scaled(this->size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(QPoint((width() - size.width()) / 2, 0), size), pixmap_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onTap_) onTap_();
    }

private:
    QPixmap pixmap_;
    std::function<void()> onTap_;
};

// Pans by dragging and zooms with the wheel between half and eight times.
class ZoomView : public QGraphicsView {
public:
    explicit ZoomView(const QPixmap& pixmap, QWidget* parent) : QGraphicsView(parent) {
        setObjectName("note-image-zoom");
        // setScene does not pass ownership to the view, so the scene gets the view as its parent
        // and is deleted with it.
        setScene(new QGraphicsScene(this));
        auto* item = scene()->addPixmap(pixmap);
        item->setTransformationMode(Qt::SmoothTransformation);
        setDragMode(QGraphicsView::ScrollHandDrag);
        setBackgroundBrush(Qt::white);
        setAlignment(Qt::AlignCenter);
        setFrameShape(QFrame::NoFrame);
    }
    double zoom() const { return zoom_; }

protected:
    void wheelEvent(QWheelEvent* e) override {
        const double factor = e->angleDelta().y() > 0 ? 1.15 : 1 / 1.15;
        // The limit applies to the total zoom, while scale multiplies the current transform and so
        // gets only the ratio of new to old. At 7.5 a step up gives 8.625, cut to 8, and scale
        // receives 8 / 7.5, about 1.067.
        const double next = std::clamp(zoom_ * factor, 0.5, 8.0);
        scale(next / zoom_, next / zoom_);
        zoom_ = next;
    }

private:
    double zoom_ = 1.0;
};

}  // namespace

NoteImage::NoteImage(QString path, std::optional<QString> caption, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), caption_(std::move(caption)) {
    setObjectName("note-image");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(4);
    // Until resolve runs there are no children to give the widget a height, so this keeps some
    // room for it in the page; resolve lifts it again.
    setMinimumHeight(80);
}

QString NoteImage::viewerTitle() const {
    return caption_ ? *caption_ : QStringLiteral("Görsel");
}

void NoteImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!resolved_) resolve();
}

void NoteImage::resolve() {
    // Set before the lookup, so a later show does not look again even when the file was missing.
    resolved_ = true;
    setMinimumHeight(0);
    file_ = resolveNoteImage(path_);
    if (file_) pixmap_.load(*file_);
    const QColor muted = currentTheme().scheme.outline;
    if (!file_) {
        auto* missing = new QLabel(noteImageMissingText(path_), this);
        missing->setObjectName("note-image-missing");
        missing->setWordWrap(true);
        kit::setTextColor(missing, muted);
        setRelativeFont(missing, {13.0 / 14.0});
        column_->addWidget(missing);
        return;
    }
    column_->addWidget(new FitImage(
        pixmap_, [this] { openViewer(); }, this));
    if (caption_ && !caption_->trimmed().isEmpty()) {
        auto* caption = new QLabel(*caption_, this);
        caption->setObjectName("note-image-caption");
        caption->setAlignment(Qt::AlignCenter);
        caption->setWordWrap(true);
        kit::setTextColor(caption, muted);
        setRelativeFont(caption, {12.5 / 14.0});
        column_->addWidget(caption);
    }
}

void NoteImage::openViewer() {
    // A file that was found but could not be decoded leaves a null pixmap, and then there is
    // nothing to zoom.
    if (pixmap_.isNull()) return;
    DialogFrame dialog(this, viewerTitle());
    dialog.setObjectName("note-image-viewer");
    dialog.setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    dialog.content()->addWidget(new ZoomView(pixmap_, &dialog), 1);
    dialog.addFilledButton(QStringLiteral("Kapat"));
    if (QWidget* w = window()) dialog.resize(w->size());
    DialogSeam::exec(dialog);
}

}  // namespace davo
