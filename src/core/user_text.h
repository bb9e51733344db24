#pragma once

#include <QString>
#include <exception>

namespace davo {

// The text a user sees for a failure: the record store's errors and failed file operations in
// Turkish words of their own (their English detail is for developers and never shown), the
// message of any other exception as it stands (the program's own are Turkish), "Bilinmeyen hata"
// for anything that is not an exception. Every place that turns a caught failure into words goes
// through here.
QString userText(const std::exception& error);
QString userText(const std::exception_ptr& error);

// What every feature says when the address of the server it needs was never set: it then makes
// no request at all.
inline const QString kServiceNotConfigured =
    QStringLiteral("Bu hizmet yapılandırılmamış: sunucu adresi tanımlı değil.");

}  // namespace davo
