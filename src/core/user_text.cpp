#include "core/user_text.h"

#include "murv/util/murv_error.h"

namespace davo {

QString userText(const std::exception& error) {
    if (auto* m = dynamic_cast<const murv::MurvError*>(&error)) return QString::fromStdString(m->toString());
    return QString::fromUtf8(error.what());
}

QString userText(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userText(e);
    } catch (...) {
    }
    return QStringLiteral("Bilinmeyen hata");
}

}  // namespace davo
