#pragma once

#include <QWidget>

#include "agenda/legal_case.h"

namespace davo {

// A short brief of a court decision. The case collection brings the brief; until then there is
// nothing to brief and the element takes no space.
class LegalCaseBrief : public QWidget {
    Q_OBJECT
public:
    explicit LegalCaseBrief(const LegalCase& decision, QWidget* parent = nullptr);
};

}  // namespace davo
