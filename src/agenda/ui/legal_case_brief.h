#pragma once

#include <QFrame>
#include <functional>

#include "agenda/legal_case.h"

class QVBoxLayout;

namespace davo {

// The few lines of a court decision a pharmacist reads first: the outcome and relevance badges,
// the takeaway, the subject and the operative part, both shortened at a sentence end. A case
// with none of them shows nothing and takes no space.
class LegalCaseBrief : public QFrame {
    Q_OBJECT
public:
    explicit LegalCaseBrief(const LegalCase& legalCase, QWidget* parent = nullptr);

private:
    void build();

    LegalCase case_;
    QVBoxLayout* column_;
};

// A sheet with the case's title, its brief and "Kaydın tamamını aç", which closes the sheet and
// then runs `openRecord`.
void showLegalCaseBriefSheet(QWidget* context, const LegalCase& legalCase,
                             const std::function<void()>& openRecord);

}  // namespace davo
