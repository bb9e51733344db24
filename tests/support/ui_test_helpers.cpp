/*
 * Drives real widgets through Qt events so that screen tests can act and observe without a person
 * at the window. The harness owns a window whose pushed screens are reached by object name, and
 * typing and clicking go to the widgets found that way. Work that Qt postpones runs when settle()
 * or waitFor() turns the event loop. DialogScript hands queued answers to the dialog seam through
 * state shared with its callback, and the picture functions walk theme, width and text scale
 * around a callback.
 */
#include "support/ui_test_helpers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"

namespace davo::test {

ScreenHarness::ScreenHarness(QSize size) : window_(std::make_unique<QWidget>()) {
    window_->setObjectName("test-window");
    window_->resize(size);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator(window_.get());
    layout->addWidget(navigator_);
    navigator_->push(new QWidget, QStringLiteral("/"));
    host_ = SnackBarHost::install(window_.get());
    // The list is shared with the connection below, so the lambda needs no pointer to the harness;
    // with host_ as context, the connection ends when the host does.
    shown_ = std::make_shared<QStringList>();
    QObject::connect(host_, &SnackBarHost::requested, host_,
                     [shown = shown_](const QString& text) { shown->append(text); });
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("test window not exposed");
}

// The window goes first, and the turns after it finish deletions and events its teardown posted,
// so they do not run into the next test.
ScreenHarness::~ScreenHarness() {
    window_.reset();
    settle();
}

// Deferred deletes are sent explicitly because processEvents() alone leaves them waiting when no
// outer event loop runs. Three rounds let work posted by one round run in the next; longer chains
// need waitFor().
void ScreenHarness::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

void typeInto(const QWidget* root, const QString& key, const QString& text) {
    auto* edit = findByKey<QLineEdit>(root, key);
    if (!edit) throw std::runtime_error(("no input " + key).toStdString());
    edit->setFocus();
    edit->clear();
    // Letters outside ASCII (ş, ı, İ) have no key code of their own: send them as typed text.
    for (const QChar ch : text) {
        // For example, ş is U+015F, 351, and takes the second branch. A press alone is enough
        // there, since a line edit inserts text on the press.
        if (ch.unicode() < 128) {
            QTest::keyClick(edit, ch.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit, &press);
        }
    }
}

void click(const QWidget* root, const QString& key) {
    auto* button = findByKey<QAbstractButton>(root, key);
    if (!button) throw std::runtime_error(("no button " + key).toStdString());
    QTest::mouseClick(button, Qt::LeftButton);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1);
    }
    return true;
}

DialogScript::DialogScript() : state_(std::make_shared<State>()) {
    DialogSeam::setAnswerer([state = state_](QDialog& dialog) {
        state->seen << dialog.objectName();
        if (state->answered >= state->answers.size()) {
            ++state->unexpected;
            dialog.reject();
            return;
        }
        // The index moves on before the answer runs, so a dialog opened from inside an answer gets
        // the next one. With two answers queued, a third dialog finds answered at 2 and is
        // rejected above.
        state->answers[state->answered++](dialog);
    });
}

DialogScript::~DialogScript() {
    DialogSeam::setAnswerer({});
}

DialogScript& DialogScript::then(std::function<void(QDialog&)> answer) {
    state_->answers << std::move(answer);
    return *this;
}

// The key is captured by value because the answer runs later, when a dialog appears.
DialogScript& DialogScript::press(const QString& buttonKey) {
    return then([buttonKey](QDialog& d) { pressButton(d, buttonKey); });
}

DialogScript& DialogScript::dismiss() {
    return then([](QDialog& d) { d.reject(); });
}

// setText() emits textChanged but not textEdited, unlike the keystrokes of typeInto().
void DialogScript::fill(QDialog& dialog, const QString& key, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(key);
    if (!edit) throw std::runtime_error(("no dialog field " + key).toStdString());
    edit->setText(text);
}

// click() does nothing on a disabled button, but unlike a mouse click it does not depend on
// position.
void DialogScript::pressButton(QDialog& dialog, const QString& key) {
    auto* button = dialog.findChild<QAbstractButton*>(key);
    if (!button) throw std::runtime_error(("no dialog button " + key).toStdString());
    button->click();
}

// A missing widget and an empty text both give an empty string; fill() and pressButton() throw
// instead.
QString DialogScript::textOf(QDialog& dialog, const QString& key) {
    if (auto* label = dialog.findChild<QLabel*>(key)) return label->text();
    if (auto* edit = dialog.findChild<QLineEdit*>(key)) return edit->text();
    return QString();
}

void forEachPictureLook(const std::function<void(const QString& tag, QSize size)>& shoot,
                        const PictureLooks& looks) {
    AppSettings& settings = AppSettings::instance();
    const double scaleBefore = settings.textScale();
    QList<double> scales{1.0};
    if (looks.largeText) scales.append(1.5);
    // The default looks give 1 scale × 2 themes × 2 widths = 4 calls, and large text doubles that
    // to 8.
    for (const double scale : scales) {
        if (looks.largeText) settings.setTextScale(scale);
        for (const Brightness b : {Brightness::Light, Brightness::Dark}) {
            applyAppTheme(b);
            for (const int width : looks.widths) {
                QString tag =
                    QStringLiteral("%1-%2").arg(b == Brightness::Dark ? "dark" : "light").arg(width);
                // A scale of 1.5 turns "dark-420" into "dark-420-150", keeping the file names of
                // the two scales apart.
                if (scale != 1.0) tag += QStringLiteral("-%1").arg(qRound(scale * 100));
                shoot(tag, QSize(width, looks.height));
            }
        }
    }
    applyAppTheme(Brightness::Light);
    if (looks.largeText) settings.setTextScale(scaleBefore);
    ScreenHarness::settle();
}

void saveScreenshots(QWidget* window, const QString& name, int height, bool largeText) {
    const QString folder = pictureFolder();
    if (folder.isEmpty()) return;
    PictureLooks looks;
    looks.height = height;
    looks.largeText = largeText;
    forEachPictureLook(
        [&](const QString& tag, QSize size) {
            window->resize(size);
            // Layout and theme changes post events, which must run before the grab. The window
            // keeps the last look's size afterwards.
            ScreenHarness::settle();
            window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, name, tag));
        },
        looks);
}

}  // namespace davo::test
