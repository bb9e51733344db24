#pragma once

#include <QString>

namespace davo {

// Replaces the user's home folder (HOME, then USERPROFILE) by "~" in a text that is about to be
// shown, logged or stored, so that no message carries the user's folder or name.
QString maskHomeDir(const QString& message);

}  // namespace davo
