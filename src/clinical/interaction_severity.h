#pragma once

#include <QString>

namespace davo {

// The A–X risk scale of interactions, most severe first: a lower position is more severe.
enum class InteractionSeverity { x, d, c, b, a, unknown };

int severityPosition(InteractionSeverity severity);
// "X", "D", "C", "B", "A" and "?" for unknown.
QString severityLetter(InteractionSeverity severity);
// The Turkish label ("Kaçının (kontrendike)" … "Şiddet notta").
QString severityLabel(InteractionSeverity severity);
// The text form, "InteractionSeverity." and the value's name.
QString severityName(InteractionSeverity severity);
// The value of a lower-case value name ("x" … "a", "unknown"); unknown for any other text.
InteractionSeverity severityFromName(const QString& name);

}  // namespace davo
