#pragma once

#include <QToolButton>

namespace davo {

// The star of a menu or item reference ("m:…", "i:…"): filled amber while it is a favourite.
// Pressing it toggles the favourite and confirms on the snack bar.
class FavoriteButton : public QToolButton {
    Q_OBJECT
public:
    explicit FavoriteButton(const QString& ref, QWidget* parent = nullptr);
    bool isFavorite() const { return favorite_; }

private:
    void toggle();
    void paint();
    QString ref_;
    bool favorite_ = false;
};

}  // namespace davo
