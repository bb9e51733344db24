#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

namespace davo {

// A month calendar in Turkish, limited to [first, last] (an invalid bound means no limit).
// The confirming button ("Tamam") gives the chosen date; the cancelling one ("İptal") or closing
// gives none.
std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first = QDate(),
                              const QDate& last = QDate(),
                              const QString& title = QStringLiteral("Tarih seçin"),
                              const QString& cancelText = QStringLiteral("İptal"),
                              const QString& confirmText = QStringLiteral("Tamam"));

}  // namespace davo
