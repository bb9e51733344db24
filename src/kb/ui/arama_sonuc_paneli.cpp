#include "kb/ui/arama_sonuc_paneli.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kb/menu_search_controller.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/screen_page.h"

namespace davo {

AramaSonucPaneli::AramaSonucPaneli(MenuSearchController* controller, OpenMenu openMenu, OpenItem openItem,
                                   QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      openMenu_(std::move(openMenu)),
      openItem_(std::move(openItem)) {
    setObjectName("arama-sonuc-paneli");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    query_ = new QLabel(this);
    query_->setObjectName("arama-sorgu");
    query_->setTextFormat(Qt::PlainText);
    QFont f = query_->font();
    f.setBold(true);
    query_->setFont(f);
    auto* note =
        bodyText(QStringLiteral("Bilgi bankası araması henüz yapılmadı; menü, not ve içerik sonuçları bu "
                                "modülle gelecek."),
                 this);
    note->setObjectName("arama-hazir-degil");
    setRole(note, "muted");
    col->addWidget(query_);
    col->addWidget(note);
    col->addStretch(1);
    connect(controller_, &MenuSearchController::changed, this, &AramaSonucPaneli::refresh);
    refresh();
}

void AramaSonucPaneli::refresh() {
    query_->setText(QStringLiteral("Aranan: ") + controller_->query().trimmed());
}

}  // namespace davo
