#include "agenda/ui/legal_case_brief.h"

namespace davo {

LegalCaseBrief::LegalCaseBrief(const LegalCase&, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("legal-case-brief"));
    setVisible(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

}  // namespace davo
