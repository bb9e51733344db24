/*
 * Lists the stored design notes as cards and lets the user change the status of each. The
 * repository is the single source: the screen keeps no copy of the notes, and reload() throws the
 * cards away and builds them anew from it. That happens at construction, whenever the repository
 * reports a change, and after a failed status update.
 */
#include "feedback/ui/tasarim_notlari_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app_version.h"
#include "core/user_text.h"
#include "feedback/tasarim_notu.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/tr_date.h"

namespace davo {

TasarimNotlariScreen::TasarimNotlariScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("tasarim-notlari-screen");
    page_ = new ScreenPage(QStringLiteral("Tasarım Geri Bildirimleri"), this, 16, 820);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page_);
    list_ = new QVBoxLayout();
    list_->setSpacing(8);
    page_->column()->addLayout(list_);
    // The stretch takes the spare height, so a few cards stay at the top instead of spreading out.
    page_->column()->addStretch(1);
    connect(&TasarimNotuRepository::instance(), &TasarimNotuRepository::changed, this,
            &TasarimNotlariScreen::reload);
    reload();
}

// Clearing comes first, so the cards or the empty-list text of the previous run don't pile up.
void TasarimNotlariScreen::reload() {
    clearLayout(list_);
    const QList<TasarimNotu> notes = TasarimNotuRepository::instance().all();
    if (notes.isEmpty()) {
        auto* none =
            bodyText(QStringLiteral("Bu cihazda henüz tasarım notu yok. Ekranların altındaki sarı şeritten "
                                    "yazılır."),
                     page_->body());
        none->setObjectName("tasarim-notlari-bos");
        list_->addWidget(none);
        return;
    }
    for (const TasarimNotu& n : notes) {
        QFrame* card = kit::card(page_->body(), QStringLiteral("tasarim-notu-") + n.kod());
        auto* col = new QVBoxLayout(card);
        col->setContentsMargins(14, 10, 14, 10);
        col->setSpacing(4);
        auto* head = new QHBoxLayout();
        auto* title = new QLabel(n.kod() + QStringLiteral(" · ") + n.turAdi() + QStringLiteral(" · ") +
                                     (n.ekran.isEmpty() ? QStringLiteral("ekran belirtilmedi") : n.ekran),
                                 card);
        title->setObjectName("tasarim-notu-baslik");
        setRelativeFont(title, {1.0, QFont::Bold});
        auto* status = new QComboBox(card);
        status->setObjectName(QStringLiteral("tasarim-notu-durum-") + n.kod());
        // The label is for display, while the raw status travels as item data; the handler below
        // reads that data back and never parses the label.
        for (const QString& d : TasarimNotu::durumlar()) status->addItem(TasarimNotu::durumEtiketi(d), d);
        const int current = TasarimNotu::durumlar().indexOf(n.durum);
        // A status outside the known list is appended as an extra choice, so it is shown as stored
        // instead of as some other status. With three known statuses the extra one gets index 3,
        // which is count() - 1.
        if (current < 0) status->addItem(n.durum, n.durum);
        status->setCurrentIndex(current < 0 ? status->count() - 1 : current);
        // The handler runs long after the loop's note is gone, so it captures its own copy of the
        // id.
        const QString id = n.id;
        // activated fires only on a choice by the user, so the setCurrentIndex() above doesn't
        // write to the repository.
        connect(status, &QComboBox::activated, this, [this, status, id] {
            try {
                const QString durum = status->currentData().toString();
                // A note marked done here is done in the running version.
                TasarimNotuRepository::instance().durumGuncelle(
                    id, durum,
                    durum == QLatin1String("yapildi") ? std::optional(appVersion()) : std::nullopt);
            } catch (const std::exception& e) {
                showSnackBar(this, userText(e));
                // The combo box already shows the refused choice; rebuilding the cards brings back
                // the stored status.
                reload();
            }
        });
        head->addWidget(title, 1);
        head->addWidget(status);
        col->addLayout(head);
        auto* text = bodyText(n.metin, card);
        text->setObjectName("tasarim-notu-metin");
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        col->addWidget(text);
        // Date and version are in every card, the other parts only when the note has them, so the
        // joined line has no empty gaps.
        QStringList meta{formatDateTimeShort(n.createdAt), QStringLiteral("Sürüm ") + n.surum};
        if (n.yapildiSurum) meta << QStringLiteral("yapıldığı sürüm ") + *n.yapildiSurum;
        if (n.kullanici && !n.kullanici->isEmpty()) meta << *n.kullanici;
        if (n.goruntuVar) meta << QStringLiteral("ekran görüntüsü var");
        auto* info = new QLabel(meta.join(QStringLiteral(" · ")), card);
        info->setObjectName("tasarim-notu-bilgi");
        setRole(info, "muted");
        setRelativeFont(info, {0.85});
        col->addWidget(info);
        list_->addWidget(card);
    }
}

}  // namespace davo
