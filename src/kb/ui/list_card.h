#pragma once

#include <QColor>
#include <QFrame>
#include <functional>
#include <optional>

#include "kb/content_item.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace davo {

// The list tile of the browsing, quick-access and search screens: a round avatar with the icon,
// the title (a leading code shown apart in bold and the primary colour), an optional subtitle and
// detail, an optional trailing element. Rows with a position are striped.
class ListCard : public QFrame {
    Q_OBJECT
public:
    struct Content {
        QString icon;
        QColor accent;
        QString title;
        QString subtitle;
        QWidget* detail = nullptr;
        QWidget* trailing = nullptr;
        std::function<void()> onTap;
        std::optional<int> position;
        // A title in the muted colour, for a row that cannot be opened as it stands.
        bool muted = false;
    };
    explicit ListCard(const Content& content, QWidget* parent = nullptr);

    // Shows other content in the same card: a list that changes at each keystroke refills the
    // cards it has instead of making new ones. A detail or trailing widget other than the one
    // shown replaces it (the old one is retired); passing the one shown keeps it.
    void setContent(const Content& content);
    QWidget* detail() const { return detail_; }
    QWidget* trailing() const { return trailing_; }

    // The code shown apart, or none.
    QString codeText() const;
    QString titleText() const;
    // Marks the card the keyboard selected in a list whose focus stays elsewhere.
    void setSelected(bool selected);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onTap_;
    std::optional<int> position_;
    bool selected_ = false;
    QLabel* avatar_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QWidget* detail_ = nullptr;
    QWidget* trailing_ = nullptr;
    QHBoxLayout* row_ = nullptr;
    QHBoxLayout* titleRow_ = nullptr;
    QVBoxLayout* texts_ = nullptr;
};

// The heading of a section of list cards ("İçerikler", "Favoriler"), inset like the cards.
QWidget* listSectionHeader(const QString& title, QWidget* parent);

// The icon of an item by its kind: a document, a notes or a link icon.
QString contentTypeIcon(ContentType type);

// The background of a striped row: surface at even positions, the low container otherwise.
QColor stripeColor(std::optional<int> position);

}  // namespace davo
