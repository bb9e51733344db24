#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

#include "pharmacy/parsed_pharmacy_file.h"

namespace davo {

// The transfer of picked exports into the dataset store, run beside the window: each file's record
// is made on a worker and written on the window's thread, one file after another, and the headline
// figures of the data are worked out (on a worker) once all are stored. It goes on when the import
// screen is left; `finished` says how it ended. One transfer at a time.
class PharmacyImportJob : public QObject {
    Q_OBJECT
public:
    struct File {
        ParsedPharmacyFile parsed;
        QString name;
    };

    static PharmacyImportJob& instance();

    bool running() const { return running_; }
    int saved() const { return saved_; }
    int total() const { return total_; }

    // Starts a transfer of the files in their order (the period only for the three sales kinds);
    // false when one is running.
    bool start(QList<File> files, const std::optional<QDateTime>& periodStart,
               const std::optional<QDateTime>& periodEnd);

Q_SIGNALS:
    void progressed(int saved, int total);
    // Once per transfer: how many files were stored, and the error that stopped it (none when all
    // were). Files stored before a failure stay stored.
    void finished(int saved, const std::optional<QString>& error);
    // After `finished`, once the figures of the stored data are kept (or could not be).
    void figuresKept();

private:
    QCoro::Task<void> run(QList<File> files, std::optional<QDateTime> periodStart,
                          std::optional<QDateTime> periodEnd);

    bool running_ = false;
    int saved_ = 0;
    int total_ = 0;
};

}  // namespace davo
