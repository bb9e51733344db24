#pragma once

#include <QToolButton>

namespace davo {

// Puts the web-edition link of the reference on the clipboard and confirms "Bağlantı kopyalandı"
// (a confirmation already on screen is replaced, not queued).
void copyShareLink(QWidget* context, const QString& ref);

// The link button of the app bars (key "baglanti-kopyala").
class ShareLinkButton : public QToolButton {
    Q_OBJECT
public:
    explicit ShareLinkButton(const QString& ref, QWidget* parent = nullptr);
};

}  // namespace davo
