/*
 * Holds one file reference for a form and lets the user attach, remove and preview that file.
 * pick() and remove() alter attachment_, then changed() passes the current id to stored_ and
 * publishes the value the form compares, while paint() derives the widgets' look from attachment_,
 * busy_ and the theme. A picked file travels from a working copy into AttachmentStore, and from
 * there on the field works with its id. preview() goes the other way: it turns the reference into
 * a path on disk, then shows a picture on its own screen or leaves the file to the system.
 */
#include "business/ui/attachment_picker_field.h"

#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>

#include "business/attachment_store.h"
#include "business/file_storage.h"
#include "core/document_store.h"
#include "core/user_text.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/forms/stored_until_saved.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/unsaved_input.h"
#include "utils/mask_home_dir.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/link_opener.h"

namespace davo {

namespace {

// Zooms with the wheel around the pointer; dragging moves the picture.
class ZoomView : public QGraphicsView {
public:
    explicit ZoomView(QWidget* parent) : QGraphicsView(parent) {
        setDragMode(QGraphicsView::ScrollHandDrag);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        setFrameShape(QFrame::NoFrame);
        setBackgroundBrush(Qt::black);
        setStyleSheet(QStringLiteral("background: black;"));
    }

protected:
    // The steps 1.25 and 0.8 are inverses, so one turn in and one turn out restore the size. A
    // step that would leave the range 0.05 to 40 is dropped whole: at scale 35, zooming in would
    // give 43.75, so nothing happens. The base handler is not called, which keeps the wheel from
    // scrolling the view as well.
    void wheelEvent(QWheelEvent* event) override {
        const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        const double scale = transform().m11() * factor;
        if (scale < 0.05 || scale > 40) return;
        this->scale(factor, factor);
    }
    void showEvent(QShowEvent* event) override {
        QGraphicsView::showEvent(event);
        // Fitting waits for the first show because the viewport has its real size by then. The
        // flag keeps later shows from undoing the user's zoom.
        if (!fitted_ && scene()) {
            fitted_ = true;
            fitInView(scene()->sceneRect(), Qt::KeepAspectRatio);
            // fitInView() also enlarges: a 200 pixel wide picture in an 800 pixel wide view could
            // come out at scale 4. Such a picture goes back to its own size instead.
            if (transform().m11() > 1) resetTransform();
        }
    }

private:
    bool fitted_ = false;
};

const QString kMoved = QStringLiteral("Bu ek açılamıyor: dosya programın ek klasöründe değil.");
const QString kType = QStringLiteral("Bu dosya türü güvenlik nedeniyle açılamıyor.");

}  // namespace

AttachmentPickerField::AttachmentPickerField(const QString& buttonText, const AttachmentRef& attachment,
                                             const QString& kindFolder, bool imageOnly, OnChange onChange,
                                             QWidget* parent)
    : QWidget(parent),
      buttonText_(buttonText),
      attachment_(attachment),
      kindFolder_(kindFolder),
      imageOnly_(imageOnly),
      onChange_(std::move(onChange)) {
    setObjectName("ek-alani");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);

    panel_ = new QFrame(this);
    panel_->setObjectName("ek-panel");
    auto* row = new QHBoxLayout(panel_);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);
    thumbnail_ = new QToolButton(panel_);
    thumbnail_->setObjectName("ek-kucuk-resim");
    thumbnail_->setFixedSize(48, 48);
    thumbnail_->setIconSize(QSize(48, 48));
    thumbnail_->setAutoRaise(true);
    thumbnail_->setCursor(Qt::PointingHandCursor);
    connect(thumbnail_, &QToolButton::clicked, this, &AttachmentPickerField::preview);
    name_ = new ElidedLabel(QString(), panel_);
    name_->setObjectName("ek-ad");
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    name_->setMinimumWidth(40);
    previewButton_ = new QToolButton(panel_);
    previewButton_->setObjectName("ek-onizle");
    previewButton_->setToolTip(QStringLiteral("Önizle"));
    previewButton_->setAutoRaise(true);
    connect(previewButton_, &QToolButton::clicked, this, &AttachmentPickerField::preview);
    removeButton_ = new QToolButton(panel_);
    removeButton_->setObjectName("ek-kaldir");
    removeButton_->setToolTip(QStringLiteral("Kaldır"));
    removeButton_->setAutoRaise(true);
    connect(removeButton_, &QToolButton::clicked, this, &AttachmentPickerField::remove);
    row->addWidget(thumbnail_);
    row->addWidget(name_, 1);
    row->addWidget(previewButton_);
    row->addWidget(removeButton_);
    col->addWidget(panel_);

    upload_ = new QPushButton(this);
    upload_->setObjectName("ek-yukle");
    setRole(upload_, "outlined");
    connect(upload_, &QPushButton::clicked, this, &AttachmentPickerField::pick);
    col->addWidget(upload_, 0, Qt::AlignLeft);

    // Has to exist before the changed() call below, which uses stored_ at once; the pointer has no
    // initial value.
    stored_ = new StoredUntilSaved(this, [](const QString& id) { AttachmentStore::deleteQuietly(id); });
    changed();
    paint();
    // Icons and style sheets get their colours baked in when painted, so a theme change needs a
    // full repaint.
    whenThemeChanges(this, [this] { paint(); });
}

// Has to follow each change of attachment_, or the form would compare an outdated value. The id
// and the path are joined with a bar so that they cannot be confused: a stored file "a1" gives
// "a1|", a legacy path gives "|" and the path, and no attachment gives "|".
void AttachmentPickerField::changed() {
    stored_->setCurrent(attachment_.fileId);
    // What the form compares to tell whether anything changed.
    setProperty(UnsavedInput::kValueProperty, attachment_.fileId.value_or(QString()) + QLatin1Char('|') +
                                                  attachment_.path.value_or(QString()));
}

// The panel and the upload button exclude each other. Everything after the early return describes
// an attachment, so an empty field skips it and leaves the hidden panel's old name and thumbnail
// in place.
void AttachmentPickerField::paint() {
    const ColorScheme& s = currentTheme().scheme;
    const bool has = attachment_.hasAttachment();
    panel_->setVisible(has);
    upload_->setVisible(!has);
    upload_->setText(busy_ ? QStringLiteral("Ekleniyor…") : buttonText_);
    upload_->setIcon(MaterialIcons::icon(
        imageOnly_ ? QStringLiteral("photo_camera") : QStringLiteral("upload_file"), s.primary, 20));
    panel_->setStyleSheet(QStringLiteral("QFrame#ek-panel { background: %1; border-radius: 12px; }")
                              .arg(s.secondaryContainer.name()));
    previewButton_->setIcon(MaterialIcons::icon(QStringLiteral("visibility"), s.onSecondaryContainer, 22));
    removeButton_->setIcon(MaterialIcons::icon(QStringLiteral("close"), s.onSecondaryContainer, 22));
    if (!has) return;
    const QString shownName = attachment_.name.value_or(QString());
    name_->setText(shownName);
    name_->setToolTip(shownName);
    // A legacy file that is a picture shows itself; everything else an icon.
    QPixmap picture;
    // A file known just by its id gets an icon, since a thumbnail would mean writing it out of the
    // store on each repaint. The folder check comes before the reader touches the file.
    if (attachment_.path && isImagePath(*attachment_.path) && isInsideAttachmentFiles(*attachment_.path)) {
        QImageReader reader(*attachment_.path);
        reader.setScaledSize(QSize(96, 96));
        const QImage image = reader.read();
        // An unreadable or missing file leaves the pixmap null and so falls through to the icon
        // below.
        if (!image.isNull())
            picture = QPixmap::fromImage(image).scaled(48, 48, Qt::KeepAspectRatioByExpanding);
    }
    if (!picture.isNull()) {
        thumbnail_->setIcon(QIcon(picture));
        // Clears the coloured tile that an earlier paint with an icon may have set.
        thumbnail_->setStyleSheet(QString());
    } else {
        // The legacy path decides when there is one, otherwise the shown name. Any name that is
        // not a picture gets the PDF icon, whatever its type.
        const bool image = attachment_.path ? isImagePath(*attachment_.path) : isImagePath(shownName);
        thumbnail_->setIcon(MaterialIcons::icon(
            image ? QStringLiteral("image") : QStringLiteral("picture_as_pdf"), s.onPrimaryContainer, 28));
        thumbnail_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 8px; }")
                                      .arg(s.primaryContainer.name()));
    }
}

// busy_ is set before paint(), which reads it to choose the button's text.
void AttachmentPickerField::setBusy(bool busy) {
    busy_ = busy;
    upload_->setEnabled(!busy);
    paint();
}

// Both helpers return an empty result when there is nothing to attach, and the field then stays as
// it was. The slot is public, so the busy check is needed besides the disabled button.
void AttachmentPickerField::pick() {
    if (busy_) return;
    setBusy(true);
    // Declared outside the try block so that the handlers can still delete the working copy when
    // storing it throws.
    std::optional<StoredFile> copy;
    try {
        copy = imageOnly_ ? pickAndStoreImage(kindFolder_) : pickAndStoreDocument(kindFolder_);
        std::optional<QString> id;
        if (copy) id = AttachmentStore::putFile(copy->path, copy->name);
        if (copy) deleteStoredFileQuietly(copy->path);
        if (id) {
            attachment_.attach(*id, copy->name);
            // The new id is reported as stored before changed() makes it the current one.
            stored_->stored(*id);
            changed();
            if (onChange_) onChange_(std::make_pair(*id, copy->name));
        }
    } catch (const std::invalid_argument& e) {
        // The message of an invalid_argument is shown to the user as it is. Other failures get a
        // prefix and have the home folder masked, as their text may contain a path.
        if (copy) deleteStoredFileQuietly(copy->path);
        showSnackBar(this, userText(e));
    } catch (...) {
        if (copy) deleteStoredFileQuietly(copy->path);
        showSnackBar(this,
                     QStringLiteral("Dosya eklenemedi: ") + maskHomeDir(userText(std::current_exception())));
    }
    // Reached after success, an empty pick and failure alike, because both handlers swallow the
    // exception. Without it the button would stay disabled.
    setBusy(false);
}

// Drops the reference without deleting the file here, as the form may yet be left unsaved and its
// record still name that file.
void AttachmentPickerField::remove() {
    attachment_.clear();
    changed();
    paint();
    if (onChange_) onChange_(std::nullopt);
}

// The type is judged by the name of the file on disk, which is what the system will open, and not
// by the name shown in the panel.
void AttachmentPickerField::openInSystem(const QString& path) {
    if (!isOpenableDocumentType(QFileInfo(path).fileName())) return showSnackBar(this, kType);
    if (!LinkOpener::instance().openFile(path)) showSnackBar(this, QStringLiteral("Dosya açılamadı."));
}

void AttachmentPickerField::preview() {
    QString path;
    try {
        if (attachment_.path) {
            // Earlier versions kept their files in davo_files only; any other path is not opened.
            if (!isInsideAttachmentFiles(*attachment_.path)) return showSnackBar(this, kMoved);
            path = *attachment_.path;
        } else if (attachment_.fileId && !attachment_.fileId->isEmpty()) {
            // The store keeps content under an id, so the file is first written to the temporary
            // folder to get a path that can be opened.
            path =
                AttachmentStore::materialize(*attachment_.fileId, AppFolders::temporary(), attachment_.name);
        } else {
            return;
        }
    } catch (...) {
        return showSnackBar(this, maskHomeDir(userText(std::current_exception())));
    }
    // Either name may carry the picture's extension, so both are tried.
    if (isImagePath(path) || isImagePath(attachment_.name.value_or(QString()))) {
        const QImage image(path);
        // A picture the program cannot draw (HEIC) goes to the system like any document.
        if (!image.isNull()) {
            if (Navigator* nav = Navigator::of(this))
                nav->push(new ImagePreviewScreen(attachment_.name.value_or(buttonText_), image));
            return;
        }
    }
    openInSystem(path);
}

ImagePreviewScreen::ImagePreviewScreen(const QString& title, const QImage& image, QWidget* parent)
    : QWidget(parent) {
    setObjectName("ek-onizleme");
    // A plain QWidget fills its background from the palette when this is on; the black set below
    // depends on it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* bar = new AppBar(title, this);
    bar->setStyleSheet(QStringLiteral("background: black; color: white;"));
    col->addWidget(bar);
    auto* view = new ZoomView(this);
    view->setObjectName("ek-onizleme-resim");
    // QGraphicsView does not take ownership of its scene, so the view is made its parent and
    // deletes it.
    auto* scene = new QGraphicsScene(view);
    scene->addPixmap(QPixmap::fromImage(image))->setTransformationMode(Qt::SmoothTransformation);
    view->setScene(scene);
    col->addWidget(view, 1);
}

}  // namespace davo
