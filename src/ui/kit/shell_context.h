#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace davo {

// An integer that tells its listeners when it changes.
class IntNotifier : public QObject {
    Q_OBJECT
public:
    int value() const { return value_; }
    void set(int value);

Q_SIGNALS:
    void changed(int value);

private:
    int value_ = 0;
};

// What a screen may know of the shell around it without naming the shell: whether the side menu
// stands beside the content, the refresh counter, and the panels the shell lends to screens. The
// shell places one around its content; outside the shell there is none.
class ShellContext : public QWidget {
    Q_OBJECT
public:
    explicit ShellContext(QWidget* parent = nullptr);
    // The nearest one above the widget, or nullptr outside the shell.
    static ShellContext* maybeOf(const QWidget* widget);

    bool wide() const { return wide_; }
    void setWide(bool wide);

    // The refresh counter; outlives every shell.
    static IntNotifier& refresh();

    // The publisher's notices without the update cards, as the home screen shows them; hides
    // itself when there is nothing to say. Filled by the shell at start-up; nullptr before.
    using PanelBuilder = std::function<QWidget*(QWidget* parent)>;
    static PanelBuilder& noticePanel();

Q_SIGNALS:
    void changed();

private:
    bool wide_ = true;
};

}  // namespace davo
