#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "clinical/drug_identity.h"
#include "drugs/paid_drug.h"

class QLineEdit;
class QVBoxLayout;

namespace davo {

// Up to eight drugs, substances, classes or alcohol put together, and every sourced interaction
// rule of the knowledge base that connects two of them, most severe first. Nothing is stored.
class InteractionCheckerScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 8;
    static constexpr int kMaxSuggestions = 6;

    explicit InteractionCheckerScreen(std::optional<PaidDrug> startingDrug = std::nullopt,
                                      QWidget* parent = nullptr);

    // A product as an entry: named by the first word of its name and its substance in brackets.
    static DrugIdentity identityOfDrug(const PaidDrug& drug);

    // Appends the entry unless eight are there or one has the same name; true when it was added.
    bool add(const DrugIdentity& identity);
    void removeAt(int index);
    const QList<DrugIdentity>& entries() const { return entries_; }
    const QList<InteractionHit>& hits() const { return hits_; }

private:
    void rebuild();
    void showSuggestions(const QString& query, QVBoxLayout* column);
    void showEntries(QVBoxLayout* column);
    void showHits(QVBoxLayout* column);
    void openRule(const InteractionRule& rule);

    QLineEdit* field_;
    QVBoxLayout* top_;
    QVBoxLayout* below_;
    QList<DrugIdentity> entries_;
    QList<InteractionHit> hits_;
};

}  // namespace davo
