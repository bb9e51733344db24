#pragma once

#include <QWidget>
#include <optional>

#include "agenda/news_service.h"

class QVBoxLayout;

namespace davo {

// The pharmacy news tab: the stored headlines with a filter by source; refreshes on opening
// while the news is stale, from its button and on demand.
class NewsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NewsScreen(QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    void refreshNow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    bool busy_ = false;
    bool opened_ = false;
    NewsRefreshResult errors_;
    std::optional<QString> filter_;
    QVBoxLayout* column_;
};

}  // namespace davo
