#pragma once

#include <QColor>
#include <QFrame>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QStackedWidget;
class QVBoxLayout;

namespace davo {

// One row of a register list: a card with a round avatar holding the kind's icon (or a coloured
// bar along the left edge), a bold title, detail lines and, at the right, a column of trailing
// elements (a status chip, a check button, the row menu). Pressing the card (mouse, Enter or
// space) runs onTap.
class RegisterCard : public QFrame {
    Q_OBJECT
public:
    RegisterCard(const QString& key, std::function<void()> onTap, QWidget* parent = nullptr);

    // The round avatar with the icon; `color` overrides the theme's container colours.
    void setAvatar(const QString& icon, std::optional<QColor> color = std::nullopt);
    // A bar of this colour along the left edge in place of the avatar.
    void setEdgeColor(const QColor& color);
    QLabel* setTitle(const QString& text);
    // The row holding the title; further elements (a second bold text, a badge) go after it.
    QHBoxLayout* titleRow() const { return titleRow_; }
    QLabel* addLine(const QString& text, const QString& key, const char* role = "muted");
    void addTrailing(QWidget* widget);
    // What pressing the card does (run on the next turn of the event loop).
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintAvatar();

    std::function<void()> onTap_;
    QFrame* edge_;
    QLabel* avatar_;
    QString icon_;
    std::optional<QColor> avatarColor_;
    QHBoxLayout* titleRow_;
    QVBoxLayout* texts_;
    QVBoxLayout* trailing_;
};

// The check button of a payment's card: an empty circle with the tooltip "Ödedim" while unpaid,
// a filled green check with "Ödenmedi olarak işaretle" once paid.
QToolButton* paidCheckButton(bool isPaid, const QString& key, QWidget* parent);

// A scrolling column of cards added as the next page of `pages` (a tab's page), with room at
// the bottom for the add button; the scroll area carries `key`.
QVBoxLayout* addCardColumnPage(QStackedWidget* pages, const QString& key);
// The centred muted line of a list without rows.
QLabel* emptyListText(const QString& text, const QString& key, QWidget* parent);

}  // namespace davo
