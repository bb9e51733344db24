#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "datapacks/home_notices.h"
#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// The card about a newer data pack: the offer with its "Veri Paketi" button, the busy card while
// an automatic update installs, or the question before a download on a metered connection.
// `changed` runs after the question was answered.
QFrame* dataPackNoticeCard(DataPackCard kind, const QString& version,
                           const std::optional<PendingDataPackUpdate>& pending, QWidget* parent,
                           std::function<void()> changed = {});

// One notice of the publisher: a warning in the error colours, others in the secondary ones;
// its close button runs `close`.
QFrame* noticeCard(const DataPackAnnouncement& notice, QWidget* parent, std::function<void()> close = {});

// Notices of the publisher and data-pack updates; takes no space when there is nothing to say.
class HomeNoticePanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeNoticePanel(bool withUpdateCards, int outerSpacing = 0, QWidget* parent = nullptr);
    void refresh();

private:
    bool withUpdates_;
    QVBoxLayout* column_;
    QWidget* cards_ = nullptr;
};

}  // namespace davo
