#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The pharmacy faculties a member can name, in Turkish capitals and Turkish alphabetical order.
const QStringList& pharmacyFaculties();

// The list entry the text names: blanks trimmed and collapsed, compared in Turkish capitals.
std::optional<QString> canonicalPharmacyFaculty(const QString& text);

// Entries containing every word of the search text (Turkish capitals), in list order; all of
// them for a text without words.
QStringList searchPharmacyFaculties(const QString& query);

}  // namespace davo
