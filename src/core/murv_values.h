#pragma once

#include <QVariant>

#include "murv/object/key.h"
#include "murv/object/value.h"

namespace davo {

// The one place where Qt values meet the record store's values.
//
//   QVariant                         stored as
//   invalid / nullptr                null
//   bool                             bool
//   int, qint64 and the other ints   integer (an 8-byte double on disk)
//   double, float                    double
//   QString                          text
//   QByteArray                       byte list
//   QStringList                      text list
//   QVariantList                     list
//   QVariantMap, QVariantHash        map with text keys
//   QDateTime                        date-time (UTC or local, whole milliseconds)
//   QTime                            time of day (hour and minute)
//   QColor                           colour
// Reading gives the same Qt types back; integers come back as qint64, typed lists of numbers
// and sets as QVariantList, durations as qint64 milliseconds and big integers as their digits.

// Throws murv::MurvError for a QVariant of any other type.
murv::Value toMurvValue(const QVariant& value);
QVariant fromMurvValue(const murv::Value& value);

// A text, or an integer from 0 to 4294967295; anything else is refused with murv::MurvError.
murv::Key toMurvKey(const QVariant& key);
QVariant fromMurvKey(const murv::Key& key);

}  // namespace davo
