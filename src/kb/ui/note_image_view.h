#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace davo {

// The picture an image line names, fit to the available width with its caption below; a tap opens
// it full screen to pan and zoom. A missing or refused file shows "Resim bulunamadı: " and the path.
// The file is looked up once, when the element is first shown.
class NoteImage : public QWidget {
    Q_OBJECT
public:
    NoteImage(QString path, std::optional<QString> caption, QWidget* parent = nullptr);

    const std::optional<QString>& file() const { return file_; }
    bool resolved() const { return resolved_; }
    // The full-screen view's title: the caption, else "Görsel".
    QString viewerTitle() const;
    // Opens the full-screen view (what a tap does).
    void openViewer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void resolve();

    QString path_;
    std::optional<QString> caption_;
    std::optional<QString> file_;
    bool resolved_ = false;
    QPixmap pixmap_;
    QVBoxLayout* column_;
};

}  // namespace davo
