#pragma once

#include <QFrame>
#include <QList>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace davo {

// The bar at the top of a screen: a back arrow while the screen can be popped from its
// navigator, the title in the middle and the screen's own buttons at the end.
class AppBar : public QFrame {
    Q_OBJECT
public:
    explicit AppBar(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void addAction(QWidget* action);
    // An icon button for the bar, with tooltip and object name.
    QToolButton* addIconButton(const QString& iconName, const QString& tooltip, const QString& key);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paintIcons();

    QLabel* title_;
    QToolButton* back_;
    QHBoxLayout* actions_;
};

}  // namespace davo
