#pragma once

#include <QPushButton>
#include <QString>

class QToolButton;

namespace davo {

// A rounded chip: an action (a tap), a choice or filter (checkable, shown filled when checked), or
// an entry that can be deleted (a small close button, key "chip-delete", that emits deleteRequested).
class Chip : public QPushButton {
    Q_OBJECT
public:
    explicit Chip(const QString& text, const QString& icon = {}, QWidget* parent = nullptr);

    void setDeletable(bool deletable);
    QToolButton* deleteButton() const { return delete_; }

Q_SIGNALS:
    void deleteRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString icon_;
    QToolButton* delete_ = nullptr;
};

}  // namespace davo
