/*
 * Builds the terms-of-use page: a heading row, the paragraphs from paragraphs() and the version of
 * the text, stacked in the column of a ScreenPage. The acceptance callback given to the
 * constructor decides the form of the page. When it is set, an accept button is added below the
 * page, and a click first stores the acceptance and then runs the callback. When it is empty, the
 * page is for reading and nothing is stored.
 */
#include "app/ui/shell/disclaimer_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/disclaimer.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"

namespace davo {

QStringList DisclaimerScreen::paragraphs() {
    // Each list entry becomes one label in the constructor's loop. The adjacent literals inside an
    // entry are joined without a separator, so the space at the end of a piece is what keeps two
    // words apart.
    return {
        QStringLiteral(
            "DAVO, eczacılar için hazırlanmış bir mesleki referans ve kayıt uygulamasıdır. İçerdiği "
            "bilgiler (ilaç etkileşimleri, doz ve laboratuvar bilgileri, mevzuat özetleri, "
            "hesaplayıcılar) bilgilendirme amaçlıdır; klinik karar, tıbbi tavsiye ya da hukuki görüş "
            "yerine geçmez."),
        QStringLiteral(
            "Her içerik kaynağıyla birlikte sunulur ve doğrulama durumu (resmî, derleme, doğrulanmadı, "
            "taslak) kartında gösterilir. Nihai karar için güncel prospektüs, resmî mevzuat metni ve "
            "hekimle iş birliği esastır. Mevzuat ve listeler (SUT, EK-4 vb.) sık değişir; uygulama "
            "içindeki tarihi kontrol ediniz."),
        QStringLiteral("Hesaplayıcılar (doz, beslenme, büyüme eğrisi, majistral vb.) girilen değerlere göre "
                       "referans sonuç üretir; sonuçlar hastaya uygulanmadan önce mesleki değerlendirmeden "
                       "geçirilmelidir."),
        QStringLiteral(
            "Kişisel modüllerde (Vazed Orivuzu / Hayatım) girdiğiniz veriler yalnız bu cihazda, şifreli "
            "saklanır; hasta ve mali kayıt içeren yedekler parolasız alınamaz. Uygulama geliştiricileri "
            "bu verilere erişemez. Yedeklerinizi güvenli bir yerde tutmak sizin sorumluluğunuzdadır."),
        QStringLiteral(
            "Uygulamadaki bilgilerin kullanımından doğacak sonuçlardan kullanıcı sorumludur. Hatalı ya "
            "da güncelliğini yitirmiş bir içerik fark ederseniz lütfen içerik kartındaki \"Geri "
            "bildirim\" ile bildiriniz."),
    };
}

DisclaimerScreen::DisclaimerScreen(std::function<void()> onAccepted, QWidget* parent)
    : QWidget(parent), onAccepted_(std::move(onAccepted)) {
    setObjectName("disclaimer-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The page takes all the stretch of the outer layout, which leaves the accept row, if there is
    // one, at its natural height along the bottom edge.
    auto* page = new ScreenPage(QStringLiteral("Kullanım Koşulları"), this, 20);
    outer->addWidget(page, 1);

    auto* headRow = new QHBoxLayout();
    auto* icon = new QLabel(page->body());
    icon->setPixmap(MaterialIcons::pixmap("info_outline", currentTheme().scheme.primary, 24));
    auto* heading = new QLabel(QStringLiteral("Sorumluluk bildirimi"), page->body());
    setRelativeFont(heading, {1.2, QFont::Bold});
    headRow->addWidget(icon);
    headRow->addWidget(heading, 1);
    page->column()->addLayout(headRow);
    for (const QString& text : paragraphs()) {
        auto* p = bodyText(text, page->body(), 14, 1.45);
        p->setTextInteractionFlags(Qt::TextSelectableByMouse);
        page->column()->addWidget(p);
    }
    auto* version = bodyText(QStringLiteral("Metin sürümü %1").arg(kDisclaimerVersion), page->body(), 12);
    version->setObjectName("disclaimer-version");
    setRole(version, "muted");
    page->column()->addWidget(version);
    // Takes up the spare height, so that short content stays at the top instead of spreading out.
    page->column()->addStretch(1);

    // An empty std::function tests false, which is how the default argument yields the page
    // without a button.
    if (onAccepted_) {
        auto* accept = new QPushButton(QStringLiteral("Okudum, kabul ediyorum"), this);
        accept->setObjectName("disclaimer-accept");
        setRole(accept, "filled");
        auto* row = new QVBoxLayout();
        row->setContentsMargins(20, 8, 20, 16);
        row->addWidget(accept);
        outer->addLayout(row);
        connect(accept, &QPushButton::clicked, this, [this] {
            // Without a stored acceptance the terms come back at the next start.
            if (!guardedWrite(this, [] { markDisclaimerAccepted(); })) return;
            // Keep this as the last step: the callback may close or replace this screen, so
            // nothing after it should touch the members.
            if (onAccepted_) onAccepted_();
        });
    }
}

}  // namespace davo
