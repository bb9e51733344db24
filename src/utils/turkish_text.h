#pragma once

#include <QString>

namespace davo {

// Turkish has a dotted and a dotless i in both cases; the general Unicode case mapping pairs
// "I" with "i". These give the whole program one Turkish way to change case and build search keys.

// Lower case by Turkish rules: "İ" -> "i", "I" -> "ı", the rest by the general mapping.
QString turkishLower(const QString& text);
// Upper case by Turkish rules: "i" -> "İ", "ı" -> "I", the rest by the general mapping.
QString turkishUpper(const QString& text);
// Key for substring search: Turkish lower case in which "ı" and "i" are one letter.
QString searchLower(const QString& text);
// searchLower one code unit at a time, written to `to` (text.size() units): for a text whose
// every unit has a key of one unit of its own, as almost every text has. False, with `to` partly
// written, when one has not; searchLower then follows the full rules.
bool searchLowerEachUnit(QStringView text, char16_t* to);
// Key for word search: Turkish letters without their marks, words joined by single blanks.
QString foldSearch(const QString& text);

}  // namespace davo
