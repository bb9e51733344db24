#pragma once

#include <QRegularExpression>
#include <QString>

namespace davo {

// Note texts, outlines and petitions share one pattern dialect: \d, \w and \b are ASCII only,
// \s is any white space (no-break and other Unicode spaces too), "." matches anything but a line
// break, "$" holds only at the very end, and ignoring case compares each letter by its single
// upper-case form, so "ı" never matches "I" and "İ" matches only "İ". PCRE's own caseless mode
// folds those letters differently, so this turns a pattern of that dialect into one PCRE reads the
// same way.
//
// Under `PatternCase::insensitive` only letters outside character classes are widened; a class in
// such a pattern must list both cases itself. Named groups and inline flags are not supported.
enum class PatternCase { sensitive, insensitive };

QRegularExpression compileTextPattern(const QString& pattern,
                                      PatternCase patternCase = PatternCase::sensitive);

}  // namespace davo
