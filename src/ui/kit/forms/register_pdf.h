#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace davo {

// A register's PDF list: the table of `rows()` under `headers` and `title`, with the subtitle
// "Oluşturulma: " and today's date written out, handed to the system's print and share dialog as
// `fileName`. `rows` runs at once (a failed read counts as a failure). A failure is shown as
// "PDF oluşturulamadı: " and the error (home folder masked) in the snack bar of `screen`, while
// the screen is still there.
QCoro::Task<void> exportRegisterPdf(QWidget* screen, QStringList headers,
                                    std::function<QList<QStringList>()> rows, QString title,
                                    QString fileName);

}  // namespace davo
