#pragma once

#include <QMainWindow>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace davo {

// The first-run install of the shipped data pack: the step, a bar and the percentage while it
// runs; after a failure the error with "Yeniden dene" and "Boş devam et". `onDone` is called
// after a successful install or when the user goes on without the data; the screen then keeps
// its last state until start-up replaces it.
class DataPackInstallScreen : public QWidget {
    Q_OBJECT
public:
    explicit DataPackInstallScreen(std::function<void()> onDone, QWidget* parent = nullptr);

    // Starts the install (the first showing does this by itself).
    void run();
    // One report of the install: the label, and the fraction or none while the total is unknown.
    void report(const QString& label, std::optional<double> fraction);
    void fail(const QString& error);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();

    std::function<void()> onDone_;
    QString label_ = QStringLiteral("Veriler hazırlanıyor");
    std::optional<double> progress_;
    std::optional<QString> error_;
    bool started_ = false;

    QWidget* installing_;
    QLabel* step_;
    QProgressBar* bar_;
    QLabel* percent_;
    QWidget* failed_;
    QLabel* errorText_;
};

// The whole window while the shipped pack installs at start-up.
class DataPackInstallApp : public QMainWindow {
    Q_OBJECT
public:
    explicit DataPackInstallApp(std::function<void()> onDone, QWidget* parent = nullptr);
    DataPackInstallScreen* screen() const { return screen_; }

private:
    DataPackInstallScreen* screen_;
};

}  // namespace davo
