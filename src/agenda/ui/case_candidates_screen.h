#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "agenda/case_candidate.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace davo {

class Chip;

// Where the decisions found by the decision search are worked through: a scan with the user's
// terms and period, and per candidate "Kararı aç", "Forma aktar" and, while unseen, "Yoksay".
// Opens with the cached candidates; nothing is fetched until the user searches.
class CaseCandidatesScreen : public QWidget {
    Q_OBJECT
public:
    explicit CaseCandidatesScreen(QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }

private:
    QCoro::Task<void> search();
    void redraw();
    void setBusy(bool busy);
    void ignore(const CaseCandidate& candidate);
    void transfer(const CaseCandidate& candidate);
    void open(const QString& url);
    QWidget* card(const CaseCandidate& c, int n, bool seen);

    QLineEdit* keywords_;
    QList<Chip*> chips_;
    QPushButton* searchButton_;
    QProgressBar* progress_;
    QCheckBox* showSeen_;
    QVBoxLayout* list_;
    int months_ = 12;
    bool busy_ = false;
    QList<CaseCandidate> items_;
    QList<QPair<QString, QString>> errors_;
    std::optional<QDateTime> lastScan_;
};

}  // namespace davo
