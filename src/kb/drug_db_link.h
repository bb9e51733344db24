#pragma once

#include <QString>
#include <optional>

namespace davo {

// A note that opens the drug list: "§§ILACDB§§" on its first line, then lines of description and
// at most one effective "recete=" line naming the prescription type to filter on.
struct DrugDbLink {
    QString description;                      // the other non-empty lines, trimmed, joined by "\n"
    std::optional<QString> prescriptionType;  // the last non-empty "recete=" value
};

// None unless the text begins with "§§ILACDB§§".
std::optional<DrugDbLink> parseDrugDbLink(const std::optional<QString>& noteText);

}  // namespace davo
