#pragma once

#include <QWidget>
#include <functional>

namespace davo {

// Shown when setup was done on this device but the account box is empty: the only way on is a
// restore from a backup; no account can be created here.
class SetupTamperedScreen : public QWidget {
    Q_OBJECT
public:
    explicit SetupTamperedScreen(std::function<void()> onRestored, QWidget* parent = nullptr);

    // Opens the restore screen in its recovery mode on the nearest navigator; once it is closed
    // and the account store no longer waits for a restore, runs the callback.
    void openRestore();

private:
    std::function<void()> onRestored_;
};

}  // namespace davo
