#pragma once

#include <QWidget>
#include <optional>

#include "agenda/announcement_service.h"

class QScrollArea;
class QTabWidget;
class QVBoxLayout;

namespace davo {

// One announcement list: the stored copy at once, then the page; a load again on "Yenile".
// Opening the recall list clears the unread recall count.
class AnnouncementList : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementList(AnnouncementKind kind, QWidget* parent = nullptr);

    AnnouncementKind kind() const { return kind_; }
    bool isLoading() const { return loading_; }
    // Loads the page again (the desktop's pull-down).
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    AnnouncementKind kind_;
    std::optional<AnnouncementResult> result_;
    bool loading_ = true;
    bool started_ = false;
    QVBoxLayout* column_;
};

// The announcements tab: "Geri Çekme", "Önemli" and "Tümü", each its own list.
class AnnouncementsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementsScreen(QWidget* parent = nullptr);
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_;
};

}  // namespace davo
