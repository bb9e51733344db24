#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

class ClockTimer;
class MenuSearchController;
class Navigator;

// Where the header's icons open their screens: the shell's inner navigator, handed in by the shell.
using NavigatorSource = std::function<Navigator*()>;

// Gives the keyboard focus to the header's search field, wherever the header is.
void focusHomeSearch();
QLineEdit* homeSearchField();

// Asks for the current password, then for a new one twice, and stores it for the logged-in user.
void showChangeOwnPasswordDialog(QWidget* context);

// The running clock of the header: hour and minute, the seconds apart, and the Turkish date.
class HeaderClock : public QWidget {
    Q_OBJECT
public:
    explicit HeaderClock(QWidget* parent = nullptr);
    void tick();

private:
    QLabel* hourMinute_;
    QLabel* seconds_;
    QLabel* date_;
    ClockTimer* timer_;
};

// The action icons of the header; which show depends on whether someone is logged in.
class HomeHeaderActions : public QWidget {
    Q_OBJECT
public:
    HomeHeaderActions(NavigatorSource navigator, std::function<void()> onRefresh,
                      std::function<void()> onHelp, QWidget* parent = nullptr);
    // Object names of the icons shown, in order.
    QStringList iconKeys() const;
    void rebuild();
    // Run before an icon acts (the search icon aside): the header closes the search results, so
    // that what the icon opens is seen.
    void setBeforeAct(std::function<void()> before) { beforeAct_ = std::move(before); }

private:
    void push(QWidget* screen);
    void logout();
    NavigatorSource navigator_;
    std::function<void()> onRefresh_;
    std::function<void()> onHelp_;
    std::function<void()> beforeAct_;
    QWidget* row_ = nullptr;
};

// The dark blue band at the top of the shell: welcome, product name, search, icons and clock.
class HomeHeader : public QFrame {
    Q_OBJECT
public:
    enum class Arrangement { threeLines, scaledRow, naturalRow };

    HomeHeader(MenuSearchController* search, NavigatorSource navigator, std::function<void()> onRefresh,
               std::function<void()> onHelp, QWidget* parent = nullptr);

    // The shell's menu button in its narrow layout; nullptr removes it.
    void setLeading(QWidget* leading);
    Arrangement arrangement() const { return arrangement_; }
    // The width divided by 1180 × the text scale in the scaled row; on three lines less than 1
    // only where the icons would not fit on their line; else 1.
    double scale() const { return scale_; }
    static Arrangement arrangementFor(int width, double textScale = 1.0);
    HomeHeaderActions* actions() const { return actions_; }
    QLineEdit* searchField() const { return search_; }
    void refreshUser();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(Arrangement arrangement);
    void applyScale(double factor);
    void scaleLeading();
    double scaleFor(int width) const;
    static double textScale();
    void rescale();

    MenuSearchController* controller_;
    QPointer<QWidget> leading_;
    QWidget* welcome_;
    QLabel* cross_;
    QLabel* magnifier_;
    QLabel* username_;
    QWidget* brand_;
    QWidget* searchBox_;
    QLineEdit* search_;
    QToolButton* clear_;
    HomeHeaderActions* actions_;
    HeaderClock* clock_;
    QVBoxLayout* lines_;
    Arrangement arrangement_ = Arrangement::naturalRow;
    bool arranged_ = false;
    double scale_ = 1.0;
};

}  // namespace davo
