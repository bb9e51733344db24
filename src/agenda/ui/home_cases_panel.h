#pragma once

#include <QFrame>

namespace davo {

// The court-case block of the home screen: records per standard category (a row opens the
// category), how many a scan marked unrelated, and the new candidates of the decision scan (the
// line opens the candidate screen). Without new candidates a row offers a new scan instead.
// Reads everything when it is built.
class HomeCasesPanel : public QFrame {
    Q_OBJECT
public:
    explicit HomeCasesPanel(QWidget* parent = nullptr);
};

}  // namespace davo
