/*
 * Translates between severity values and their texts through one table indexed by the enum's
 * position, so the enum's order carries both the ranking and the lookup.
 */
#include "clinical/interaction_severity.h"

#include <array>

namespace davo {

namespace {

struct SeverityInfo {
    const char* name;
    const char* letter;
    const char* label;
};

// The rows must follow the order of the enum: info uses the position as index, and
// severityFromName casts an index back to a value.
constexpr std::array<SeverityInfo, 6> kInfo{{
    {"x", "X", "Kaçının (kontrendike)"},
    {"d", "D", "Tedaviyi değiştirin"},
    {"c", "C", "Yakından izleyin"},
    {"b", "B", "Genellikle sorun yok"},
    {"a", "A", "Bilinen etkileşim yok"},
    {"unknown", "?", "Şiddet notta"},
}};

const SeverityInfo& info(InteractionSeverity severity) {
    return kInfo[static_cast<size_t>(severityPosition(severity))];
}

}  // namespace

// Unknown has the last position, 5, and therefore ranks as less severe than a.
int severityPosition(InteractionSeverity severity) {
    return static_cast<int>(severity);
}

QString severityLetter(InteractionSeverity severity) {
    return QString::fromUtf8(info(severity).letter);
}

QString severityLabel(InteractionSeverity severity) {
    // The labels hold Turkish letters and need UTF-8 decoding; the names are plain ASCII.
    return QString::fromUtf8(info(severity).label);
}

QString severityName(InteractionSeverity severity) {
    return QStringLiteral("InteractionSeverity.") + QString::fromLatin1(info(severity).name);
}

InteractionSeverity severityFromName(const QString& name) {
    for (size_t i = 0; i < kInfo.size(); ++i)
        if (name == QLatin1String(kInfo[i].name)) return static_cast<InteractionSeverity>(i);
    return InteractionSeverity::unknown;
}

}  // namespace davo
