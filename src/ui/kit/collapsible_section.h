#pragma once

#include <QWidget>

class QLabel;
class QAbstractButton;
class QVBoxLayout;

namespace davo {

// A titled section whose content folds away; closed at first. The header row (a chevron, the
// title and an optional subtitle) opens and closes it. The section takes `key` as its object
// name and its header `key` + "-header".
class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleSection(const QString& key, const QString& title, const QString& subtitle = {},
                       QWidget* parent = nullptr);

    // Where the folded content goes.
    QVBoxLayout* content() const { return content_; }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);

private:
    void restyle();

    bool expanded_ = false;
    QAbstractButton* header_;
    QLabel* chevron_;
    QLabel* title_;
    QLabel* subtitle_ = nullptr;
    QWidget* body_;
    QVBoxLayout* content_;
};

}  // namespace davo
