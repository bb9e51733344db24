#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "core/home_notices.h"
#include "core/nav_history.h"
#include "kb/menu_node.h"

class QVBoxLayout;

namespace davo {

// A list heading: the title in Turkish capitals, primary colour, bold.
class SectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SectionHeader(const QString& title, QWidget* parent = nullptr);
};

// The smaller heading of the settings lists.
class SettingsSectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SettingsSectionHeader(const QString& title, QWidget* parent = nullptr);
};

// A card as the home panels draw it: rounded, tinted surface.
QFrame* homeCard(QWidget* parent, const QString& key = QString());

// The band about a newer or no longer supported program version ("app-update-band").
class AppUpdateBand : public QFrame {
    Q_OBJECT
public:
    explicit AppUpdateBand(QWidget* parent = nullptr);
    void refresh();
};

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

// Notices, the life-day banner, the counts of the knowledge base and the agenda panels.
class HomeStatsPanel : public QWidget {
    Q_OBJECT
public:
    explicit HomeStatsPanel(QWidget* parent = nullptr);
};

// The reminders due soon, for whoever may see the personal module; no space without any.
class RemindersInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit RemindersInfoPanel(QWidget* parent = nullptr);
};

// "Son Güncellemeler": every release note.
class UpdatesPanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdatesPanel(QWidget* parent = nullptr);
};

// The band at the bottom: product name and subtitle, and the version pill that opens the notes.
class VersionFooter : public QFrame {
    Q_OBJECT
public:
    explicit VersionFooter(QWidget* parent = nullptr);
    static void showNotes(QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Opens a quick entry: a menu through `openNode`, a content item on the navigator of `context`.
void openQuickEntry(QWidget* context, const QuickEntry& entry,
                    const std::function<void(const MenuNode&)>& openNode);

// Favourites and recent places: no space while none of them resolves. The quick-access card
// comes with the knowledge-base screens; until then the row says so.
class HomeQuickRow : public QWidget {
    Q_OBJECT
public:
    explicit HomeQuickRow(std::function<void(const MenuNode&)> openNode, QWidget* parent = nullptr);
};

// Agenda panels (court cases, duty pharmacies, chambers) of the agenda module, not built yet.
class HomeCasesPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeCasesPanel(QWidget* parent = nullptr);
};
class HomeDutyPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeDutyPanel(QWidget* parent = nullptr);
};
class HomeChamberPanel : public QLabel {
    Q_OBJECT
public:
    explicit HomeChamberPanel(QWidget* parent = nullptr);
};

// The product's subtitle under its name.
inline const QString kProductSubtitle = QStringLiteral("Eczacının Dijital Asistanı");

}  // namespace davo
