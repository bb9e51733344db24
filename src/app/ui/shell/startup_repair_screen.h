#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace davo {

// Shown while start-up repairs a damaged data file that takes more than a moment: what is being
// repaired and how far it has come. The first real window replaces it.
class StartupRepairScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupRepairScreen(QWidget* parent = nullptr);

    // Shows the text and the share done, painted at once: the repair runs on the thread that
    // paints, so no event loop turns until it ends.
    void showProgress(const QString& text, int percent);

private:
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace davo
