/*
 * Settles the time zone through the process environment, on Unix only.
 */
#include "utils/platform/local_zone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace davo {

void pinLocalTimeZone() {
#ifdef Q_OS_UNIX
    if (qEnvironmentVariableIsSet("TZ")) return;
    if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
    // The leading colon marks the value as a file name.
    qputenv("TZ", ":/etc/localtime");
    tzset();
#endif
}

}  // namespace davo
