#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "pharmacy/pharmacy_data_needs.h"
#include "pharmacy/pharmacy_data_repository.h"

class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Eczane Verisi Yükle": choose the source (the ten files made from a backup, or Excel reports),
// pick the exports (all at once or one per row), and transfer them into the dataset store. Files
// are read and recognised on a worker when large; nothing is written before the transfer. Closes
// with true from "Analize dön".
class PharmacyDataImportScreen : public QWidget {
    Q_OBJECT
public:
    explicit PharmacyDataImportScreen(QWidget* parent = nullptr);

    bool backupSource() const { return backup_; }
    bool busy() const { return busy_; }
    const QList<PharmacyPick>& picks() const { return picked_; }
    std::optional<QString> result() const { return result_; }
    QDate periodStart() const { return from_; }
    QDate periodEnd() const { return to_; }

    void setSource(bool backup);
    // Opens the file dialog for several files and reads what was chosen; `only` is the row tapped.
    QCoro::Task<void> pick(std::optional<PharmacyDataNeed> only = std::nullopt);
    // Starts the transfer of the ready picks; it runs beside the window and goes on when the screen
    // is left.
    void apply();
    void pickDate(bool start);

Q_SIGNALS:
    // After each pick has been read (or the dialog was cancelled); tests and the benchmark wait on it.
    void pickFinished();

private:
    void build();
    void followTransfer();
    void transferDone(int saved, const std::optional<QString>& error);
    QWidget* step(int number, const QString& title, QWidget* content);
    QWidget* sourceStep();
    QWidget* filesStep(const QList<PharmacyDataset>& stored);
    QWidget* transferStep(const QList<PharmacyDataset>& stored);
    QWidget* needRow(const PharmacyDataNeed& need, const QList<PharmacyDataset>& stored);
    QWidget* otherStored(const QList<PharmacyDataset>& stored);
    void remove(const QList<PharmacyDataset>& datasets, const QString& label);
    const QList<PharmacyDataNeed>& needs() const;
    int readyCount() const;
    bool hasSales() const;
    const PharmacyPick* pickedFor(PharmacyDataKind kind) const;

    PharmacyDataRepository repository_;
    bool backup_ = true;
    QList<PharmacyPick> picked_;
    bool busy_ = false;
    std::optional<QString> result_;
    QDate from_;
    QDate to_;
    ScreenPage* page_;
    QVBoxLayout* column_;
};

}  // namespace davo
