#include "pharmacy/ui/pharmacy_analysis_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pharmacy/ui/pharmacy_data_import_screen.h"
#include "pharmacy/ui/pharmacy_data_reminder_card.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/screen_page.h"

namespace davo {

PharmacyAnalysisScreen::PharmacyAnalysisScreen(QWidget* parent) : QWidget(parent) {
    setObjectName("pharmacy-analysis-screen");
    QVBoxLayout* col = ScreenPage::fill(this, QStringLiteral("Eczane Analizi"), 760);
    col->setSpacing(12);
    col->addWidget(new PharmacyDataReminderCard(this, [this] { openImport(); }));
    auto* note =
        bodyText(QStringLiteral("Analiz tabloları bu sürümde henüz yok. Botanik verilerinizi şimdiden "
                                "yükleyebilirsiniz; analiz geldiğinde bu verilerden hesaplanır."),
                 this);
    note->setObjectName("pharmacy-analysis-note");
    col->addWidget(note);
    auto* load = new QPushButton(QStringLiteral("Veri yükle"), this);
    load->setObjectName("pharmacy-analysis-load");
    setRole(load, "filled");
    load->setIcon(MaterialIcons::icon(QStringLiteral("upload_file"), currentTheme().scheme.onPrimary, 18));
    connect(load, &QPushButton::clicked, this, &PharmacyAnalysisScreen::openImport);
    col->addWidget(load, 0, Qt::AlignLeft);
    col->addStretch(1);
}

void PharmacyAnalysisScreen::openImport() {
    if (Navigator* nav = Navigator::of(this)) nav->push(new PharmacyDataImportScreen);
}

}  // namespace davo
