#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The built-in reference tables of the drug card are "|"-separated text, one row a line.
// The text of a table shipped as a Qt resource under ":/drugs/"; empty when it is missing.
QString builtInTable(const QString& fileName);
// The rows of a table: lines that are not blank, each split on "|" (not trimmed).
QList<QStringList> tableRows(const QString& text);
// A table that holds only part of its source says so in its first line, which starts with
// "Kısmi tablo" and has no column; that line (trimmed), or none for a complete table.
std::optional<QString> partialTableNote(const QString& text);

}  // namespace davo
