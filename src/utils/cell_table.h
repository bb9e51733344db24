#pragma once

#include <QList>
#include <QVariant>

namespace davo {

// A sheet or CSV file as plain rows. A cell is a QString, a qint64, a double or an invalid
// QVariant for "no value"; rows may differ in length.
using CellRow = QVariantList;
using CellTable = QList<CellRow>;

}  // namespace davo
