#pragma once

#include <QString>

namespace davo {

// The key by which titles, and answers to the password-reminder question, are compared: trimmed,
// Turkish lower case, every run of white space one blank.
QString normalizeImportTitle(const QString& text);

}  // namespace davo
