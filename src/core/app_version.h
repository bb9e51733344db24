#pragma once

#include <QString>

namespace davo {

// The program's version, as the build states it (the project version in CMakeLists.txt).
inline QString appVersion() {
    return QStringLiteral(DAVO_VERSION);
}

}  // namespace davo
