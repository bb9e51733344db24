#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace davo {

class ClockTimer;

// The yellow design-notes band under every screen: the user writes a note about the screen that
// is open, with a screenshot of the window if wished, and sees the last notes of that screen. It
// takes no space while the notes box is closed, the band is switched off or hidden for today.
class TasarimSeridi : public QWidget {
    Q_OBJECT
public:
    using ScreenName = std::function<QString()>;
    // PNG bytes, none when there is nothing to capture; a failure is thrown.
    using Capture = std::function<std::optional<QByteArray>()>;

    static constexpr int kPreviewDelayMs = 350;

    TasarimSeridi(ScreenName screenName, Capture capture, QWidget* parent = nullptr);

    // Notes are filed under the route name, or "ana" without one.
    void setRouteName(const QString& routeName);
    QString routeKey() const { return routeName_.isEmpty() ? QStringLiteral("ana") : routeName_; }

    // Whether the band shows (box open, switched on, not hidden today); asked again after every
    // change of the notes, every route change and once a minute, so a new day brings it back.
    bool shouldShow() const;
    void refresh();

    bool isOpen() const { return open_; }
    bool isTaking() const { return taking_; }
    std::optional<QByteArray> preview() const { return preview_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void paintTheme();
    void openPanel();
    void closePanel();
    void setInclude(bool include);
    void takePreview();
    void send();
    void refreshNotes();
    void refreshPreview();

    ScreenName screenName_;
    Capture capture_;
    QString routeName_;

    bool open_ = false;
    QString tur_ = QStringLiteral("degisiklik");
    bool include_ = true;
    std::optional<QByteArray> preview_;
    bool taking_ = false;
    bool enlarged_ = false;
    bool sending_ = false;
    QString error_;
    std::optional<QString> result_;
    int request_ = 0;

    QLabel* badge_ = nullptr;
    QLabel* invite_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* hideToday_ = nullptr;
    QWidget* panel_ = nullptr;
    QLabel* screenChip_ = nullptr;
    QLabel* versionChip_ = nullptr;
    QLabel* systemChip_ = nullptr;
    QLabel* userChip_ = nullptr;
    QList<QPushButton*> typeChips_;
    QLabel* prompt_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QCheckBox* includeBox_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* send_ = nullptr;
    QWidget* previewRow_ = nullptr;
    QPushButton* previewImage_ = nullptr;
    QLabel* previewBox_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* renew_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QLabel* heading_ = nullptr;
    QVBoxLayout* notes_ = nullptr;
    ClockTimer* dayCheck_ = nullptr;
};

}  // namespace davo
