#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

namespace davo {

// A typed date read against a range: the date, or the Turkish message that says what is wrong.
struct TypedDate {
    std::optional<QDate> date;
    QString error;
};
// Reads "gg.aa.yyyy" between first and last (an invalid bound means no limit).
TypedDate readTypedDate(const QString& text, const QDate& first = QDate(), const QDate& last = QDate());

// The one date picker of the program: a month calendar in Turkish limited to [first, last]
// (an invalid bound means no limit) under a field where the date can be typed as "gg.aa.yyyy".
// "Vazgeç" or closing gives none; the confirming button (by default "Seç") or Enter gives the
// date, and a typed text that is not a date in range keeps the picker open with its message.
std::optional<QDate> pickDate(QWidget* context, const QDate& initial, const QDate& first = QDate(),
                              const QDate& last = QDate(),
                              const QString& title = QStringLiteral("Tarih seçin"),
                              const QString& confirmText = QStringLiteral("Seç"));

}  // namespace davo
