#pragma once

#include <QList>
#include <QWidget>
#include <vector>

#include "reminders/reminder_entry.h"

namespace davo {

// Every reminder as a row of its icon in its colour and its message, painted by one widget. A
// list of thousands of rows costs one widget on the page: laying the page out never walks the
// rows, and a paint draws only the rows it shows. Each message wraps to the width like a
// word-wrapped label.
class ReminderRowsView : public QWidget {
public:
    // `gap` is the room between two rows and between an icon and its message.
    ReminderRowsView(QList<ReminderEntry> rows, int gap, QWidget* parent = nullptr);

    qsizetype rowCount() const { return rows_.size(); }
    // Where row `i` is drawn at the widget's present width.
    QRect rowRect(qsizetype i) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Layout {
        int width = -1;
        std::vector<int> tops;     // each row's top; one more entry: the bottom of the last
        std::vector<int> heights;  // each row's height
    };
    const Layout& layoutFor(int width) const;
    int textWidth(int width) const;
    int textHeight(qsizetype i, int textWidth) const;
    void forgetMeasures();

    QList<ReminderEntry> rows_;
    int gap_;
    mutable std::vector<int> advances_;  // each message on one line; taken once per font
    mutable int lineHeight_ = 0;
    mutable Layout layout_;
};

}  // namespace davo
