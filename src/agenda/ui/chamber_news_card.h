#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>

#include "agenda/chamber_news_service.h"
#include "agenda/chambers.h"

class QVBoxLayout;

namespace davo {

// A chamber's latest news: a head with a refresh button, the first `shown` entries of its stored
// or fetched feed, and a button to the chamber's site. Loads when first shown and again when
// shown for another chamber. Key "oda-haber-" and the chamber's name.
class ChamberNewsCard : public QFrame {
    Q_OBJECT
public:
    using OpenAction = std::function<void(const QString& address)>;
    ChamberNewsCard(const Chamber& chamber, OpenAction open, int shown, QWidget* parent = nullptr);

    void setChamber(const Chamber& chamber);
    bool isLoading() const { return loading_; }
    // Loads the news into the card; `force` skips the stored copy.
    void reload(bool force = false);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    Chamber chamber_;
    OpenAction open_;
    int shown_;
    bool loading_ = true;
    std::optional<ChamberNewsCache> cache_;
    std::optional<QString> failure_;
    QString loadedFor_;  // the chamber name of the last load started; empty before the first
    QVBoxLayout* column_;
};

}  // namespace davo
