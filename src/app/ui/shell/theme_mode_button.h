#pragma once

#include <QWidget>
#include <functional>

namespace davo {

class HeaderIconBox;

// Whether the platform itself is in dark mode (tests may answer instead).
bool platformIsDark();
void setPlatformIsDarkForTests(std::function<bool()> probe);

// The header's day/night switch ("theme-toggle"): a sun while dark, a moon while light; a tap
// chooses the other one, never the system mode.
class ThemeModeButton : public QWidget {
    Q_OBJECT
public:
    explicit ThemeModeButton(QWidget* parent = nullptr);
    bool showsDark() const;
    HeaderIconBox* box() const { return box_; }

private:
    void refresh();
    HeaderIconBox* box_;
};

}  // namespace davo
