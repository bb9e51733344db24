#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include "utils/cell_table.h"

namespace davo {

// Text of a CSV export: UTF-8 (a leading byte-order mark dropped) when the bytes are valid
// UTF-8, otherwise Windows-1254, the Turkish code page older Windows programs write.
QString decodeCsvText(const QByteArray& bytes);

// The character of one Windows-1254 byte (U+FFFD for the five bytes the code page leaves out).
char16_t windows1254Char(quint8 byte);

// Rows of CSV text, split as readCsvRow (utils/csv_tokenizer.h) splits them at `delimiter`, a
// "\r\n" inside quotes kept as written.
// Every field stays a QString, untrimmed; rows whose fields are all empty are dropped.
CellTable decodeCsv(const QString& text, QChar delimiter);

// "," when the line holds more commas than semicolons, else ";".
QChar csvDelimiterOf(QStringView firstLine);

}  // namespace davo
