#pragma once

#include <QWidget>

namespace davo {

// "Eczane Analizi" until the analysis itself lands: the stale-data notice, what is stored, and
// "Veri yükle" to the import screen. Claims no figures.
class PharmacyAnalysisScreen : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyAnalysisScreen(QWidget* parent = nullptr);

    void openImport();
};

}  // namespace davo
