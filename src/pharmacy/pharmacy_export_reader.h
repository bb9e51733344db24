#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <utility>

#include "pharmacy/parsed_pharmacy_file.h"
#include "pharmacy/pharmacy_data.h"
#include "utils/cell_table.h"

namespace davo {

// An export could not be imported; the message is for the user and shown unchanged.
class PharmacyImportException : public std::runtime_error {
public:
    explicit PharmacyImportException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// Turns an export (compound-file .xls, .xlsx, or .csv/.txt) into a table. The content decides
// the reader where it can: a compound file is read as .xls and "PK" as .xlsx whatever the name.
CellTable readPharmacyTable(const QByteArray& bytes, const QString& fileName);

// Finds the header row among the first ten rows, recognises the kind and parses the rows below.
ParsedPharmacyFile parseBotanikRows(const CellTable& table);

// readPharmacyTable and parseBotanikRows in one go, with the same rows and failures. CSV and
// .xlsx files go into typed rows one row at a time, never held as a table of cells; an .xls file
// is read through its (bounded) table.
ParsedPharmacyFile readPharmacyFile(const QByteArray& bytes, const QString& fileName);

// Folded header key: Turkish letters without marks, lower-case ASCII letters, digits and "-"
// only ("Ürün Adı" -> "urunadi", "Kâr" -> "kar", "2024-01" stays).
QString normalizeHeader(const QVariant& cell);

// The kind whose header keys are all present, first rule first; none when no rule matches.
std::optional<PharmacyDataKind> kindOf(const QSet<QString>& keys);

// The rows of `rows` from `from` on (the rows below the header), read by the column parser of
// `kind`.
ParsedPharmacyFile parseKindRows(PharmacyDataKind kind, const QStringList& headerKeys, const CellTable& rows,
                                 qsizetype from = 0);

// Lenient cell readers of the column parsers.
QString textOf(const QVariant& cell);
double numOf(const QVariant& cell);
std::optional<QDateTime> dateOf(const QVariant& cell);

}  // namespace davo
