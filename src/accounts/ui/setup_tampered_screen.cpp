/*
 * Builds the page that tells the user the account store is empty although setup was done, and
 * offers a restore as the one action. The constructor lays out icon, headline, text and button in
 * the page's column and wires the button to openRestore. That method pushes the recovery screen
 * and, when it closes, asks UserRepository whether the store still counts as tampered before it
 * hands control back through the callback.
 */
#include "accounts/ui/setup_tampered_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/user_repository.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

SetupTamperedScreen::SetupTamperedScreen(std::function<void()> onRestored, QWidget* parent)
    : QWidget(parent), onRestored_(std::move(onRestored)) {
    setObjectName("setup-tampered-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(QStringLiteral("Hesap kutusu bulunamadı"), this, 20);
    outer->addWidget(page);
    auto* icon = new QLabel(page->body());
    icon->setPixmap(MaterialIcons::pixmap("gpp_maybe", currentTheme().scheme.error, 72));
    icon->setAlignment(Qt::AlignCenter);
    auto* headline =
        bodyText(QStringLiteral("Hesap kutusu bozulmuş ya da silinmiş görünüyor."), page->body());
    setRelativeFont(headline, {1.8, QFont::DemiBold});
    auto* text =
        bodyText(QStringLiteral("Bu cihazda daha önce kurulum yapılmış, ancak kullanıcı hesaplarının "
                                "tutulduğu dosya artık boş. Güvenlik gereği yeni bir yönetici hesabı "
                                "kurulmaz: son yedeğinizden geri yükleyin. Yedeğiniz yoksa uygulamayı "
                                "yeniden kurmadan önce durumu bildirin."),
                 page->body());
    auto* restore = new QPushButton(MaterialIcons::icon("restore", currentTheme().scheme.onPrimary),
                                    QStringLiteral("Yedekten geri yükle"), page->body());
    restore->setObjectName("setup-tampered-restore");
    setRole(restore, "filled");
    page->column()->addWidget(icon);
    page->column()->addWidget(headline);
    page->column()->addWidget(text);
    page->column()->addSpacing(12);
    page->column()->addWidget(restore);
    page->column()->addStretch(1);
    connect(restore, &QPushButton::clicked, this, &SetupTamperedScreen::openRestore);
}

void SetupTamperedScreen::openRestore() {
    Navigator* nav = Navigator::of(this);
    // Outside a navigator there is nothing to push onto, so the click has no effect.
    if (!nav) return;
    whenClosed(nav->push(ModuleScreens::make(QStringLiteral("backup-restore-recovery"))), this, [this] {
        // Closing the restore screen does not prove that a restore took place, so the state is
        // asked afresh. If the user backs out, setupTampered stays true and the callback is not
        // run.
        if (!UserRepository::setupTampered() && onRestored_) onRestored_();
    });
}

}  // namespace davo
