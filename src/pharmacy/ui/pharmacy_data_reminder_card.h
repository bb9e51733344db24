#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace davo {

// The stale-data notice: "Eczane verisi N gün önce yüklendi — …" with "Bu ay hatırlatma" and
// "Veri yükle". Rebuilds on every change of the pharmacy data and takes no space while the data
// is fresh. Without `onOpenImport` "Veri yükle" pushes the import screen on the nearest navigator.
class PharmacyDataReminderCard : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyDataReminderCard(QWidget* parent = nullptr, std::function<void()> onOpenImport = {});

    void rebuild();

private:
    void openImport();

    std::function<void()> onOpenImport_;
    QVBoxLayout* layout_;
};

}  // namespace davo
