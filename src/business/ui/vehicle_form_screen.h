#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/vehicle_repository.h"
#include "business/vehicle_type_repository.h"

class QCheckBox;
class QComboBox;

namespace davo {

class MoneyField;

class EntityFormScaffold;
class TextFormField;

// "Yeni Araç Kaydı" / "Aracı Düzenle": plate, type (with a way to add one on the spot), the three
// end dates with the inspection fee and the kasko premium (each with its switch for the general
// total), the present value, a toll tag note and the home-panel switch for all three reminders.
// Once saved it holds the stored vehicle, so saving again after a failed later step updates it.
class VehicleFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit VehicleFormScreen(const std::optional<Vehicle>& vehicle, QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<Vehicle>& record() const { return record_; }
    const QList<VehicleType>& types() const { return types_; }
    std::optional<QString> selectedTypeId() const;
    // Reads the types again and selects the one with that id, else the first one.
    void loadTypes(const std::optional<QString>& wantedId);
    QCoro::Task<void> addType();

private:
    std::optional<QString> precheck() const;
    void save();
    void showDependentFields();

    std::optional<Vehicle> record_;
    VehicleRepository repository_;
    QList<VehicleType> types_;
    std::optional<QDate> inspectionEnd_;
    std::optional<QDate> trafficEnd_;
    std::optional<QDate> kaskoEnd_;
    bool show_ = true;

    TextFormField* plate_;
    QComboBox* typeChoice_;
    MoneyField* inspectionFee_;
    QWidget* includeInspectionTile_;
    QCheckBox* includeInspection_ = nullptr;
    QCheckBox* hasKasko_ = nullptr;
    QWidget* kaskoBlock_;
    MoneyField* kaskoFee_;
    QWidget* includeKaskoTile_;
    QCheckBox* includeKasko_ = nullptr;
    MoneyField* value_;
    TextFormField* toll_;
    EntityFormScaffold* form_;
};

}  // namespace davo
