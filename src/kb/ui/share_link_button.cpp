/*
 * Copies the share link of a reference to the clipboard, from a tool button or any other caller,
 * and confirms it in a snack bar.
 */
#include "kb/ui/share_link_button.h"

#include <QClipboard>
#include <QGuiApplication>

#include "kb/deep_link.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/snack_bar_host.h"

namespace davo {

void copyShareLink(QWidget* context, const QString& ref) {
    SnackBarHost* host = SnackBarHost::of(context);
    QGuiApplication::clipboard()->setText(DeepLink::shareUrl(ref));
    // The link is already copied here; without a host only the confirmation is left out.
    if (!host) return;
    host->hideCurrent();
    host->show(QStringLiteral("Bağlantı kopyalandı"), 2000);
}

ShareLinkButton::ShareLinkButton(const QString& ref, QWidget* parent) : QToolButton(parent) {
    setObjectName("baglanti-kopyala");
    setAutoRaise(true);
    setIconSize(QSize(22, 22));
    setProperty("iconName", QStringLiteral("link"));
    setIcon(MaterialIcons::icon(QStringLiteral("link"), currentTheme().appBarForeground, 22));
    setToolTip(QStringLiteral("Bağlantıyı kopyala"));
    // The reference is captured by value, as the constructor's argument may be gone by the first
    // click.
    connect(this, &QToolButton::clicked, this, [this, ref] { copyShareLink(this, ref); });
}

}  // namespace davo
