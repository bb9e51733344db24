#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "support/pictures.h"
#include "ui/kit/navigator.h"
#include "ui/kit/snack_bar_host.h"

namespace davo::test {

// A window as the program has it: a navigator with an empty first route and a snack-bar host.
// Screens are pushed above the first route, so they can close themselves.
class ScreenHarness {
public:
    explicit ScreenHarness(QSize size = QSize(1000, 720));
    ~ScreenHarness();

    template <typename T>
    T* push(T* screen, const QString& name = QString()) {
        navigator_->push(screen, name);
        settle();
        return screen;
    }

    QWidget* window() const { return window_.get(); }
    Navigator* navigator() const { return navigator_; }
    SnackBarHost* snackBars() const { return host_; }
    // Every snack-bar text handed to the host since the harness started, in order (queued
    // ones included).
    QStringList snackTexts() const { return *shown_; }
    // Lets queued events (deleteLater, coroutine resumptions) run.
    static void settle();

private:
    std::unique_ptr<QWidget> window_;
    Navigator* navigator_;
    SnackBarHost* host_;
    std::shared_ptr<QStringList> shown_;
};

// The widget with that object name below `root` (or root itself); nullptr when there is none.
template <typename T = QWidget>
T* findByKey(const QWidget* root, const QString& key) {
    if (!root) return nullptr;
    if (root->objectName() == key)
        if (auto* self = qobject_cast<T*>(const_cast<QWidget*>(root))) return self;
    return root->findChild<T*>(key);
}

// Replaces the text of the input with that key by `text`, typed key by key.
void typeInto(const QWidget* root, const QString& key, const QString& text);
// Clicks the button with that key (it must exist, be visible and enabled for the click to act).
void click(const QWidget* root, const QString& key);
// Runs the event loop until `condition` holds or `timeoutMs` passed; answers the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000);

// The looks a picture is taken in: light and dark at each width, and at 150 % text as well when
// `largeText` is set.
struct PictureLooks {
    QList<int> widths{420, 1100};
    int height = 900;
    bool largeText = false;
};

// Runs `shoot` once per look with the window size and a tag such as "dark-420" or
// "light-1100-150" for the file names; the light theme and the text scale are back afterwards.
void forEachPictureLook(const std::function<void(const QString& tag, QSize size)>& shoot,
                        const PictureLooks& looks = {});

// Saves `window` in every look as <folder>/<name>_<tag>.png, resizing it to each look's size
// (`height` high). Nothing without DAVO_SCREENSHOTS.
void saveScreenshots(QWidget* window, const QString& name, int height = 640, bool largeText = false);

// Answers the program's dialogs for the length of a test. Answers are used in order; a dialog
// that finds no answer left is closed as if dismissed and counted in `unexpected`.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();

    DialogScript& then(std::function<void(QDialog&)> answer);
    // Common answers.
    DialogScript& press(const QString& buttonKey);
    DialogScript& dismiss();

    int answered() const { return state_->answered; }
    int unexpected() const { return state_->unexpected; }
    // Object names of the dialogs seen, in order.
    QStringList seen() const { return state_->seen; }

    static void fill(QDialog& dialog, const QString& key, const QString& text);
    static void pressButton(QDialog& dialog, const QString& key);
    static QString textOf(QDialog& dialog, const QString& key);

private:
    struct State {
        QList<std::function<void(QDialog&)>> answers;
        int answered = 0;
        int unexpected = 0;
        QStringList seen;
    };
    std::shared_ptr<State> state_;
};

}  // namespace davo::test
