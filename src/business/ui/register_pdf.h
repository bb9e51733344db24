#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace davo {

// A register's PDF list: the table under `title` with the subtitle "Oluşturulma: " and today's
// date written out, handed to the system's print and share dialog as `fileName`. Failures reach
// the caller.
QCoro::Task<void> shareTablePdf(QStringList headers, QList<QStringList> rows, QString title,
                                QString fileName);

// "PDF oluşturulamadı: " and the error (home folder masked) in the snack bar of `screen`.
void showPdfFailure(QWidget* screen, const QString& error);

}  // namespace davo
