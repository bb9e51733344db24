#pragma once

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QMouseEvent;
class QVBoxLayout;

namespace davo {

// The settings row: icon, title, subtitle, an optional trailing control; tapping runs the action.
class SettingsTile : public QWidget {
    Q_OBJECT
public:
    SettingsTile(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);
    void setTrailing(QWidget* trailing);
    QString title() const;
    QString subtitle() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QHBoxLayout* row_;
};

// The smaller heading of the settings lists.
class SettingsSectionHeader : public QLabel {
    Q_OBJECT
public:
    explicit SettingsSectionHeader(const QString& title, QWidget* parent = nullptr);
};

// What a row of the settings hub is given while the hub builds itself.
struct SettingsRowContext {
    QWidget* hub = nullptr;  // the hub screen: snack bars and guarded writes report here
    QWidget* body = nullptr;
    QVBoxLayout* column = nullptr;
    // Opens a screen above the hub; the hub rebuilds itself once it is closed.
    std::function<void(QWidget*)> push;
    // Builds the hub again (after a switch changed what the rows say).
    std::function<void()> rebuild;

    // Adds a tile to the column; with a target, tapping it opens what the target builds.
    SettingsTile* tile(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                       std::function<QWidget*()> target = {}) const;
    // Adds a thin line across the column.
    void divider() const;
};

// The sections of the hub for a logged-in user, top to bottom. A section without a title adds
// no heading; the line after a section is drawn when `dividerAfter` is set.
struct SettingsSection {
    QString title;
    bool dividerAfter = false;
};
namespace settings_sections {
inline const QString kAccount = QStringLiteral("Hesap");
inline const QString kNotifications = QStringLiteral("Bildirimler");
inline const QString kReports = QStringLiteral("Raporlar");  // untitled: reports of one-time jobs
inline const QString kContent = QStringLiteral("İçerik ve veri");
inline const QString kSgk = QStringLiteral("SGK");
inline const QString kBackup = QStringLiteral("Yedekleme");
}  // namespace settings_sections
const QList<SettingsSection>& settingsSections();

// Rows that the program's areas bring to the settings hub. Each area registers its rows under a
// section with an order inside it; the hub draws them without knowing the areas.
struct SettingsRow {
    QString section;
    int order = 0;
    std::function<void(const SettingsRowContext&)> add;
};

class SettingsRows {
public:
    static void add(SettingsRow row);
    // The rows of one section in their order (registration order among equals).
    static QList<SettingsRow> inSection(const QString& section);
    static void clear();
};

}  // namespace davo
