/*
 * Keeps one shared tool list, created on first use; lookups scan it and copy the first match.
 */
#include "kb/arac_tanimi.h"

namespace davo {

QList<AracTanimi>& aracTanimlari() {
    static QList<AracTanimi> tools;
    return tools;
}

std::optional<AracTanimi> findArac(const QString& key) {
    for (const AracTanimi& t : aracTanimlari())
        if (t.key == key) return t;
    return std::nullopt;
}

}  // namespace davo
